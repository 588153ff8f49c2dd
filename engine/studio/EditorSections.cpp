#include "engine/studio/EditorSections.h"

#include <rapidjson/error/en.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace studio {

namespace {
constexpr std::size_t kMaxSectionFileSize = 64u * 1024u * 1024u;
} // namespace

bool parseEditorJson(const std::string& bytes, const std::string& label, rapidjson::Document& doc) {
    if (bytes.size() > kMaxSectionFileSize) {
        log("%s: the file is larger than 64 MiB", label.c_str());
        return false;
    }
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(bytes.data(), bytes.size());
    if (doc.HasParseError()) {
        log("%s: JSON %s at offset %zu", label.c_str(), rapidjson::GetParseError_En(doc.GetParseError()),
            doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        log("%s: the file is not a JSON object", label.c_str());
        return false;
    }
    return true;
}

bool loadEditorJson(const std::string& file, rapidjson::Document& doc) {
    FileUtils* files = FileUtils::getInstance();
    if (file.empty() || !files->isFileExist(file)) {
        log("%s: no such file", file.c_str());
        return false;
    }
    return parseEditorJson(files->getStringFromFile(file), file, doc);
}

} // namespace studio
} // namespace engine
