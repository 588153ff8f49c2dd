#pragma once

// Reader of the asset manifests and version files that AssetsManagerEx
// fetches (docs/formats/manifest.md). No engine state: it parses bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
namespace extension {

struct ManifestAsset {
    std::string path; // relative to the storage folder, never escaping it
    std::string md5;  // 32 lower-case hex digits
    bool zipped = false;
    std::uint64_t size = 0; // bytes as served, when the manifest says ("size")
    bool sized = false;
};

struct ManifestData {
    std::string version;
    std::string packageUrl;
    std::string manifestUrl;
    std::string versionUrl;
    std::vector<std::string> searchPaths;
    std::vector<ManifestAsset> assets;
    bool hasAssets = false; // a whole manifest, not only a version file
};

// Largest manifest or version file read.
constexpr std::size_t kManifestSizeLimit = 16u << 20;

// False with a reason for anything but a well-formed manifest; out is then unspecified.
bool readManifest(const char* data, std::size_t size, ManifestData& out, std::string& error);

// Parses a JSON object of at most limit bytes into document; false with a
// reason (size, JSON error with its byte, not an object) otherwise.
bool parseManifestObject(const char* data, std::size_t size, std::size_t limit, rapidjson::Document& document,
                         std::string& error);

// True for a relative path that stays inside the folder it is taken from:
// not empty, not absolute, no ".." part ('\\' counts as a separator).
bool isContainedPath(const std::string& path);

// Orders dotted versions part by part: parts of digits by number, others as
// text; a missing part sorts first. <0, 0 or >0.
int compareVersions(const std::string& a, const std::string& b);

} // namespace extension
} // namespace engine
