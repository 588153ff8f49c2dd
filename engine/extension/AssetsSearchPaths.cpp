#include "engine/extension/AssetsSearchPaths.h"

#include <filesystem>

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

// In front of the file search, in the given order.
void putStorageFoldersInFront(const SavedStorage& storage, bool onlyExisting)
{
    FileUtils* files = FileUtils::getInstance();
    for (auto it = storage.searchPaths.rbegin(); it != storage.searchPaths.rend(); ++it) {
        const std::string folder = searchFolderWithSlash(storage.storage + *it);
        if (!onlyExisting || files->isDirectoryExist(folder))
            files->addSearchPath(folder, true);
    }
}

} // namespace

void installStorageSearchPaths(const std::string& storage, const std::vector<std::string>& searchPaths)
{
    SavedStorage installed{searchFolderWithSlash(storage), searchPaths};
    putStorageFoldersInFront(installed, false);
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
    for (auto it = storages.rbegin(); it != storages.rend(); ++it)
        putStorageFoldersInFront(*it, true);
}

} // namespace extension
} // namespace engine
