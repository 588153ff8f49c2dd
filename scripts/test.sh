#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: a normal build
# (with the threaded code's tests once more under ThreadSanitizer), then the
# same suites under AddressSanitizer + UBSan, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_dependencies
jobs=$(nproc)

configure_and_build build "${OPTIMISED_BUILD[@]}" -DVARNOKT_TEST_COMPILE_OPTIONS=-O1 -DVARNOKT_THREAD_SANITIZER_TESTS=ON
# Tests that mix sound or wait on sockets run against the clock; on a loaded
# machine one may miss its window, so a failed test gets one more run.
retry=(--repeat until-pass:2)
(cd build && ctest --output-on-failure -j "$jobs" "${retry[@]}")

# The sanitizer build keeps line tables (-g1) for its reports, no more.
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DVARNOKT_SANITIZE=address,undefined -DVARNOKT_BUILD_BENCH=OFF
# Leaks inside Mesa's driver are its own (tests/lsan.supp).
lsan_options="suppressions=$PWD/tests/lsan.supp"
# GCC 12's sanitizer runtime guesses the size of a dlopen'd library's TLS
# block from the bytes before it, a layout of older glibc; on Debian 12's
# glibc the guess is empty, or, when the block happens to start 16 bytes into
# a page, a wild range (seen: 0x261d-0x180000371f) whose scan crashes the
# leak checker at exit. Not tracking those blocks scans the same memory as an
# empty guess does.
asan_options="detect_leaks=1:intercept_tls_get_addr=0"
(cd build-asan && ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="$lsan_options" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" "${retry[@]}")

# The fuzz targets of outside input (clang, libFuzzer + ASan), 20 s each here
# (the editor-file reader a minute); longer by hand with a larger argument.
fuzz/build_and_run.sh 20

