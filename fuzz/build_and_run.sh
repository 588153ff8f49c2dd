#!/usr/bin/env bash
# Builds the pack fuzz target with clang (libFuzzer + AddressSanitizer) against
# LuaJIT and the pack sources, then runs it. Usage: build_and_run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/corpus"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I. $(pkg-config --cflags luajit) \
  fuzz/pack_unpack_fuzz.cpp extras/pack/*.cpp \
  $(pkg-config --libs luajit) -o "$out/pack_unpack_fuzz"

# A few seeds so the run starts from real formats.
printf '\004\001<iHz\001\000\000\000\002\000ab\000' > "$out/corpus/seed-numbers"
printf '\003\001>Pa\000\002xy\000\000\000\001z' > "$out/corpus/seed-lengths"
printf '\002\002A3abcdef' > "$out/corpus/seed-counts"

"$out/pack_unpack_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus"
