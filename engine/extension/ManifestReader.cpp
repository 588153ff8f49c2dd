/*
 * Turns manifest bytes into ManifestData, stopping at the first fault with a reason in error.
 * readManifest has parseManifestObject check the size and the JSON, then copies the text fields,
 * the search paths and the assets. Absent text fields pass as empty strings, and the later checks
 * on content decide whether that is acceptable. isContainedPath is the one rule for both search
 * paths and asset paths. compareVersions stands apart and works on plain strings.
 */
#include "engine/extension/ManifestReader.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <rapidjson/document.h>
#include "engine/base/JsonText.h"

namespace engine {
namespace extension {

namespace {

// An absent key counts as success and leaves out untouched; only a value of another type is an
// error. Callers that need the field must check for it themselves.
bool manifestTextField(const rapidjson::Value& object, const char* key, std::string& out, std::string& error) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return true;
    if (!found->value.IsString()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    // Copied by length, so a NUL inside the JSON string is kept and isContainedPath can see it.
    out.assign(found->value.GetString(), found->value.GetStringLength());
    return true;
}

// Lower-cases the digest in place, so digests that differ only in case become equal text. A
// missing "md5" arrives here empty and fails the length test.
bool manifestDigest(std::string& text) {
    if (text.size() != 32)
        return false;
    for (char& c : text) {
        // The cast is needed because the ctype functions are undefined for negative char values
        // other than EOF.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return true;
}

bool manifestAssets(const rapidjson::Value& list, std::vector<ManifestAsset>& out, std::string& error) {
    if (!list.IsArray()) {
        error = "\"assets\" is not an array";
        return false;
    }
    std::set<std::string> seen;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& entry = list[i];
        // The index in messages counts from 0, as in the JSON array.
        const std::string place = "asset " + std::to_string(i) + ": ";
        if (!entry.IsObject()) {
            error = place + "not an object";
            return false;
        }
        ManifestAsset asset;
        std::string fieldError;
        if (!manifestTextField(entry, "path", asset.path, fieldError) ||
            !manifestTextField(entry, "md5", asset.md5, fieldError)) {
            error = place + fieldError;
            return false;
        }
        // Also catches a missing "path", which is still empty. isContainedPath refuses that first,
        // so back() is not called on an empty string. A trailing separator would name a folder,
        // not a file.
        if (!isContainedPath(asset.path) || asset.path.back() == '/' || asset.path.back() == '\\') {
            error = place + "path \"" + asset.path + "\" is not a file inside the storage folder";
            return false;
        }
        if (!manifestDigest(asset.md5)) {
            error = place + "\"md5\" is not 32 hex digits";
            return false;
        }
        auto zipped = entry.FindMember("zipped");
        if (zipped != entry.MemberEnd()) {
            if (!zipped->value.IsBool()) {
                error = place + "\"zipped\" is not a boolean";
                return false;
            }
            asset.zipped = zipped->value.GetBool();
        }
        auto size = entry.FindMember("size");
        if (size != entry.MemberEnd()) {
            // Refuses negative numbers, fractions and numbers in quotes. The sized flag tells a
            // stated size of 0 from no size at all.
            if (!size->value.IsUint64()) {
                error = place + "\"size\" is not a whole number of bytes";
                return false;
            }
            asset.size = size->value.GetUint64();
            asset.sized = true;
        }
        // The set takes a copy of the path, so the asset can still be moved into the list below.
        if (!seen.insert(asset.path).second) {
            error = place + "path \"" + asset.path + "\" is listed twice";
            return false;
        }
        out.push_back(std::move(asset));
    }
    return true;
}

} // namespace

bool readManifest(const char* data, std::size_t size, ManifestData& out, std::string& error) {
    // Clears what an earlier read left, so optional fields absent from this manifest do not keep
    // old values.
    out = ManifestData();
    rapidjson::Document document;
    if (!parseManifestObject(data, size, kManifestSizeLimit, document, error))
        return false;
    // Asked for separately because manifestTextField accepts a missing key. "version" is the only
    // required one, and its text may be empty.
    if (!document.HasMember("version")) {
        error = "no \"version\"";
        return false;
    }
    if (!manifestTextField(document, "version", out.version, error) ||
        !manifestTextField(document, "packageUrl", out.packageUrl, error) ||
        !manifestTextField(document, "manifestUrl", out.manifestUrl, error) ||
        !manifestTextField(document, "versionUrl", out.versionUrl, error))
        return false;
    auto paths = document.FindMember("searchPaths");
    if (paths != document.MemberEnd()) {
        if (!paths->value.IsArray()) {
            error = "\"searchPaths\" is not an array";
            return false;
        }
        for (const auto& path : paths->value.GetArray()) {
            if (!path.IsString()) {
                error = "\"searchPaths\" holds a value that is not a string";
                return false;
            }
            std::string text(path.GetString(), path.GetStringLength());
            // Search paths are folders of the storage: one that leads out refuses the manifest.
            if (!text.empty() && !isContainedPath(text)) {
                error = "search path \"" + text + "\" leaves the storage folder";
                return false;
            }
            out.searchPaths.push_back(std::move(text));
        }
    }
    auto assets = document.FindMember("assets");
    if (assets != document.MemberEnd()) {
        if (!manifestAssets(assets->value, out.assets, error))
            return false;
        // Set for an empty array too: it records that the key was there, not that there are
        // assets.
        out.hasAssets = true;
    }
    return true;
}

bool parseManifestObject(const char* data, std::size_t size, std::size_t limit, rapidjson::Document& document,
                         std::string& error) {
    // Checked before parsing, so oversized input costs no parsing work. Exactly limit bytes are
    // still accepted.
    if (size > limit) {
        error = "larger than the size limit (" + std::to_string(limit) + " bytes)";
        return false;
    }
    JsonTextError jsonError;
    if (!parseJsonText(document, data, size, jsonError)) {
        error = "JSON error at byte " + std::to_string(jsonError.offset) + ": " + jsonError.reason;
        return false;
    }
    if (!document.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

bool isContainedPath(const std::string& path) {
    // NUL is refused because C file calls would end the path there and use a different one from
    // the path checked here.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Walks the parts between separators. "a..b/c" passes, since only a whole part equal to ".."
    // counts, while "a/b/../c" is refused even though it would end up inside.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

int compareVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // A version that runs out first is the smaller one: "1" sorts before "1.0". Both running
        // out together ends the loop as equal.
        if (i >= a.size())
            return -1;
        if (j >= b.size())
            return 1;
        std::size_t endA = a.find('.', i), endB = b.find('.', j);
        if (endA == std::string::npos)
            endA = a.size();
        if (endB == std::string::npos)
            endB = b.size();
        std::string partA = a.substr(i, endA - i), partB = b.substr(j, endB - j);
        auto digits = [](const std::string& text) {
            // An empty part, as in "1..2", is not a number and is compared as text.
            if (text.empty())
                return false;
            for (char c : text)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return false;
            return true;
        };
        if (digits(partA) && digits(partB)) {
            // Without leading zeros the longer number is the larger, so no conversion is needed
            // and long parts cannot overflow. "10" against "9" is settled by length, "007" equals
            // "7", and "000" becomes empty, below any other number.
            partA.erase(0, std::min(partA.find_first_not_of('0'), partA.size()));
            partB.erase(0, std::min(partB.find_first_not_of('0'), partB.size()));
            if (partA.size() != partB.size())
                return partA.size() < partB.size() ? -1 : 1;
        }
        // For numbers of equal length, text order is number order. If either part is not all
        // digits, both are compared as text, so "10" sorts before "1a".
        if (int order = partA.compare(partB))
            return order < 0 ? -1 : 1;
        // Steps over the dot. After the last part this lands one past the size, which is why the
        // checks above use >= and not equality.
        i = endA + 1;
        j = endB + 1;
    }
    return 0;
}

} // namespace extension
} // namespace engine
