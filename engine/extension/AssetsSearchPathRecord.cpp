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

bool readRecordedStorage(const rapidjson::Value& entry, SavedStorage& out, std::string& error)
{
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
        out.searchPaths.push_back(std::move(text));
    }
    return true;
}

} // namespace

bool isRecordedStorageFolder(const std::string& path)
{
    return path.size() > 1 && path[0] == '/' && path.back() == '/' && isContainedPath(path.substr(1));
}

bool isStorageSearchPath(const std::string& path) { return path.empty() || isContainedPath(path); }

bool readSavedSearchPaths(const char* data, std::size_t size, std::vector<SavedStorage>& out, std::string& error)
{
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
        if (out.size() == kSavedStoragesLimit)
            break;
        SavedStorage storage;
        if (!readRecordedStorage(entry, storage, error)) {
            out.clear();
            return false;
        }
        out.push_back(std::move(storage));
    }
    return true;
}

std::string savedSearchPathsText(const std::vector<SavedStorage>& storages)
{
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
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace extension
} // namespace engine
