#!/usr/bin/env bash
# test.sh -- Builds Tarvel and runs every test: in a normal build, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake g++ clang libgtest-dev libgmock-dev googletest make \
  python3 crashmail tmux python3-pyte zip unzip groff man-db arj arc jlha-utils

status=0

# The folders of src/ stand on floors: an include that climbs one fails the run.
python3 scripts/check-includes.py || status=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_TESTS=ON -DTARVEL_WERROR=ON
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1

# AddressSanitizer and UndefinedBehaviorSanitizer: a memory fault fails the run.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVEL_TESTS=ON -DTARVEL_SANITIZE=ON \
  -DTARVEL_WERROR=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest --output-on-failure -j"$(nproc)") || status=1

# ThreadSanitizer: a data race between the list pass's threads (reported by
# the test program or by the binary the end-to-end tests run) fails the run.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTARVEL_TESTS=ON -DTARVEL_TSAN=ON -DTARVEL_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++
cmake --build build-tsan -j"$(nproc)"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest --output-on-failure -j"$(nproc)") || status=1

if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
