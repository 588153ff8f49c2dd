#pragma once

// The "actions" section of our widget files (docs/formats/editor.md): UI
// actions as plain data, and their loading into the UI action manager.

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
class Node;
namespace studio {

struct UIActionFrameRecord {
    int type = 0; // a FrameType
    int frame = 0;
    int easing = 0;
    std::vector<float> easingParams;
    float x = 0.0f, y = 0.0f;           // move
    float scaleX = 1.0f, scaleY = 1.0f; // scale
    float rotation = 0.0f;              // rotation
    int opacity = 255;                  // fade
    int color[3] = {255, 255, 255};     // tint
};

struct UIActionNodeRecord {
    int actionTag = 0;
    std::vector<UIActionFrameRecord> frames;
};

struct UIActionRecord {
    std::string name;
    bool loop = false;
    float unitTime = 0.1f;
    std::vector<UIActionNodeRecord> nodes;
};

// Reads an "actions" array; entries of the wrong kind are logged (label
// names the file) and left out. False only when the section is no array.
bool readUIActionSection(const rapidjson::Value& section, const std::string& label, std::vector<UIActionRecord>& out);

// Files the document's UI actions with the manager under the file's name,
// each driving the widgets with its action tags under root. A document
// without an "actions" section adds nothing.
void loadUIActions(const std::string& fileName, const rapidjson::Value& document, Node* root);

} // namespace studio
} // namespace engine
