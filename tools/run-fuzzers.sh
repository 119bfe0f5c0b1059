#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time over a
# scratch copy of its seed corpus (fuzz/corpus/<name>, and for the file readers the shipped sample
# library, program files and test files). FUZZ_SECONDS sets the time per target: the default keeps
# the whole run near four minutes. A single input running longer than FUZZ_TIMEOUT seconds is a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"
TIMEOUT="${FUZZ_TIMEOUT:-10}"
JOBS="${FUZZ_JOBS:-2}"
TARGETS=(wire_replies wire_requests host_settings archive_reader csv_reader profile_ini library_tables)
# Seeds beside fuzz/corpus/<name>: files of the program and of the tests.
declare -A SEEDS=(
  [csv_reader]="data/samples/*.csv data/ini/*.csv tests/data/ports/*.csv"
  [profile_ini]="data/samples/*.cfg data/ini/*.ini data/ini/*.lan tests/data/gui/*.lan tests/data/gui/packs/*"
  [library_tables]="data/samples/* tests/data/ports/*"
)
# Whole table files (the sample port table is some 9 KB) for the readers of table files.
declare -A MAX_LEN=([csv_reader]=16384 [library_tables]=16384)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAROBA_BUILD_FUZZ=ON -DTAROBA_BUILD_TESTS=OFF -DTAROBA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target "${TARGETS[@]/#/fuzz_}"

# Every target runs even when one before it has failed; the failures are told together at the end.
FAILED=()
for t in "${TARGETS[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work" "build-fuzz/artifacts/$t"
  cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  for seed in ${SEEDS[$t]:-}; do
    [ -f "$seed" ] && cp -n "$seed" "$work/seed-${seed//\//_}" 2>/dev/null || true
  done
  echo "fuzzing $t for ${SECONDS_PER_TARGET}s"
  if ! build-fuzz/fuzz/fuzz_"$t" -max_total_time="$SECONDS_PER_TARGET" -max_len="${MAX_LEN[$t]:-4096}" \
      -timeout="$TIMEOUT" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$t/" "$work" >"build-fuzz/artifacts/$t/last-run.log" 2>&1; then
    tail -n 40 "build-fuzz/artifacts/$t/last-run.log" >&2
    echo "fuzzer $t found a failure; see build-fuzz/artifacts/$t/" >&2
    FAILED+=("$t")
  fi
done
if [ "${#FAILED[@]}" -gt 0 ]; then
  echo "fuzzers failed: ${FAILED[*]} (artifacts under build-fuzz/artifacts/<name>/)" >&2
  exit 1
fi
echo "fuzzers passed"
