// The asset-manifest reader on arbitrary bytes: it must refuse, never crash,
// and never accept an asset path that leaves the storage folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/extension/ManifestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::extension;
    // Not zero-terminated: the reader must keep to the given size.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ManifestData manifest;
    std::string error;
    if (!readManifest(bytes.data(), bytes.size(), manifest, error))
        return 0;
    for (const ManifestAsset& asset : manifest.assets) {
        if (!isContainedPath(asset.path) || asset.md5.size() != 32)
            std::abort();
    }
    if (compareVersions(manifest.version, manifest.version) != 0)
        std::abort();
    if (!manifest.searchPaths.empty() && compareVersions(manifest.version, manifest.searchPaths[0]) !=
                                             -compareVersions(manifest.searchPaths[0], manifest.version))
        std::abort();
    return 0;
}
