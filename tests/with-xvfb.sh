#!/usr/bin/env bash
# Runs one command under a private Xvfb server. -noreset keeps the server (and the
# root window's background) alive when the last client leaves.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset -nolisten tcp" "$@"
