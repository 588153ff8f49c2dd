#pragma once

// Search paths that updated content brings (a manifest's "searchPaths"):
// after an update they go in front of the file search at once, and a record
// in the writable folder puts them there again at the next start, before any
// script runs (docs/formats/manifest.md, "Search paths after an update").

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
namespace extension {

// The record's file name in the writable folder.
constexpr const char* kSavedSearchPathsFile = ".assets_search_paths.json";
// Largest record read, and most storage folders it keeps.
constexpr std::size_t kSavedSearchPathsSizeLimit = 1u << 20;
constexpr std::size_t kSavedStoragesLimit = 64;
// Most folders one storage puts in front of the file search, from a
// manifest's "searchPaths" or a record's entry; the rest are logged and
// ignored, so lookups do not slow down with what a file lists.
constexpr std::size_t kStorageSearchPathsLimit = 32;

// One storage folder (absolute, ending in "/") and the search paths of its
// installed manifest, relative to it.
struct SavedStorage {
    std::string storage;
    std::vector<std::string> searchPaths;
};

// True for a manifest search path that stays inside the storage folder:
// empty (the folder itself) or a contained relative path.
bool isStorageSearchPath(const std::string& path);
// True for a storage folder the record may name: absolute, ending in "/",
// without a ".." part.
bool isRecordedStorageFolder(const std::string& path);

// False with a reason for anything but a well-formed record; entries with a
// storage folder that is not absolute or holds a ".." part, or a search path
// that leaves it, refuse the whole record.
bool readSavedSearchPaths(const char* data, std::size_t size, std::vector<SavedStorage>& out, std::string& error);
std::string savedSearchPathsText(const std::vector<SavedStorage>& storages);

// After an installed update: the storage's folders that exist (at most
// kStorageSearchPathsLimit) go in front of the file search and the record
// names them first (replacing what it held for that storage). A record that
// cannot be written is logged; the paths still apply.
void installStorageSearchPaths(const std::string& storage, const std::vector<std::string>& searchPaths);

// At start-up: the recorded folders that exist (at most
// kStorageSearchPathsLimit per storage) go in front of the file search, the
// most recently updated storage first. A bad record is logged
// and ignored.
void applySavedSearchPaths();

} // namespace extension
} // namespace engine
