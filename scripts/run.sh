#!/usr/bin/env bash
# Installs what is missing, builds, and starts the host on the demo project.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_dependencies
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/varnokt -workdir examples/demo "$@"
