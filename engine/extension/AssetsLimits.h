#pragma once

// Bounds on what an update may bring, shared by both asset managers. Each is
// a setting with a default; a download or package past one fails the update
// like a network or unpacking error, and nothing of it is installed.

#include <cstdint>

namespace engine {
namespace extension {

struct AssetsLimits {
    // A download whose size nobody states (the package of cc.AssetsManager,
    // an asset without "size" in its manifest) is aborted past this many bytes.
    std::uint64_t maxDownloadBytes = 256ull << 20;
    // A zip entry whose uncompressed size, as declared or as inflated, passes this refuses the package.
    std::uint64_t maxEntryBytes = 256ull << 20;
    // An entry of more than 1 MiB that inflates more than this many times its packed size refuses the package.
    std::uint64_t maxEntryRatio = 500;
};

// The process's settings; read by the workers when a job starts.
AssetsLimits assetsLimits();
void setAssetsLimits(const AssetsLimits& limits);

} // namespace extension
} // namespace engine
