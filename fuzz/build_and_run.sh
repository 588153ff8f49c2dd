#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer), each from
# the few sources of the reader it drives, then runs each for a bounded time,
# as many at once as there are cores.
# Usage: build_and_run.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
out=build-fuzz
mkdir -p "$out/logs"
jobs=$(nproc)

flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address -I.)
xml=($(pkg-config --cflags --libs tinyxml2))
xml_zip=($(pkg-config --cflags --libs tinyxml2 minizip))
file_layer=(engine/platform/FileUtils.cpp engine/platform/FileUtilsOperations.cpp engine/platform/Plist.cpp
  engine/platform/ZipFile.cpp engine/platform/WholeFile.cpp engine/base/Value.cpp engine/base/Log.cpp
  engine/base/AtomicFile.cpp)
json=(engine/base/JsonText.cpp)

# Each build or run goes in the background, no more than $jobs at a time;
# finish_all waits for them and fails if any did, after showing its log.
pids=()
names=()
throttle() {
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
}
finish_all() {
  local failed=0 i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed=1
      echo "== ${names[$i]} FAILED"
      cat "$out/logs/${names[$i]}.log"
    fi
  done
  pids=()
  names=()
  return $failed
}

# build TARGET SOURCES-AND-LIBRARIES...: fuzz/TARGET.cpp with them.
build() {
  local name=$1
  shift
  throttle
  clang++ "${flags[@]}" "fuzz/$name.cpp" "$@" -o "$out/$name" > "$out/logs/$name.build.log" 2>&1 &
  pids+=($!)
  names+=("$name.build")
}
build pack_unpack_fuzz extras/pack/*.cpp $(pkg-config --cflags --libs luajit)
build tmx_parse_fuzz engine/tilemaps/TMXParser.cpp engine/base/Value.cpp engine/base/Base64.cpp \
  engine/base/Inflate.cpp "${xml[@]}" -lz
build tga_read_fuzz engine/tilemaps/TGAReader.cpp
build cipher_chunk_fuzz scripting/cipher/xxtea.cpp
build zip_chunks_fuzz engine/platform/ZipFile.cpp engine/platform/WholeFile.cpp engine/base/Log.cpp "${xml_zip[@]}"
build plist_fuzz engine/platform/Plist.cpp engine/base/Value.cpp engine/base/Log.cpp \
  engine/particles/ParticleKeySets.cpp engine/base/Base64.cpp engine/base/Inflate.cpp "${xml_zip[@]}" -lz
build config_json_fuzz shell/StartupConfig.cpp "${json[@]}" "${file_layer[@]}" "${xml_zip[@]}"
build command_line_fuzz shell/ProjectLaunchConfig.cpp shell/CommandLineHelp.cpp engine/base/Log.cpp
build model_json_fuzz engine/3d/ModelJsonLoader.cpp "${json[@]}" engine/3d/AABB.cpp engine/3d/BonePose.cpp engine/math/Mat4.cpp \
  engine/math/Vec3.cpp engine/math/Quaternion.cpp engine/base/Log.cpp
build skeleton_parse_fuzz engine/skeleton/SkeletonReader.cpp "${json[@]}" engine/base/Log.cpp
build fnt_parse_fuzz engine/label/FNTParser.cpp engine/math/Geometry.cpp engine/math/Vec2.cpp
build editor_file_fuzz engine/studio/EditorReader.cpp "${json[@]}" engine/studio/EditorContainer.cpp engine/base/Log.cpp \
  engine/studio/armature/ArmatureFileReader.cpp engine/studio/timeline/TimelineReader.cpp \
  engine/studio/action/UIActionReader.cpp engine/studio/JsonSectionReader.cpp -lz
build builder_file_fuzz engine/builder/BuilderDocument.cpp "${json[@]}" engine/base/Value.cpp engine/base/Log.cpp
build manifest_fuzz engine/extension/ManifestReader.cpp "${json[@]}"
build particle3d_effect_fuzz engine/extension/Particle3DEffect.cpp "${json[@]}" engine/base/Types.cpp
build search_path_record_fuzz engine/extension/AssetsSearchPathRecord.cpp engine/extension/ManifestReader.cpp "${json[@]}"

finish_all

# A few seeds per target so that each run starts from real formats.
seed() {
  mkdir -p "$out/corpus/$1"
  printf -- "$3" > "$out/corpus/$1/$2"
}
seed pack_unpack_fuzz numbers '\004\001<iHz\001\000\000\000\002\000ab\000'
seed pack_unpack_fuzz lengths '\003\001>Pa\000\002xy\000\000\000\001z'
seed pack_unpack_fuzz counts '\002\002A3abcdef'
mkdir -p "$out/corpus/tmx_parse_fuzz" "$out/corpus/tga_read_fuzz"
cp tests/data/tilemaps/*.tmx "$out/corpus/tmx_parse_fuzz/"
cp tests/data/tilemaps/*.tga "$out/corpus/tga_read_fuzz/"
# The model reader reads our JSON models; the skeleton reader takes an atlas
# text, a zero byte and a skeleton JSON.
mkdir -p "$out/corpus/model_json_fuzz" "$out/corpus/skeleton_parse_fuzz"
cp tests/data/3d/*.json "$out/corpus/model_json_fuzz/"
(cat tests/data/skeleton/hero.atlas; printf '\0'; cat tests/data/skeleton/hero.json) > "$out/corpus/skeleton_parse_fuzz/hero"
seed fnt_parse_fuzz font 'info face="t" size=8\ncommon lineHeight=10 base=8 pages=1\npage id=0 file="page.png"\nchar id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=2 xadvance=5 page=0\nkerning first=65 second=66 amount=2\n'
seed manifest_fuzz manifest '{"version":"1.0.2","packageUrl":"http://127.0.0.1/p/","manifestUrl":"http://127.0.0.1/p/project.manifest","versionUrl":"http://127.0.0.1/p/version.manifest","searchPaths":["res/"],"assets":[{"path":"src/main.lua","md5":"5d41402abc4b2a76b9719d911017c592"},{"path":"res/pack.zip","md5":"0123456789ABCDEF0123456789abcdef","zipped":true}]}'
seed particle3d_effect_fuzz effect '{"version":1,"quota":300,"emitter":{"rate":30,"life":[0.5,1.5],"direction":[0,1,0],"spread":20,"speed":[20,40],"box":[2,0,2]},"affectors":[{"type":"force","acceleration":[0,-9.8,0]},{"type":"scale","from":4,"to":12},{"type":"color","from":[1,1,0,1],"to":[1,0,0,0]}],"renderer":{"texture":"spark.png","blend":"additive"}}'
seed search_path_record_fuzz record '{"storages":[{"storage":"/home/p/.local/share/varnokt/update/","searchPaths":["res/","src/",""]},{"storage":"/tmp/other/","searchPaths":[]}]}'
seed search_path_record_fuzz committed '{"storages":[{"storage":"/home/p/update/","searchPaths":[""],"install":{"staging":".assets-staging-42-a1b2c3","manifest":"project.manifest"}}]}'
seed manifest_fuzz version '{"version":"1.0.10","manifestUrl":"http://127.0.0.1/p/project.manifest"}'
seed cipher_chunk_fuzz short '\012dastorfumpprint(1)'
seed plist_fuzz dict '<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><integer>1</integer><key>b</key><array><real>1.5</real><true/><string>x</string></array></dict></plist>'
cp tests/data/particles/*.plist "$out/corpus/plist_fuzz/" # both particle key sets, texture data embedded, over the caps
seed config_json_fuzz small '{"init_cfg":{"isLandscape":true,"name":"demo","width":960,"height":640,"entry":"src/main.lua"},"simulator_screen_size":[{"title":"a","width":480,"height":320}]}'
seed command_line_fuzz switches '-workdir\000/tmp/p\000-resolution\000800x600\000-console\000-write-debug-log\000-portrait'
mkdir -p "$out/corpus/editor_file_fuzz"
cp tests/data/studio/*.json "$out/corpus/editor_file_fuzz/"
mkdir -p "$out/corpus/builder_file_fuzz"
cp tests/data/builder/*.json "$out/corpus/builder_file_fuzz/"
mkdir -p "$out/corpus/zip_chunks_fuzz"
python3 -c '
import io, sys, zipfile
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("src/main.lua", "print(1)")
    archive.writestr("a/b.lua", "return {}")
sys.stdout.buffer.write(buffer.getvalue())' > "$out/corpus/zip_chunks_fuzz/two-entries.zip"
# The same entries declaring 1.8 GB each (local header and directory): the
# reader must not reserve what an entry only claims.
python3 -c '
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for signature, offset in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
    at = data.find(signature)
    while at >= 0:
        data[at + offset:at + offset + 4] = (0x6C000000).to_bytes(4, "little")
        at = data.find(signature, at + 4)
sys.stdout.buffer.write(data)' "$out/corpus/zip_chunks_fuzz/two-entries.zip" > "$out/corpus/zip_chunks_fuzz/declared-sizes-lie.zip"

# Every JSON reader gets a seed nested 150,000 levels deep (300 KB): faults of
# depth only show past the size of small inputs.
deep_seed() {
  mkdir -p "$out/corpus/$1"
  python3 -c 'import sys; sys.stdout.write(sys.argv[1] + "[" * 150000 + "]" * 150000 + sys.argv[2])' "$2" "$3" \
    > "$out/corpus/$1/deep-nesting"
}
deep_seed model_json_fuzz '{"version":1,"meshes":' '}'
deep_seed skeleton_parse_fuzz '{"version":1,"bones":' '}' # no zero byte: all of it is the skeleton
deep_seed config_json_fuzz '{"init_cfg":' '}'
deep_seed editor_file_fuzz '{"format":"varnokt-editor","version":1,"kind":"node","root":{"custom":' '}}'
deep_seed builder_file_fuzz '{"class":"Node","x":' '}'
deep_seed manifest_fuzz '{"version":"1","assets":' '}'
deep_seed particle3d_effect_fuzz '{"version":1,"emitter":' '}'
deep_seed search_path_record_fuzz '{"storages":' '}'

# Inputs up to a few megabytes, as files players are handed can be.
max_len=$((4 * 1024 * 1024))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pack_unpack_fuzz tmx_parse_fuzz tga_read_fuzz model_json_fuzz skeleton_parse_fuzz
  cipher_chunk_fuzz zip_chunks_fuzz plist_fuzz config_json_fuzz command_line_fuzz fnt_parse_fuzz editor_file_fuzz
  builder_file_fuzz manifest_fuzz particle3d_effect_fuzz search_path_record_fuzz)
# Readers of whole files that players are handed get at least a minute.
declare -A min_seconds=([editor_file_fuzz]=60 [builder_file_fuzz]=60)
for target in "${targets[@]}"; do
  run_for=$seconds
  [ "${min_seconds[$target]:-0}" -gt "$run_for" ] && run_for=${min_seconds[$target]}
  echo "== $target for ${run_for}s"
  throttle
  # The readers' log lines go to the closed stderr; libFuzzer keeps its own reports.
  "$out/$target" -max_total_time="$run_for" -max_len="$max_len" -rss_limit_mb=1024 \
    -close_fd_mask=2 -print_final_stats=1 "$out/corpus/$target" > "$out/logs/$target.log" 2>&1 &
  pids+=($!)
  names+=("$target")
done
finish_all
# Each run's closing figures.
for target in "${targets[@]}"; do
  echo "== $target: $(grep -E '^stat::number_of_executed_units' "$out/logs/$target.log" | awk '{print $2}') runs"
done
