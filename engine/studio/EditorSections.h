#pragma once

// Reading our editor files' JSON for the sections read apart from the node
// tree (armatures, timelines, UI actions).

#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace studio {

// File bytes (JSON text or our container) to a JSON document; logs one line
// naming label and gives false on any fault.
bool parseEditorJson(const std::string& bytes, const std::string& label, rapidjson::Document& doc);
// The same for a file read through the file layer.
bool loadEditorJson(const std::string& file, rapidjson::Document& doc);

} // namespace studio
} // namespace engine
