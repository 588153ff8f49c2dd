/*
 * Keeps the record of storage folders on disk and turns its entries into folders at the front of
 * the FileUtils search. A change is a load, an edit by the caller's function and an atomic write,
 * all under one process-wide mutex; loading by itself takes no lock. At start-up the record is
 * loaded, pending installs are finished, and each entry is reduced to the folders that exist
 * before they are put in front. Since every insertion goes to the very front, the loops that
 * insert run backwards.
 */
#include "engine/extension/AssetsSearchPaths.h"

#include <filesystem>
#include <mutex>
#include <set>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/extension/AssetsInstall.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace extension {

namespace {

std::mutex& savedSearchPathsMutex() {
    static std::mutex mutex;
    return mutex;
}

// One spelling per folder lets the duplicate check compare plain strings: "/d/hd" and "/d/hd/"
// both give "/d/hd/". An empty path stays empty, as adding a slash would turn it into the root.
std::string searchFolderWithSlash(const std::string& path) {
    return path.empty() || path.back() == '/' ? path : path + "/";
}

bool isSearchFolder(const std::string& path) {
    std::error_code ec;
    // With an error code the call does not throw; a folder that is missing or cannot be examined
    // counts as false.
    return std::filesystem::is_directory(path, ec);
}

} // namespace

std::string savedSearchPathsFile() { return FileUtils::getInstance()->getWritablePath() + kSavedSearchPathsFile; }

std::vector<SavedStorage> loadSavedSearchPaths(const std::string& path) {
    std::vector<SavedStorage> storages;
    std::string text, error;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // No record is a normal state, so this returns without a log line.
    if (ec)
        return storages;
    // The size is looked at before reading, so an oversized file is never brought into memory.
    if (size > kSavedSearchPathsSizeLimit) {
        log("search paths of updates: %s is larger than %zu bytes (ignored)", path.c_str(), kSavedSearchPathsSizeLimit);
        return storages;
    }
    if (!readWholeFile(path, text))
        return storages;
    if (!readSavedSearchPaths(text.data(), text.size(), storages, error)) {
        log("search paths of updates: %s: %s (ignored)", logText(path).c_str(), logText(error).c_str());
        storages.clear();
    }
    return storages;
}

bool changeSavedSearchPaths(const std::string& recordPath,
                            const std::function<bool(std::vector<SavedStorage>&)>& change, std::string& error) {
    // Held from the load to the write, so two changes cannot start from the same entries and the
    // later one undo the earlier. The mutex is not recursive: `change` must not call this function
    // again.
    std::lock_guard<std::mutex> lock(savedSearchPathsMutex());
    std::vector<SavedStorage> storages = loadSavedSearchPaths(recordPath);
    if (!change(storages))
        return true;
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failed write just below.
    std::filesystem::create_directories(std::filesystem::path(recordPath).parent_path(), ec);
    std::string why;
    if (!writeFileAtomically(recordPath, savedSearchPathsText(storages), &why)) {
        error = "cannot write " + recordPath + ": " + why;
        return false;
    }
    return true;
}

std::vector<std::string> existingStorageFolders(const SavedStorage& storage, const std::string& alsoUnder,
                                                std::vector<std::string>& used) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    std::size_t index = 0;
    // `index` outlives the loop to tell where it stopped. With 40 paths whose first 32 folders
    // exist, it ends at 32 and 8 are logged as ignored; with exactly 32 nothing is logged.
    for (; index < storage.searchPaths.size() && folders.size() < kStorageSearchPathsLimit; ++index) {
        const std::string& path = storage.searchPaths[index];
        const std::string folder = searchFolderWithSlash(storage.storage + path);
        // The insert comes first, so a repeated folder is not looked up on disk again. alsoUnder
        // is joined without a slash and so has to end in one. A match there still yields the
        // folder inside the storage.
        if (seen.insert(folder).second &&
            (isSearchFolder(folder) || (!alsoUnder.empty() && isSearchFolder(alsoUnder + path)))) {
            folders.push_back(folder);
            used.push_back(path);
        }
    }
    if (index < storage.searchPaths.size())
        log("search paths of updates: %s names more than %zu existing folders: %zu search paths ignored",
            storage.storage.c_str(), kStorageSearchPathsLimit, storage.searchPaths.size() - index);
    return folders;
}

void putSearchFoldersInFront(const std::vector<std::string>& folders) {
    FileUtils* files = FileUtils::getInstance();
    // For A, B the loop adds B and then A in front of it, which leaves A searched first.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        files->addSearchPath(*it, true);
}

void applySavedSearchPaths() {
    const std::string record = savedSearchPathsFile();
    std::vector<SavedStorage> storages = loadSavedSearchPaths(record);
    for (const SavedStorage& storage : storages)
        if (!storage.installStaging.empty()) {
            // Finishing installs can change the record, so it is loaded again. That assignment
            // replaces the vector this loop is walking, which is why the break must follow at
            // once; one call is enough for all pending entries.
            finishCommittedInstalls(record, std::string());
            storages = loadSavedSearchPaths(record);
            break;
        }
    // The most recent first: put in front last.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
        std::vector<std::string> used;
        putSearchFoldersInFront(existingStorageFolders(*it, std::string(), used));
    }
}

} // namespace extension
} // namespace engine
