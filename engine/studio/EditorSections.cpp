#include "engine/studio/EditorSections.h"

#include "engine/studio/EditorData.h"
#include "engine/studio/EditorFile.h"

namespace engine {
namespace studio {

// parseEditorJson is the editor reader's (EditorReader.cpp): JSON or our
// container, size and nesting capped.

bool loadEditorJson(const std::string& file, rapidjson::Document& doc) {
    std::string bytes;
    return readEditorFileBytes(file, bytes) && parseEditorJson(bytes, file, doc);
}

} // namespace studio
} // namespace engine
