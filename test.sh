#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; builds and checks the Debian package; then the same
# suite under ASan + UBSan; then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAROBA_WERROR=ON
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"
tools/check-package.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAROBA_WERROR=ON -DTAROBA_SANITIZE=ON \
      -DTAROBA_BUILD_BENCH=OFF
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS"

if [ -x tools/run-fuzzers.sh ]; then
  tools/run-fuzzers.sh
fi
echo "All tests passed."
