#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the full build's tests
# (the window's end-to-end cases start their own Xvfb), the platform-free library under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of each reader of
# outside text (the puzzle file, the community formats).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DKOVRA_UI=OFF -DKOVRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x fuzz/run-fuzz.sh ]; then
    fuzz/run-fuzz.sh build-fuzz
fi
echo "All tests passed."
