/*
 * Loads a scene file into a document, has buildEditorTree create the nodes, and hooks into that
 * walk through build.place, where placeObject makes the components of an entry and decides which
 * node stands for it. The finished root is retained as the last scene, which getNodeByTag
 * searches. The attach mode is a member shared by createNodeWithSceneFile and placeObject, so it
 * must be set before the tree is built.
 */
#include "engine/studio/SceneReader.h"

#include <deque>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/studio/ComAttribute.h"
#include "engine/studio/ComAudio.h"
#include "engine/studio/ComRender.h"
#include "engine/studio/EditorBuilder.h"
#include "engine/studio/EditorFile.h"
#include "engine/studio/ObjectFactory.h"

namespace engine {
namespace studio {

namespace {

SceneReader* g_sceneReader = nullptr;

// Makes one component of an entry; null (logged) when its class makes none.
Component* makeComponent(const EditorComponent& c, const std::string& path, const EditorBuild& build) {
    Ref* object = ObjectFactory::getInstance()->createObject(c.cls);
    // A null object also casts to null, so this one test covers both unknown classes and objects
    // that are not components; the log tells them apart.
    auto* component = dynamic_cast<Component*>(object);
    if (!component) {
        log("editor file \"%s\": %s has %s component class \"%s\", skipped", build.label.c_str(), path.c_str(),
            object ? "a non-component" : "an unknown", c.cls.c_str());
        return nullptr;
    }
    // Values the file leaves out are not applied, so the component keeps its own defaults.
    if (c.name.set)
        component->setName(c.name.value);
    if (auto* attribute = dynamic_cast<ComAttribute*>(component)) {
        if (c.file.set)
            attribute->parse(c.file.value);
        // Applied after the file is parsed, so the entry's own values come second.
        attribute->apply(c.values);
    } else if (auto* audio = dynamic_cast<ComAudio*>(component)) {
        if (c.file.set)
            audio->setFile(c.file.value.c_str());
        if (c.loop.set)
            audio->setLoop(c.loop.value);
    } else if (auto* render = dynamic_cast<ComRender*>(component)) {
        if (c.node) {
            // The nested tree gets the same label and folder but no place callback, so its entries
            // do not pass through placeObject.
            EditorBuild inner;
            inner.label = build.label;
            inner.resourceDir = build.resourceDir;
            render->setNode(buildEditorTree(*c.node, inner));
        }
    }
    return component;
}

} // namespace

SceneReader* SceneReader::getInstance() {
    if (!g_sceneReader)
        g_sceneReader = new SceneReader();
    return g_sceneReader;
}

void SceneReader::destroyInstance() {
    delete g_sceneReader;
    g_sceneReader = nullptr;
}

// Drops the reference held on the last scene.
SceneReader::~SceneReader() { setLastScene(nullptr); }

const char* SceneReader::sceneReaderVersion() { return "1.0.0.0"; }

void SceneReader::setLastScene(Node* node) { assignRetained(_node, node); }

Node* SceneReader::placeObject(const EditorNode& entry, Node* made, const EditorBuild& build) {
    std::vector<Component*> components;
    ComRender* render = nullptr;
    for (std::size_t i = 0; i < entry.components.size(); ++i) {
        const std::string path = entry.path + ".components[" + std::to_string(i) + "]";
        Component* component = makeComponent(entry.components[i], path, build);
        if (!component)
            continue;
        auto* asRender = dynamic_cast<ComRender*>(component);
        // The first render component that has a node wins; one without a node cannot stand for the
        // object.
        if (asRender && !render && asRender->getNode())
            render = asRender;
        components.push_back(component);
    }
    Node* object = made;
    if (_attachComponentType == AttachComponentType::RENDER_NODE && render) {
        object = render->getNode();
        // The render node takes the place of made, so the entry's properties have to be applied to
        // it as well.
        applyEditorProperties(object, entry, build);
    }
    for (Component* component : components) {
        // This component's node has become the object, so adding it would attach the component to
        // its own node. Further render components are still added.
        if (object != made && component == render)
            continue;
        object->addComponent(component);
    }
    return object;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachComponentType type) {
    _attachComponentType = type;
    EditorDocument doc;
    if (!loadEditorFile(fileName, doc))
        return nullptr;
    if (doc.kind != "scene") {
        log("editor file \"%s\": kind \"%s\" is not a scene (offset 0)", fileName.c_str(), doc.kind.c_str());
        return nullptr;
    }
    EditorBuild build;
    build.label = fileName;
    build.resourceDir = editorFolderOf(fileName);
    // The callback refers to build itself, which works because build outlives the buildEditorTree
    // call.
    build.place = [this, &build](const EditorNode& entry, Node* made) { return placeObject(entry, made, build); };
    Node* scene = buildEditorTree(*doc.root, build);
    // The early returns above leave the previous scene in place; from here on it is replaced, even
    // by null.
    setLastScene(scene);
    return scene;
}

Node* SceneReader::getNodeByTag(int tag) {
    if (!_node)
        return nullptr;
    // Taking from the front and adding children at the back visits the tree level by level, so
    // among equal tags the node nearest the root is found.
    std::deque<Node*> work{_node};
    while (!work.empty()) {
        Node* node = work.front();
        work.pop_front();
        if (node->getTag() == tag)
            return node;
        for (Node* child : node->getChildren())
            work.push_back(child);
    }
    return nullptr;
}

} // namespace studio
} // namespace engine
