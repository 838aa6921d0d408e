#!/usr/bin/env bash
# Regenerates the table of bench/README.md: builds the benchmarks, fills data folders under
# $BENCH_DIR (default /tmp/tarnex-bench; kept between runs, delete it to refill) and runs every
# case beside its reference. Usage: bash bench/run-table.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=${BENCH_DIR:-/tmp/tarnex-bench}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
mkdir -p "$work"
log="$work/bench.log"
: >"$log"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_scale bench_startup bench_bare_window >/dev/null
scale="$build/bench/scale/bench_scale"
startup="$build/bench/scale/bench_startup"

# name products customers notes
fill() {
  if [ ! -f "$work/$1/.filled" ]; then
    rm -rf "${work:?}/$1"
    mkdir -p "$work/$1"
    "$scale" fill "$work/$1" "$2" "$3" "$4" 2>>"$log"
    touch "$work/$1/.filled"
  fi
}
fill p100k 100000 100 1000
fill big 1000000 1000 1000000
fill customers 0 1000000 0
# Stores go to a copy, so the filled folders stay as they were.
fresh() { rm -rf "$work/run"; cp -r "$work/$1" "$work/run"; echo "$work/run"; }

echo "| What | Tarnex | Reference (same run) | Ratio / notes |"
echo "|---|---|---|---|"
"$scale" picker "$work/p100k" 2>>"$log"
"$scale" picker "$work/big" 2>>"$log"
# Syncs and renames of a process that stores N notes, by kind ("fdatasync 5").
syncs_of() {
  BENCH_STORE_RUNS=$1 strace -f -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 \
    -o "$work/strace$1.txt" "$scale" store "$(fresh p100k)" >/dev/null 2>&1 &&
    awk -F'(' '{n=split($1,a," "); c[a[n]]++} END {for (k in c) print k, c[k]}' "$work/strace$1.txt"
}
# Per store: two stores minus one (opening the database and closing it sync as well).
one=$(syncs_of 1 | sort)
two=$(syncs_of 2 | sort)
syncs=$(join -a1 -a2 -e 0 -o 0,1.2,2.2 <(echo "$one") <(echo "$two") |
        awk '{d=$3-$2; if (d) per=per d " " $1 ", "; once=once $2 " " $1 ", "}
             END {sub(/, $/, "", per); sub(/, $/, "", once);
                  printf "%s per store (one store in a fresh process: %s)", per ? per : "no syncs", once}')
dir=$(fresh p100k)
"$scale" store "$dir" 2>>"$log" | sed "s/SYNCS/${syncs}/"
"$scale" addnote "$(fresh big)" 2>>"$log"
"$scale" notelist "$work/big" 2>>"$log"
"$scale" print "$work/big" 2>>"$log"
"$scale" batch "$work/big" 1000 2>>"$log"
"$scale" customer "$work/customers" 2>>"$log"
"$scale" product "$work/big" 2>>"$log"
"$startup" "$work/p100k" 41 2>>"$log"
rm -rf "$work/run"
