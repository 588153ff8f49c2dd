// The record of search paths that installed updates brought: reading it
// back (bounded, every path checked) and writing it.
#include "engine/extension/AssetsSearchPaths.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/extension/ManifestReader.h"

namespace engine {
namespace extension {

namespace {

// One name in the storage folder: no "/", not "." or "..".
bool isNameInStorageFolder(const std::string& name) {
    // Both kinds of slash are refused, so the name cannot reach into another folder: "tmp" passes,
    // while "a/b", "..\x" and ".." do not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// The optional commit of an update not yet moved in whole.
bool readRecordedInstall(const rapidjson::Value& entry, SavedStorage& out, std::string& error) {
    // Most fields are required, but a missing "install" is a success: installStaging and
    // installManifest stay empty, and an empty installStaging is how later code sees that no
    // install is pending.
    auto install = entry.FindMember("install");
    if (install == entry.MemberEnd())
        return true;
    const rapidjson::Value& value = install->value;
    const char* const lacks = "an \"install\" lacks \"staging\" or \"manifest\"";
    // RapidJSON's FindMember needs an object, so the type is tested before the members are looked
    // up.
    if (!value.IsObject()) {
        error = lacks;
        return false;
    }
    auto staging = value.FindMember("staging");
    auto manifest = value.FindMember("manifest");
    if (staging == value.MemberEnd() || !staging->value.IsString() || manifest == value.MemberEnd() ||
        !manifest->value.IsString()) {
        error = lacks;
        return false;
    }
    // The length is passed along because a JSON string may hold a NUL character; copying up to the
    // first NUL would let the check below see less than the record says.
    out.installStaging.assign(staging->value.GetString(), staging->value.GetStringLength());
    out.installManifest.assign(manifest->value.GetString(), manifest->value.GetStringLength());
    // Empty names fail here too, so an entry that was read has either both install names or
    // neither.
    if (!isNameInStorageFolder(out.installStaging) || !isNameInStorageFolder(out.installManifest)) {
        error = "the install of " + out.storage + " names " + out.installStaging + " and " + out.installManifest;
        return false;
    }
    return true;
}

// Fills `out` as it goes, so after a false return it may be half filled and the caller has to drop
// it. The "install" part is read last because its error message names out.storage.
bool readRecordedStorage(const rapidjson::Value& entry, SavedStorage& out, std::string& error) {
    if (!entry.IsObject()) {
        error = "an entry is not an object";
        return false;
    }
    auto storage = entry.FindMember("storage");
    auto paths = entry.FindMember("searchPaths");
    if (storage == entry.MemberEnd() || !storage->value.IsString() || paths == entry.MemberEnd() ||
        !paths->value.IsArray()) {
        error = "an entry lacks \"storage\" or \"searchPaths\"";
        return false;
    }
    out.storage.assign(storage->value.GetString(), storage->value.GetStringLength());
    // Tested before any search path is read, since those paths are relative to this folder and
    // mean nothing without it.
    if (!isRecordedStorageFolder(out.storage)) {
        error = "storage folder " + out.storage + " is not absolute, or holds a \"..\"";
        return false;
    }
    for (const auto& path : paths->value.GetArray()) {
        if (!path.IsString()) {
            error = "a search path is not a string";
            return false;
        }
        std::string text(path.GetString(), path.GetStringLength());
        if (!isStorageSearchPath(text)) {
            error = "search path " + text + " leaves " + out.storage;
            return false;
        }
        // Order and repeats are kept as recorded. existingStorageFolders later skips the repeats
        // and applies the cap on folders.
        out.searchPaths.push_back(std::move(text));
    }
    return readRecordedInstall(entry, out, error);
}

} // namespace

bool isRecordedStorageFolder(const std::string& path) {
    // The size test comes first because path[0] and back() need a non-empty string, and it also
    // refuses "/" alone. For "/data/game/" the leading slash is cut off and "data/game/" goes to
    // isContainedPath, which judges relative paths.
    return path.size() > 1 && path[0] == '/' && path.back() == '/' && isContainedPath(path.substr(1));
}

bool isStorageSearchPath(const std::string& path) { return path.empty() || isContainedPath(path); }

// All or nothing: `out` is emptied at the start and again at a bad entry, so a false return never
// leaves part of a record behind.
bool readSavedSearchPaths(const char* data, std::size_t size, std::vector<SavedStorage>& out, std::string& error) {
    out.clear();
    rapidjson::Document document;
    if (!parseManifestObject(data, size, kSavedSearchPathsSizeLimit, document, error))
        return false;
    auto storages = document.FindMember("storages");
    if (storages == document.MemberEnd() || !storages->value.IsArray()) {
        error = "no \"storages\" array";
        return false;
    }
    for (const auto& entry : storages->value.GetArray()) {
        // Reaching the cap is not an error. With 70 entries the first 64 are kept and the other 6
        // are not even checked, so a malformed one among them does not refuse the record. Entries
        // stand with the most recent first, so the oldest are dropped.
        if (out.size() == kSavedStoragesLimit)
            break;
        // A new object for each entry, so install names from one entry cannot carry over to the
        // next one that has none.
        SavedStorage storage;
        if (!readRecordedStorage(entry, storage, error)) {
            out.clear();
            return false;
        }
        out.push_back(std::move(storage));
    }
    return true;
}

// Writes the shape that readSavedSearchPaths accepts, for example
// {"storages":[{"storage":"/d/","searchPaths":["","hd"]}]}. Member names here and in the readers
// must change together.
std::string savedSearchPathsText(const std::vector<SavedStorage>& storages) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("storages");
    writer.StartArray();
    for (const SavedStorage& storage : storages) {
        writer.StartObject();
        writer.Key("storage");
        writer.String(storage.storage.c_str(), static_cast<rapidjson::SizeType>(storage.storage.size()));
        writer.Key("searchPaths");
        writer.StartArray();
        for (const std::string& path : storage.searchPaths)
            writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
        writer.EndArray();
        // installStaging alone decides. Writing an empty "staging" instead of leaving "install"
        // out would make the next read refuse the whole record.
        if (!storage.installStaging.empty()) {
            writer.Key("install");
            writer.StartObject();
            writer.Key("staging");
            writer.String(storage.installStaging.c_str(),
                          static_cast<rapidjson::SizeType>(storage.installStaging.size()));
            writer.Key("manifest");
            writer.String(storage.installManifest.c_str(),
                          static_cast<rapidjson::SizeType>(storage.installManifest.size()));
            writer.EndObject();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace extension
} // namespace engine
