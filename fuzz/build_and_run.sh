#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer): pack
# against LuaJIT and the pack sources, the TMX and TGA readers against their
# engine sources; then runs each. Usage: build_and_run.sh [seconds per target]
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

# The tile-map readers: the TMX parser (tinyxml2, base64, zlib) and the TGA reader.
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I. $(pkg-config --cflags tinyxml2) \
  fuzz/tmx_parse_fuzz.cpp engine/tilemaps/TMXParser.cpp engine/base/Value.cpp engine/base/Base64.cpp \
  engine/base/Inflate.cpp $(pkg-config --libs tinyxml2) -lz -o "$out/tmx_parse_fuzz"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I. \
  fuzz/tga_read_fuzz.cpp engine/tilemaps/TGAReader.cpp -o "$out/tga_read_fuzz"

mkdir -p "$out/corpus-tmx" "$out/corpus-tga"
cp tests/data/tilemaps/*.tmx "$out/corpus-tmx/"
cp tests/data/tilemaps/*.tga "$out/corpus-tga/"
"$out/tmx_parse_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -print_final_stats=1 "$out/corpus-tmx"
"$out/tga_read_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus-tga"

# Our model and skeleton formats: the JSON model reader, and the skeleton
# reader fed an atlas text, a zero byte and a skeleton JSON.
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I. fuzz/model_json_fuzz.cpp engine/3d/ModelJsonLoader.cpp \
  engine/3d/AABB.cpp engine/3d/BonePose.cpp engine/math/Mat4.cpp engine/math/Vec3.cpp engine/math/Quaternion.cpp \
  engine/base/Log.cpp -o "$out/model_json_fuzz"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I. fuzz/skeleton_parse_fuzz.cpp \
  engine/skeleton/SkeletonReader.cpp engine/base/Log.cpp -o "$out/skeleton_parse_fuzz"
mkdir -p "$out/corpus-model" "$out/corpus-skeleton"
cp tests/data/3d/*.json "$out/corpus-model/"
(cat tests/data/skeleton/hero.atlas; printf '\0'; cat tests/data/skeleton/hero.json) > "$out/corpus-skeleton/hero"
"$out/model_json_fuzz" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$out/corpus-model"
"$out/skeleton_parse_fuzz" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$out/corpus-skeleton"
