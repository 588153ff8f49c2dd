#pragma once

// Search paths that updated content brings (a manifest's "searchPaths"):
// after an update they go in front of the file search at once, and a record
// in the writable folder puts them there again at the next start, before any
// script runs (docs/formats/manifest.md, "Search paths after an update").

#include <cstddef>
#include <functional>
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
// installed manifest, relative to it; with an update committed and not yet
// moved in: its staging folder and the stored manifest's name (both names in
// the storage folder; see AssetsInstall.h).
struct SavedStorage {
    std::string storage;
    std::vector<std::string> searchPaths;
    std::string installStaging;
    std::string installManifest;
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

// The record's path in the writable folder.
std::string savedSearchPathsFile();
// The record's entries; none when there is no record, and none (logged) when
// it is bad.
std::vector<SavedStorage> loadSavedSearchPaths(const std::string& recordPath);
// Reads the record, lets `change` edit its entries and, when it returns
// true, writes it back (through a temporary file and a rename); one change
// at a time in the process. False with a reason when it cannot be written.
bool changeSavedSearchPaths(const std::string& recordPath,
                            const std::function<bool(std::vector<SavedStorage>&)>& change, std::string& error);

// The storage's folders to put in front of the file search, in its order:
// those that exist (in the storage folder, or under alsoUnder when it is not
// ""), each once, at most kStorageSearchPathsLimit; folders past the cap are
// not looked at, and one log line says how many were ignored. `used` gets
// their search paths as the storage names them.
std::vector<std::string> existingStorageFolders(const SavedStorage& storage, const std::string& alsoUnder,
                                                std::vector<std::string>& used);
// In front of the file search, in the given order.
void putSearchFoldersInFront(const std::vector<std::string>& folders);

// At start-up: committed updates that were not moved in whole are finished
// first; then the recorded folders that exist (at most
// kStorageSearchPathsLimit per storage) go in front of the file search, the
// most recently updated storage first. A bad record is logged and ignored.
void applySavedSearchPaths();

} // namespace extension
} // namespace engine
