#!/usr/bin/env bash
# Runs one command under a private X server (Xorg with the dummy video driver) whose screen has
# outputs of its own, DUMMY0 to DUMMY15, which a test turns on with xrandr: programs that draw only
# on monitors backed by an output (xfdesktop) can be seen on two. Xvfb has one output.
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
"$(dirname "$0")/with-x-server.sh" Xorg -config "$tmp/xorg.conf" -logfile "$tmp/xorg.log" -- "$@"
