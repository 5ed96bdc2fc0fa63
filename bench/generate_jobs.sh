#!/usr/bin/env bash
# How kovra-cli generate scales with --jobs: the same batch (trial grade, 30 x 40, one seed) made
# with 1 and with 2 jobs, best of three runs each, wall-clock time. The pictures go to /dev/null,
# so the disk's syncs of puzzle files do not hide the generator. Run it on an otherwise idle
# machine with at least two cores; the batch is the same bytes either way (the tests check that).
#
#   bench/generate_jobs.sh [KOVRA_CLI [COUNT [SIZE [GRADE]]]]
set -euo pipefail
cli=${1:-build-release/cli/kovra-cli}
count=${2:-200}
size=${3:-30x40}
grade=${4:-trial}

best() {
    local jobs=$1 fastest=
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$cli" generate "$size" --grade "$grade" --count "$count" --seed 7 --jobs "$jobs" >/dev/null 2>&1
        end=$(date +%s.%N)
        fastest=$(echo "$start $end ${fastest:-1e9}" | awk '{t = $2 - $1; print (t < $3 ? t : $3)}')
    done
    echo "$fastest"
}

one=$(best 1)
two=$(best 2)
awk -v n="$count" -v one="$one" -v two="$two" -v size="$size" -v grade="$grade" 'BEGIN {
    printf "| jobs | %s %s puzzles | seconds | puzzles a second |\n|---|---|---|---|\n", size, grade
    printf "| 1 | %d | %.2f | %.1f |\n", n, one, n / one
    printf "| 2 | %d | %.2f | %.1f |\n", n, two, n / two
    printf "\n2 jobs make %.2f times the puzzles of 1\n", one / two
}'
