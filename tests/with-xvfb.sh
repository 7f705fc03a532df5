#!/usr/bin/env bash
# Runs one command under a private Xvfb server. The server picks a free display
# number itself (-displayfd), so tests running side by side never collide, and
# -noreset keeps it (and the root window's background) alive when clients leave.
# XVFB_SCREEN gives another screen than 1280x800x24.
set -uo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -noreset -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
server=$!
for _ in $(seq 200); do
  [[ -s "$tmp/display" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$tmp/log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$tmp/display" ]] || { echo "Xvfb gave no display number" >&2; kill "$server"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
