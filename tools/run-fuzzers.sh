#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time over a
# scratch copy of its seed corpus (fuzz/corpus/<name>). FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-2}"
TARGETS=(wire_replies wire_requests host_settings archive_reader)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAROBA_BUILD_FUZZ=ON -DTAROBA_BUILD_TESTS=OFF -DTAROBA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target "${TARGETS[@]/#/fuzz_}"

for t in "${TARGETS[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work" "build-fuzz/artifacts/$t"
  cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $t for ${SECONDS_PER_TARGET}s"
  if ! build-fuzz/fuzz/fuzz_"$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$t/" "$work" >"build-fuzz/artifacts/$t/last-run.log" 2>&1; then
    tail -n 40 "build-fuzz/artifacts/$t/last-run.log" >&2
    echo "fuzzer $t found a failure; see build-fuzz/artifacts/$t/" >&2
    exit 1
  fi
done
echo "fuzzers passed"
