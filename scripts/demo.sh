#!/usr/bin/env bash
# demo.sh BINARY FOLDER: Trevanic's main job on a private X server, for a machine without a display.
# Three pictures made on the spot go into the list, a three-second countdown is started, and once the
# desktop has changed twice the window is brought back and the whole screen is saved. Prints the
# screenshot's path last. Run by scripts/run.sh inside xvfb-run and a private session bus.
set -euo pipefail
binary=$1
demo=$2
home=$demo/home
program=$home/data/trevanic
pictures=$home/Pictures
shot=$demo/screen.png
mkdir -p "$program" "$pictures"

# Pictures of the program's own: two gradients and a fractal landscape, at the screen's size.
convert -size 1280x800 gradient:'#0b2a4a'-'#5fa8d3' -fill '#f4d35e' -draw 'circle 960,220 960,300' \
  "$pictures/dawn.png"
convert -size 1280x800 -seed 7 plasma:'#2d6a4f'-'#95d5b2' -blur 0x2 "$pictures/meadow.jpg"
convert -size 1280x800 radial-gradient:'#ffb703'-'#6a040f' "$pictures/sunset.tif"
printf '%s\r\n' "$pictures/dawn.png" "$pictures/meadow.jpg" "$pictures/sunset.tif" >"$program/list.ini"
# Settings in the program's own layout: a 7-character field after each label. A three-second interval.
ini() { printf '%s=%s\0' "$1" "$2"; printf '%*s\r\n' $((6 - ${#2})) ''; }
{
  ini Seconds 3; ini Minutes 0; ini Hours 0; ini TimerRunning 0; ini ListPosition -1; ini Elapsed 0
  ini Mode 0; ini CloseAfter 0
} >"$program/ini.ini"

xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 &
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'WINDOW' && break
  sleep 0.1
done
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
sleep 0.5

"$binary" >"$demo/output.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=""
for _ in $(seq 150); do
  wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Trevanic$' 2>/dev/null | head -n 1) && [[ -n "$wid" ]] && break
  sleep 0.1
done
[[ -n "$wid" ]] || { echo "The main window did not appear; see $demo/output.txt" >&2; exit 1; }

xdotool windowactivate --sync "$wid" key alt+s   # Start
log=$program/log.txt
for _ in $(seq 150); do
  [[ -f "$log" && $(wc -l <"$log") -ge 2 ]] && break
  sleep 0.1
done
[[ -f "$log" && $(wc -l <"$log") -ge 2 ]] || { echo "The countdown made no two changes; see $log" >&2; exit 1; }
cat "$log" >&2

# The window back from the tray (a double-click on the icon), over the desktop it has just changed.
icon=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$wid" | head -n 1 || true)
if [[ -n "$icon" ]]; then
  xdotool mousemove --window "$icon" 11 11 click --repeat 2 --delay 60 1
else
  xdotool windowactivate "$wid"  # no tray: the window waits minimised, as on a task bar
fi
sleep 1.5
import -window root "$shot"
echo "$shot"
