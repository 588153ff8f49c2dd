#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

namespace studio {

struct EditorNode;
struct EditorBuild;

// Builds node trees with their components from scene files (kind "scene").
// Not reference counted: one process-wide reader.
class SceneReader {
public:
    enum class AttachComponentType {
        // Each object is a plain node carrying its components; a render
        // component's node is its child.
        EMPTY_NODE = 0,
        // An object with a render component is that component's node, which
        // carries the other components.
        RENDER_NODE = 1,
    };

    static SceneReader* getInstance();
    static void destroyInstance();
    static const char* sceneReaderVersion();
    ~SceneReader();

    // The scene's root, or null (logged) when the file cannot be read.
    Node* createNodeWithSceneFile(const std::string& fileName,
                                  AttachComponentType type = AttachComponentType::EMPTY_NODE);
    AttachComponentType getAttachComponentType() const { return _attachComponentType; }
    // The first node with the tag in the last scene built (breadth first, root included).
    Node* getNodeByTag(int tag);
    // Kept for the engine's callers; the reader itself never calls it.
    void setTarget(const std::function<void(Ref*, void*)>& selector) { _selector = selector; }

private:
    SceneReader() = default;
    Node* placeObject(const EditorNode& entry, Node* made, const EditorBuild& build);
    void setLastScene(Node* node);

    AttachComponentType _attachComponentType = AttachComponentType::EMPTY_NODE;
    // Retained: getNodeByTag must not reach a scene that is gone.
    Node* _node = nullptr;
    std::function<void(Ref*, void*)> _selector;
};

} // namespace studio
} // namespace engine
