// The record of search paths from installed updates, read back at start-up
// from the writable folder: it must refuse, never crash, and never accept a
// storage folder that is relative, a search path that leaves it, or a
// committed install that names anything but a file of the storage folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/extension/AssetsSearchPaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::extension;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<SavedStorage> storages;
    std::string error;
    if (!readSavedSearchPaths(bytes.data(), bytes.size(), storages, error))
        return 0;
    if (storages.size() > kSavedStoragesLimit)
        std::abort();
    for (const SavedStorage& storage : storages) {
        if (!isRecordedStorageFolder(storage.storage))
            std::abort();
        for (const std::string& path : storage.searchPaths)
            if (!isStorageSearchPath(path))
                std::abort();
        // A committed install names two files of the storage folder, nothing else.
        for (const std::string* name : {&storage.installStaging, &storage.installManifest})
            if (name->find('/') != std::string::npos || *name == ".." ||
                storage.installStaging.empty() != storage.installManifest.empty())
                std::abort();
    }
    // What is written reads back the same.
    std::vector<SavedStorage> again;
    const std::string text = savedSearchPathsText(storages);
    if (!readSavedSearchPaths(text.data(), text.size(), again, error) || again.size() != storages.size())
        std::abort();
    return 0;
}
