#!/usr/bin/env bash
# Runs one command under a private Xvfb server (with-x-server.sh). XVFB_SCREEN gives another screen
# than 1280x800x24.
exec "$(dirname "$0")/with-x-server.sh" Xvfb -screen 0 "${XVFB_SCREEN:-1280x800x24}" -- "$@"
