#!/usr/bin/env bash
# with-x-server.sh SERVER [ARGUMENT...] -- COMMAND...: runs COMMAND under a private X server of its
# own. The server picks a free display number itself (-displayfd), so tests running side by side
# never collide, and -noreset keeps it (and the root window's background) alive when clients leave.
set -uo pipefail
server_argv=()
while [[ $# -gt 0 && $1 != -- ]]; do server_argv+=("$1"); shift; done
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"${server_argv[@]}" -displayfd 3 -noreset -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
server=$!
for _ in $(seq 200); do
  [[ -s "$tmp/display" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "${server_argv[0]} did not start:" >&2; cat "$tmp/log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$tmp/display" ]] || { echo "${server_argv[0]} gave no display number" >&2; kill "$server"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
