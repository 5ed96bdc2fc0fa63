#!/bin/sh
# Builds the fuzz target with clang in BUILD_DIR and fuzzes a copy of the seed corpus for a
# bounded time. Exits non-zero when the build fails or the fuzzer finds a crash, a sanitizer
# report or a hang.
#
#   fuzz/run-fuzz.sh BUILD_DIR
#   KOVRA_FUZZ_SECONDS   total fuzzing time (default 60)
#   KOVRA_FUZZ_JOBS      build jobs (default 1)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$fuzz_dir")
seconds=${KOVRA_FUZZ_SECONDS:-60}
jobs=${KOVRA_FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ -DKOVRA_UI=OFF -DKOVRA_FUZZ=ON >/dev/null
cmake --build "$build" --target puzzlefile_fuzz -j "$jobs"

# The fuzzer adds what it finds to its corpus directory; the kept seeds stay untouched.
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$fuzz_dir"/corpus/* "$corpus"/

# The fuzzer's running commentary goes to a log; the summary, or the whole log on a failure,
# to the terminal.
log="$build/fuzz.log"
if "$build/fuzz/puzzlefile_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
    grep -E '^(stat::|Done)' "$log" || true
else
    status=$?
    cat "$log" >&2
    exit "$status"
fi
