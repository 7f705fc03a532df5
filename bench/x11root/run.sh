#!/usr/bin/env bash
# The whole wallpaper change on a bare X root window of 1920 x 1080 (Xvfb): an 8K JPEG and a
# 1920 x 43200 strip converted by trevanic-kit and set stretched, beside feh --bg-scale and
# xwallpaper --stretch on the same file. It makes its own pictures (nothing is downloaded), runs
# ours and both yardsticks in turn (a warm-up, then five rounds), and prints the median of the
# per-round ratios of our time to the faster yardstick's (held to 0.5), and the set step's peak resident
# memory (held to 40 MiB).
# Not a test: it prints figures and the targets they are held to.
#   bench/x11root/run.sh [CASE...]      BENCH_PAIRS=5 BENCH_WORK=build/bench-x11root
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../prepare.sh
source "$root/bench/prepare.sh"
prepare_bench x11root trevanic-kit trevanic-measure
kit=$root/build/release/tools/trevanic-kit
measure=$root/build/release/bench/imaging/trevanic-measure
mkdir -p "$work/out"

pictures() {
  local p=$work/pictures
  begin_pictures "$p" || return 0
  cjpeg -quality 90 "$p/base.ppm" > "$p/8k.jpg"
  # Tall and narrow: the set step's memory must not grow with the picture.
  vips crop "$p/base.v" "$p/strip.v" 0 0 1920 4320
  vips replicate "$p/strip.v" "$p/tall.v" 1 10
  vips copy "$p/tall.v" "$p/tall.ppm"
  cjpeg -quality 90 "$p/tall.ppm" > "$p/strip.jpg"
  rm -f "$p"/*.v "$p"/*.ppm
  touch "$p/.done"
}

# A private X server of the size the figures are for, and a private home: the tester's own
# desktop and settings are never touched.
start_x() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
  for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
  [[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data TREVANIC_DESKTOP=x11
  mkdir -p "$HOME"
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}

# Runs one setter on IN, printing "seconds peak-KiB" (ours: convert and set together, the set
# step's peak, and then the set step's seconds), or "failed" when it cannot.
run_one() {
  local tool=$1 in=$2 out=$work/out/wallpaper.bmp result seconds kib status
  case $tool in
    kit)
      rm -f "$out"
      read -r seconds _ status < <("$measure" "$kit" convert "$in" "$out")
      [[ $status == 0 ]] || { echo "trevanic-kit convert failed on $in (exit $status)" >&2; exit 1; }
      result=$("$measure" "$kit" set "$out")
      read -r setseconds kib status <<<"$result"
      [[ $status == 0 ]] || { echo "trevanic-kit set failed on $in (exit $status)" >&2; exit 1; }
      echo "$(awk -v a="$seconds" -v b="$setseconds" 'BEGIN {printf "%.4f", a + b}') $kib $setseconds"
      return ;;
    feh) result=$("$measure" feh --no-fehbg --bg-scale "$in") ;;
    xwallpaper) result=$("$measure" xwallpaper --stretch "$in") ;;
  esac
  read -r seconds kib status <<<"$result"
  [[ $status == 0 ]] && echo "$seconds $kib" || echo failed
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# bench NAME FILE TARGET-RATIO (or -) MEMORY-TARGET-KiB
bench() {
  local name=$1 file=$work/pictures/$2 target=$3 memtarget=$4
  run_one kit "$file" >/dev/null
  local usable=()
  for tool in feh xwallpaper; do
    [[ $(run_one "$tool" "$file") != failed ]] && usable+=("$tool")
  done
  local ratios=() ours=() sets=() theirs=() peak=0 a b kib set best who names=""
  for ((i = 0; i < pairs; i++)); do
    read -r a kib set < <(run_one kit "$file")
    best="" who=""
    for tool in "${usable[@]}"; do
      read -r b _ < <(run_one "$tool" "$file")
      [[ $b == failed ]] && continue
      if [[ -z $best ]] || awk -v b="$b" -v m="$best" 'BEGIN {exit !(b < m)}'; then best=$b who=$tool; fi
    done
    ours+=("$a")
    sets+=("$set")
    ((kib > peak)) && peak=$kib
    [[ -z $best ]] && continue
    [[ " $names " == *" $who "* ]] || names="$names $who"
    theirs+=("$best")
    ratios+=("$(awk -v a="$a" -v b="$best" 'BEGIN {printf "%.4f", a / b}')")
  done
  local o st r=- t=- yard=none verdict=ok
  o=$(printf '%s\n' "${ours[@]}" | median)
  st=$(printf '%s\n' "${sets[@]}" | median)
  if ((${#ratios[@]} > 0)); then
    r=$(printf '%s\n' "${ratios[@]}" | median)
    t=$(printf '%s\n' "${theirs[@]}" | median)
    yard=$(echo $names | tr ' ' '/')
    [[ $target != - ]] && awk -v r="$r" -v t="$target" 'BEGIN {exit !(r > t)}' && verdict=MISSED
  elif [[ $target != - ]]; then
    verdict="no yardstick"
  fi
  ((peak > memtarget)) && verdict=MISSED
  [[ $t != - ]] && t=$(printf '%.3fs' "$t")
  printf '%-8s %-11s %8.3fs %8.3fs %9s %7s %6s %8.1f MiB %6.1f MiB  %s\n' "$name" "$yard" "$o" "$st" "$t" "$r" "$target" \
    "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$(awk -v k="$memtarget" 'BEGIN {print k / 1024}')" "$verdict"
}

pictures
start_x
cases=("$@")
want() { ((${#cases[@]} == 0)) || [[ " ${cases[*]} " == *" $1 "* ]]; }
echo "root 1920x1080; ours = trevanic-kit convert + set (stretched); rounds per case: $pairs (after one warm-up)"
echo "times are medians; ratio = median of per-round ratios to the faster yardstick; memory = the set step's peak"
printf '%-8s %-11s %9s %9s %9s %7s %6s %12s %10s  %s\n' case vs ours "(set)" theirs ratio target "set peak" target verdict
# name, picture, time-ratio target, peak-memory target (KiB)
# Read from descriptor 3: the benched programs must not take the table from standard input.
while read -r -a case -u 3; do
  if want "${case[0]}"; then bench "${case[@]}"; fi
done 3<<'CASES'
8k 8k.jpg 0.50 40960
strip strip.jpg 0.50 40960
CASES
