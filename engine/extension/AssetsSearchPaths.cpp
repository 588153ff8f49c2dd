#include "engine/extension/AssetsSearchPaths.h"

#include <filesystem>
#include <set>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace extension {

namespace {

std::string savedSearchPathsFile() { return FileUtils::getInstance()->getWritablePath() + kSavedSearchPathsFile; }

std::vector<SavedStorage> loadSavedSearchPaths()
{
    std::vector<SavedStorage> storages;
    std::string text, error;
    const std::string path = savedSearchPathsFile();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return storages;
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

std::string searchFolderWithSlash(const std::string& path) { return path.empty() || path.back() == '/' ? path : path + "/"; }

// The storage's folders that go in front of the file search, in its order:
// those that exist, each once, up to the cap. Folders past the cap are not
// even looked at; one line says how many were ignored. `used` gets their
// search paths as the storage names them.
std::vector<std::string> existingStorageFolders(const SavedStorage& storage, std::vector<std::string>& used)
{
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> folders;
    std::set<std::string> seen;
    std::size_t index = 0;
    for (; index < storage.searchPaths.size() && folders.size() < kStorageSearchPathsLimit; ++index) {
        const std::string folder = searchFolderWithSlash(storage.storage + storage.searchPaths[index]);
        if (seen.insert(folder).second && files->isDirectoryExist(folder)) {
            folders.push_back(folder);
            used.push_back(storage.searchPaths[index]);
        }
    }
    if (index < storage.searchPaths.size())
        log("search paths of updates: %s names more than %zu existing folders: %zu search paths ignored",
            storage.storage.c_str(), kStorageSearchPathsLimit, storage.searchPaths.size() - index);
    return folders;
}

// In front of the file search, in the given order.
void putFoldersInFront(const std::vector<std::string>& folders)
{
    FileUtils* files = FileUtils::getInstance();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        files->addSearchPath(*it, true);
}

} // namespace

void installStorageSearchPaths(const std::string& storage, const std::vector<std::string>& searchPaths)
{
    SavedStorage installed{searchFolderWithSlash(storage), {}};
    putFoldersInFront(existingStorageFolders({installed.storage, searchPaths}, installed.searchPaths));
    if (!isRecordedStorageFolder(installed.storage)) {
        log("search paths of updates: storage folder %s is not absolute: not recorded", storage.c_str());
        return;
    }
    std::vector<SavedStorage> storages = loadSavedSearchPaths();
    std::vector<SavedStorage> kept{installed};
    for (SavedStorage& other : storages)
        if (other.storage != installed.storage && kept.size() < kSavedStoragesLimit)
            kept.push_back(std::move(other));
    const std::string path = savedSearchPathsFile();
    FileUtils::getInstance()->createDirectory(FileUtils::getInstance()->getWritablePath());
    std::string error;
    if (!writeFileAtomically(path, savedSearchPathsText(kept), &error))
        log("search paths of updates: cannot write %s: %s", path.c_str(), error.c_str());
}

void applySavedSearchPaths()
{
    const std::vector<SavedStorage> storages = loadSavedSearchPaths();
    // The most recent first: put in front last.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
        std::vector<std::string> used;
        putFoldersInFront(existingStorageFolders(*it, used));
    }
}

} // namespace extension
} // namespace engine
