#!/usr/bin/env bash
# Installs what is missing, builds, and starts TarobaMgr with the simulated exchange on 127.0.0.1:5003.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target TarobaMgr exchange-sim taroba taroba_program_data
exec tools/start-with-simulator.sh build/bin "$@"
