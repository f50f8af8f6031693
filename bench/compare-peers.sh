#!/usr/bin/env bash
# The project's whole scan against du, ncdu and gdu on the same tree, in one
# run: each tool goes once to warm the cache, then ROUNDS rounds of all four
# in turn. Prints the median wall time of each, the project's own figures
# (its time from the click to the scan's end, memory per file, longest stall)
# and the ratios project / peer (below 1: the project is faster).
#
#   bench/compare-peers.sh TREE [ROUNDS]
#
# Needs the release build (cmake --preset release && cmake --build --preset release).
# Installs ncdu and gdu with apt-get when they are missing.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 TREE [ROUNDS]" >&2
  exit 2
fi
tree=$(cd "$1" && pwd)
rounds=${2:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
scan="$top/build/release/bench/scan_page"
if [ ! -x "$scan" ]; then
  echo "$scan is missing: build the release preset first" >&2
  exit 2
fi
export VORTA_RESOURCE_DIR="$top/resources"

missing=()
command -v ncdu >/dev/null || missing+=(ncdu)
command -v gdu >/dev/null || missing+=(gdu)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# run NAME COMMAND...: one timed run, its seconds appended to $work/NAME.
run() {
  local name=$1
  shift
  local s e
  s=$(now)
  "$@" >"$work/out" 2>&1 || {
    echo "$name failed:" >&2
    cat "$work/out" >&2
    exit 1
  }
  e=$(now)
  echo "$(((e - s) / 1000))" >>"$work/$name"
}

project() {
  "$scan" "$tree" >"$work/scan.out" 2>&1 || {
    cat "$work/scan.out" >&2
    return 1
  }
  # The page's own figures of this run.
  awk '/^scan:/ {print $2 * 1000000}' "$work/scan.out" >>"$work/click"
  awk '/^memory:/ {print $2}' "$work/scan.out" >>"$work/memory"
  awk '/^longest stall:/ {print $3}' "$work/scan.out" >>"$work/stall"
  cp "$work/scan.out" "$work/scan.last"
}

tools=(du ncdu gdu project)
round() {
  run du du -sb "$tree"
  run ncdu ncdu -0 -o /dev/null "$tree"
  run gdu gdu -n -p "$tree"
  run project project
}

# Warm-up round, not counted.
round
rm -f "$work"/{du,ncdu,gdu,project,click,memory,stall}
for ((r = 0; r < rounds; r++)); do round; done

median() { sort -g "$1" | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A med
for t in "${tools[@]}" click memory stall; do med[$t]=$(median "$work/$t"); done
sec() { awk -v us="$1" 'BEGIN {printf "%.3f", us / 1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

echo "tree: $tree ($rounds rounds, medians)"
grep -E '^(files|folders|size):' "$work/scan.last" | tr '\n' ' '
echo
printf '%-34s %10s %10s %10s %10s\n' "" "du -sb" "ncdu -0 -o" "gdu -n -p" "project"
printf '%-34s %10s %10s %10s %10s\n' "whole process, s" "$(sec "${med[du]}")" "$(sec "${med[ncdu]}")" \
  "$(sec "${med[gdu]}")" "$(sec "${med[project]}")"
printf '%-34s %10s %10s %10s %10s\n' "project / peer (whole process)" "$(ratio "${med[project]}" "${med[du]}")" \
  "$(ratio "${med[project]}" "${med[ncdu]}")" "$(ratio "${med[project]}" "${med[gdu]}")" ""
printf '%-34s %10s %10s %10s %10s\n' "project / peer (click to end)" "$(ratio "${med[click]}" "${med[du]}")" \
  "$(ratio "${med[click]}" "${med[ncdu]}")" "$(ratio "${med[click]}" "${med[gdu]}")" ""
echo "project, click to scan end: $(sec "${med[click]}") s; memory: ${med[memory]} bytes per file;" \
  "longest main-loop stall: ${med[stall]} ms"
