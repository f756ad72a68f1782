#!/bin/sh
# Run by hand (not by CTest): the start-up and raw-transfer benchmarks of two
# builds side by side on this machine, to hold a change against an earlier
# commit. Build the other commit in a worktree of its own with the same
# configuration, e.g.
#   git worktree add ../lumatrix-then COMMIT
#   cmake -S ../lumatrix-then -B ../lumatrix-then/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build ../lumatrix-then/build --target bench_startup bench_link
# and the same targets here, then
#   scripts/bench_side_by_side.sh ../lumatrix-then/build [build-directory]
#
# Each pair runs both builds pinned to the same cores (CORES, "2,3"), the
# order alternated from pair to pair (PAIRS, 5):
#   start-up  tests/app/bench_startup, STARTS (3) starts of each build: the
#             median of its time from the process's start to the first
#             answered pipe request, and of its CPU time until then;
#   raw SPI   tests/app/bench_link: 300 raw SPI transfers in one pipe batch
#             against the simulated board, the least of its rounds, per
#             board transaction, and the same against the bare pseudo-
#             terminal round trip measured in the same run.
# The last lines give the median over the pairs, and in how many pairs this
# build was the slower.
set -e
ROOT=$(readlink -f "$(dirname "$0")/..")
THEN=$(readlink -f "${1:?the other build directory}")
NOW=$(readlink -f "${2:-$ROOT/build}")
CORES=${CORES:-2,3}
PAIRS=${PAIRS:-5}
STARTS=${STARTS:-3}
export QT_QPA_PLATFORM=offscreen
for build in "$THEN" "$NOW"; do
    for bench in bench_startup bench_link; do
        [ -x "$build/tests/app/$bench" ] || { echo "no $build/tests/app/$bench: build it first" >&2; exit 1; }
    done
done

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# "wall cpu": the medians of STARTS starts of one build.
startup() {
    out=$(mktemp)
    for _ in $(seq "$STARTS"); do
        taskset -c "$CORES" "$1/tests/app/bench_startup" --extra 0 2>/dev/null |
            awk '/total from process start/ { wall = $(NF - 5) } /CPU time of the process/ { cpu = $(NF - 1) }
                 END { print wall, cpu }' >> "$out"
    done
    echo "$(cut -d' ' -f1 < "$out" | median) $(cut -d' ' -f2 < "$out" | median)"
    rm -f "$out"
}

# "raw pty": ms per board transaction of the raw SPI batch and of the bare
# terminal round trip, from one run of one build.
rawspi() {
    taskset -c "$CORES" "$1/tests/app/bench_link" 2>/dev/null |
        awk '/^raw SPI pipe batch/ { raw = $5 } /^raw pty/ { pty = $6 } END { print raw, pty }'
}

slower() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? 1 : 0 }'
}

FIGURES=$(mktemp)
trap 'rm -f "$FIGURES"' EXIT
printf '%-5s %-40s %-40s\n' pair "then: start ms, cpu ms, raw ms (ratio)" "now: start ms, cpu ms, raw ms (ratio)"
for pair in $(seq "$PAIRS"); do
    if [ $((pair % 2)) -eq 1 ]; then
        s_then=$(startup "$THEN"); s_now=$(startup "$NOW")
        r_then=$(rawspi "$THEN"); r_now=$(rawspi "$NOW")
    else
        s_now=$(startup "$NOW"); s_then=$(startup "$THEN")
        r_now=$(rawspi "$NOW"); r_then=$(rawspi "$THEN")
    fi
    set -- $s_then $r_then $s_now $r_now
    ratio_then=$(awk -v r="$3" -v p="$4" 'BEGIN { printf "%.2f", r / p }')
    ratio_now=$(awk -v r="$7" -v p="$8" 'BEGIN { printf "%.2f", r / p }')
    printf '%-5s %7.1f %7.1f %8.4f (%s)%13s %7.1f %7.1f %8.4f (%s)\n' \
        "$pair" "$1" "$2" "$3" "$ratio_then" "" "$5" "$6" "$7" "$ratio_now"
    echo "$1 $2 $3 $ratio_then $5 $6 $7 $ratio_now" >> "$FIGURES"
done

column() { awk -v c="$1" '{ print $c }' "$FIGURES" | median; }
echo "median over $PAIRS pairs (cores $CORES):"
printf '  %-34s then %8.1f  now %8.1f\n' "start-up, ms to the first answer" "$(column 1)" "$(column 5)"
printf '  %-34s then %8.1f  now %8.1f\n' "start-up, CPU ms" "$(column 2)" "$(column 6)"
printf '  %-34s then %8.4f  now %8.4f\n' "raw SPI, ms per board transaction" "$(column 3)" "$(column 7)"
printf '  %-34s then %8.2f  now %8.2f\n' "raw SPI against the bare pty" "$(column 4)" "$(column 8)"
awk '{ s += ($5 > $1); c += ($6 > $2); r += ($7 > $3) }
     END { printf "  now slower in: start-up %d, CPU %d, raw SPI %d of %d pairs\n", s, c, r, NR }' "$FIGURES"
