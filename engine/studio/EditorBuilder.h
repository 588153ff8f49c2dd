#pragma once

#include <functional>
#include <string>

#include "engine/studio/EditorData.h"

namespace engine {

class Node;

namespace studio {

// How one tree is built from an editor file.
struct EditorBuild {
    std::string label;       // the file, for log lines
    std::string resourceDir; // resources are looked up here first
    // Called for each entry's node once its own properties are set; answers
    // the node that stands for the entry (its children go under it). Unset:
    // the node made.
    std::function<Node*(const EditorNode& entry, Node* made)> place;
};

// Builds the tree of entry with the object factory: each entry's class is
// made by name; an entry of unknown class (or one that makes no node) is
// logged and skipped with its children. Answers the root (autoreleased), or
// null when the root itself could not be made.
Node* buildEditorTree(const EditorNode& entry, const EditorBuild& build);

// Sets an entry's common and class properties on its node.
void applyEditorProperties(Node* node, const EditorNode& entry, const EditorBuild& build);

} // namespace studio
} // namespace engine
