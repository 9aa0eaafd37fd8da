#!/usr/bin/env bash
# fuzz.sh -- Builds the fuzz targets (clang, libFuzzer) and runs each for a number of seconds.
#
# Usage: scripts/fuzz.sh [seconds per target, default 30] [target ...]
# The corpora grow in build-fuzz/corpus/<target>/ from run to run; a crash,
# hang or leak leaves its input in build-fuzz/artifacts/<target>/ and makes
# the script fail. Reproduce one with: build-fuzz/<target> <input file>
# TARVEL_FUZZ_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-30}
shift || true

bash scripts/ensure-packages.sh cmake clang libclang-rt-dev make

build=${TARVEL_FUZZ_BUILD:-$root/build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVEL_FUZZ=ON -DTARVEL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# The seed inputs are written by the same writers the tests build their
# fixtures with; they are added to whatever the corpora hold already.
"$build/tarvel_fuzz_seeds" "$build/corpus"

# The state and list files the targets write live on a memory file system
# when there is one: their fsync calls are then cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

status=0
for target in "${targets[@]}"; do
  artifacts=$build/artifacts/$target
  mkdir -p "$artifacts"
  echo "== $target ($seconds s)"
  if ! "$build/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" "$build/corpus/$target" \
      >"$build/$target.log" 2>&1; then
    echo "$target found a fault; the input is in $artifacts/ and the log in $build/$target.log" >&2
    grep -m1 -A12 -E "^==[0-9]+==ERROR|runtime error|deadly signal|Timeout|leak" "$build/$target.log" >&2 || true
    status=1
  else
    grep -E "^Done" "$build/$target.log" || true
  fi
done
exit "$status"
