#include "engine/extension/AssetsInstall.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/extension/ManifestReader.h"

namespace fs = std::filesystem;

namespace engine {
namespace extension {

namespace {

// One install finishes at a time in the process: a manager starting on a
// storage does not race the job that installs into it.
std::mutex& installFinishMutex() {
    static std::mutex mutex;
    return mutex;
}

// The names in the list of dropped files: relative paths, each ended by a NUL.
std::string droppedListText(const std::vector<std::string>& dropped) {
    std::string text;
    for (const std::string& path : dropped)
        text.append(path).push_back('\0');
    return text;
}

// A staged file: written whole and synced, or false. The staging folder is
// ours until the commit names it, so no temporary name is needed.
bool writeStagedFile(const std::string& path, const std::string& contents) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), out) == contents.size() && std::fflush(out) == 0 &&
              ::fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

// Everything written to the file system of that folder reaches the disk: the
// staged files before the commit names them, the moves before the record
// forgets the commit.
void syncFileSystemOf(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// The record no longer names that commit.
void forgetCommit(const std::string& recordPath, const SavedStorage& committed) {
    std::string error;
    changeSavedSearchPaths(
        recordPath,
        [&committed](std::vector<SavedStorage>& storages) {
            for (SavedStorage& entry : storages)
                if (entry.storage == committed.storage && entry.installStaging == committed.installStaging) {
                    entry.installStaging.clear();
                    entry.installManifest.clear();
                    return true;
                }
            return false;
        },
        error);
    if (!error.empty())
        log("assets install: %s", error.c_str());
}

// Moves the committed files in, removes the dropped ones, moves the manifest
// in, then the record forgets the commit and the staging folder goes. Each
// step may be done again after a kill: what already moved is not there.
bool finishInstall(const std::string& recordPath, const SavedStorage& committed, std::string& error) {
    const std::string staging = committed.storage + committed.installStaging;
    const std::string prefix = kAssetsStagingPrefix;
    std::error_code ec;
    if (committed.installStaging.compare(0, prefix.size(), prefix) != 0 || !fs::is_directory(staging, ec)) {
        // Nothing to finish: the commit is forgotten rather than tried at every start.
        error = "staging folder " + staging + " of a committed update is gone";
        if (!recordPath.empty())
            forgetCommit(recordPath, committed);
        return false;
    }
    if (!moveTreeInto(staging + "/files", committed.storage, error))
        return false;
    std::string dropped;
    const std::string droppedPath = staging + "/dropped";
    if (fs::exists(droppedPath, ec)) {
        if (!readWholeFile(droppedPath, dropped)) {
            error = "cannot read " + droppedPath;
            return false;
        }
        std::size_t start = 0;
        for (std::size_t end = dropped.find('\0'); end != std::string::npos;
             start = end + 1, end = dropped.find('\0', start)) {
            const std::string path = dropped.substr(start, end - start);
            if (isContainedPath(path))
                fs::remove(fs::path(committed.storage) / path, ec);
        }
        fs::remove(droppedPath, ec);
    }
    const std::string manifest = staging + "/manifest";
    if (fs::exists(manifest, ec)) {
        fs::rename(manifest, committed.storage + committed.installManifest, ec);
        if (ec) {
            error = "cannot move the manifest into " + committed.storage + ": " + ec.message();
            return false;
        }
    }
    syncFileSystemOf(committed.storage);
    if (!recordPath.empty())
        forgetCommit(recordPath, committed);
    removeTree(staging);
    return true;
}

} // namespace

bool installStagedUpdate(const StagedUpdate& update, const std::string& recordPath, std::vector<std::string>& folders,
                         std::string& error) {
    const std::string staging = update.storage + update.staging;
    if (!writeStagedFile(staging + "/manifest", update.manifestText) ||
        !writeStagedFile(staging + "/dropped", droppedListText(update.dropped))) {
        error = "cannot write into " + staging;
        return false;
    }
    syncFileSystemOf(staging);
    SavedStorage committed{update.storage, {}, update.staging, update.manifestName};
    // Folders that the update brings exist only in the staging folder yet.
    SavedStorage named{update.storage, update.searchPaths, "", ""};
    folders = existingStorageFolders(named, staging + "/files/", committed.searchPaths);
    std::lock_guard<std::mutex> lock(installFinishMutex());
    std::string record = recordPath;
    if (!isRecordedStorageFolder(update.storage)) {
        // No record can name it: its files move in at once, as they are.
        log("search paths of updates: storage folder %s is not absolute: not recorded", update.storage.c_str());
        record.clear();
    } else if (!changeSavedSearchPaths(
                   record,
                   [&committed](std::vector<SavedStorage>& storages) {
                       std::vector<SavedStorage> kept{committed};
                       for (SavedStorage& other : storages)
                           if (other.storage != committed.storage && kept.size() < kSavedStoragesLimit)
                               kept.push_back(std::move(other));
                       storages.swap(kept);
                       return true;
                   },
                   error)) {
        return false;
    }
    std::string unfinished;
    if (!finishInstall(record, committed, unfinished))
        log("assets install: %s: %s (done again at the next start)", update.storage.c_str(), unfinished.c_str());
    return true;
}

std::string finishCommittedInstalls(const std::string& recordPath, const std::string& storage) {
    std::lock_guard<std::mutex> lock(installFinishMutex());
    std::string unfinished;
    for (const SavedStorage& entry : loadSavedSearchPaths(recordPath)) {
        if (entry.installStaging.empty() || (!storage.empty() && entry.storage != storage))
            continue;
        std::string error;
        if (!finishInstall(recordPath, entry, error)) {
            log("assets install: %s: %s", entry.storage.c_str(), error.c_str());
            std::error_code ec;
            if (std::filesystem::is_directory(entry.storage + entry.installStaging, ec))
                unfinished = entry.storage + entry.installStaging;
        }
    }
    return unfinished;
}

std::string committedStagingFolder(const std::string& recordPath, const std::string& storage) {
    for (const SavedStorage& entry : loadSavedSearchPaths(recordPath))
        if (entry.storage == storage && !entry.installStaging.empty())
            return entry.storage + entry.installStaging;
    return std::string();
}

} // namespace extension
} // namespace engine
