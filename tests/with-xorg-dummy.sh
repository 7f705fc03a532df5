#!/usr/bin/env bash
# Runs one command under a private X server (Xorg with the dummy video driver) whose screen has
# outputs of its own, DUMMY0 to DUMMY15, which a test turns on with xrandr: programs that draw only
# on monitors backed by an output (xfdesktop) can be seen on two. Xvfb has one output. The server
# picks a free display number itself (-displayfd) and -noreset keeps it when clients leave.
# Xorg takes a configuration from an absolute path only when run as root, as the tests are.
set -uo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2048 1200
    EndSubSection
EndSection
CONF
Xorg -displayfd 3 -config "$tmp/xorg.conf" -noreset -nolisten tcp -logfile "$tmp/log" 3>"$tmp/display" \
  >/dev/null 2>&1 &
server=$!
for _ in $(seq 200); do
  [[ -s "$tmp/display" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "Xorg did not start:" >&2; cat "$tmp/log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$tmp/display" ]] || { echo "Xorg gave no display number" >&2; kill "$server"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
