#!/bin/sh
# Builds the fuzz targets with clang in BUILD_DIR and fuzzes each on a copy of its seed corpus for
# a bounded time. A target is a folder fuzz/corpus/TARGET holding its seeds and an executable of
# that name. Exits non-zero when the build fails or a fuzzer finds a crash, a sanitizer report or
# a hang.
#
#   fuzz/run-fuzz.sh BUILD_DIR [TARGET...]
#   KOVRA_FUZZ_SECONDS   fuzzing time a target (default 60)
#   KOVRA_FUZZ_JOBS      build jobs (default 1)
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [TARGET...]" >&2
    exit 2
fi
build=$1
shift
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$fuzz_dir")
seconds=${KOVRA_FUZZ_SECONDS:-60}
jobs=${KOVRA_FUZZ_JOBS:-1}
if [ $# -eq 0 ]; then
    set -- $(cd "$fuzz_dir/corpus" && ls)
fi

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ -DKOVRA_UI=OFF -DKOVRA_FUZZ=ON >/dev/null
cmake --build "$build" --target "$@" -j "$jobs"

for target in "$@"; do
    # The fuzzer adds what it finds to its corpus directory; the kept seeds stay untouched.
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp "$fuzz_dir/corpus/$target"/* "$corpus"/

    # The fuzzer's running commentary goes to a log; the summary, or the whole log on a failure,
    # to the terminal.
    log="$build/$target.log"
    echo "$target:"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        grep -E '^(stat::|Done)' "$log" || true
    else
        status=$?
        cat "$log" >&2
        exit "$status"
    fi
done
