#!/usr/bin/env bash
# run-example.sh -- Builds Tarvel and runs it on the example BBS under examples/out/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake g++ make

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_TESTS=OFF
cmake --build build -j"$(nproc)" --target tarvel
bash examples/make-example.sh
