#!/usr/bin/env bash
# Installs what is missing, builds, and starts the host on the demo project.
# With a display the game opens a window; without one it runs offscreen.
# The demo ends itself after a few seconds (VARNOKT_DEMO_SECONDS, 0 = stay);
# without a display a frame bound (VARNOKT_MAX_FRAMES) makes sure the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_dependencies
configure_and_build build "${OPTIMISED_BUILD[@]}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export VARNOKT_MAX_FRAMES="${VARNOKT_MAX_FRAMES:-300}"
fi
exec build/varnokt -workdir examples/demo "$@"
