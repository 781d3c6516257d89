#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while: fuzz.sh [seconds per target, default 60] [target...]
# Targets: those tests/fuzz/CMakeLists.txt declares (default: all of them).
# New inputs collect in build/fuzz/corpus/<target>, seeded from tests/fuzz/corpus/<target>;
# an input that breaks a target is saved as build/fuzz/findings/<target>-crash-... and the
# script fails. Add such an input to tests/fuzz/corpus/<target> once it is mended, so the
# corpus test keeps it mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
build=${KC_FUZZ_BUILD:-$root/build/fuzz}

"$root/scripts/install-deps.sh" fuzz

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DKC_SANITIZE=ON -DKC_FUZZ=ON -DKC_BUILD_BENCH=OFF >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets <"$build/tests/fuzz/targets.txt"
fi
cmake --build "$build" -j"${KC_JOBS:-$(nproc)}" --target "${targets[@]/#/kc_fuzz_}"

mkdir -p "$build/findings"
# One process per target, so a run can go on beside other work; with KC_FUZZ_PARALLEL=1 all
# targets run at once, one process each. The seeds are read, never written.
run_target() {
  local target=$1
  mkdir -p "$build/corpus/$target"
  "$build/tests/fuzz/kc_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=1024 -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1
}
report() {
  local target=$1 status=$2
  local done_line
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/$target.log" | tail -1 || true)
  echo "== $target: ${done_line:-stopped early} ($(ls "$build/corpus/$target" | wc -l) inputs in its corpus)"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|property broken|SUMMARY|artifact' "$build/$target.log" | head -5
    return 1
  fi
}

failed=()
if [ "${KC_FUZZ_PARALLEL:-0}" = 1 ]; then
  declare -A pids
  for target in "${targets[@]}"; do
    run_target "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    status=0
    wait "${pids[$target]}" || status=$?
    report "$target" "$status" || failed+=("$target")
  done
else
  for target in "${targets[@]}"; do
    echo "== $target for ${seconds}s"
    status=0
    run_target "$target" || status=$?
    report "$target" "$status" || failed+=("$target")
  done
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: faults found by: ${failed[*]} (inputs in $build/findings)" >&2
  exit 1
fi
