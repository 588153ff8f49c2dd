#pragma once

#include <string>

#include "engine/studio/EditorData.h"

namespace engine {
namespace studio {

// Reads an editor file through the file layer (JSON or our container, told
// by the magic). A missing, unreadable or oversized file, or one the reader
// refuses, logs one line and gives false.
bool loadEditorFile(const std::string& file, EditorDocument& out);
// The file's bytes, with the same checks and log lines.
bool readEditorFileBytes(const std::string& file, std::string& bytes);

// The folder part of a file name, with its trailing "/" ("" for none).
std::string editorFolderOf(const std::string& file);

} // namespace studio
} // namespace engine
