#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite:
# a normal build, then the same suites under AddressSanitizer + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_dependencies
jobs=$(nproc)

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$jobs")

configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOKT_SANITIZE=address,undefined -DVARNOKT_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
