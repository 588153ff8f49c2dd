# Shared by the set-up, test and run scripts.

PACKAGES=(
  cmake make pkg-config g++ python3 ca-certificates libgtest-dev libgmock-dev libbenchmark-dev
  libluajit-5.1-dev lua-cjson-dev lua-filesystem-dev lua-zlib-dev lua-socket-dev lua-socket
  zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev openssl rapidjson-dev libminizip-dev libpng-dev
  libtinyxml2-dev libcpp-httplib-dev libtinyobjloader-dev
  libglew-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libglfw3-dev
  xvfb xauth x11-apps
  clang libclang-rt-14-dev
  libchipmunk-dev
  libopenal-dev libsndfile1-dev
  libfreetype-dev libjpeg-dev fonts-dejavu-core imagemagick xdotool
  libcairo2-dev
  libwebsockets-dev
)

install_dependencies() {
  local missing=()
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# The optimised build that runs the demo and the tests: no debug information,
# which would cost a third of its compile time.
OPTIMISED_BUILD=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG")

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$(nproc)"
}
