/*
 * Turns editor files, or such content held in memory, into node trees. Every path ends in
 * loadNode, which parses the bytes, checks the kind, settles the resource folder, has
 * buildEditorTree make the nodes and last wires widget callbacks to the root. One lazily made
 * instance serves the static calls. Its JSON path carries over from one load to the next, so the
 * order of loads can decide where resources are found.
 */
#include "engine/studio/CSLoader.h"

#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/studio/EditorBuilder.h"
#include "engine/studio/EditorFile.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/studio/timeline/ActionTimelineCache.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

CSLoader* g_csLoader = nullptr;

// Widgets of the tree that name a callback get it from the root, when the
// root hands callbacks out.
void bindTreeCallbacks(CSLoader* loader, Node* root) {
    // The root decides for the whole tree: without the protocol bindCallback would refuse each
    // widget, so the walk is skipped.
    if (!dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(root))
        return;
    // The root is on the work list too, so a root widget can name a callback that it hands out
    // itself.
    std::vector<Node*> work{root};
    while (!work.empty()) {
        Node* node = work.back();
        work.pop_back();
        if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
            if (!widget->getCallbackName().empty())
                loader->bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, root);
        }
        for (Node* child : node->getChildren())
            work.push_back(child);
    }
}

} // namespace

CSLoader* CSLoader::getInstance() {
    if (!g_csLoader)
        g_csLoader = new CSLoader();
    return g_csLoader;
}

void CSLoader::destroyInstance() {
    // The next getInstance() starts over, with an empty JSON path and recording on again.
    delete g_csLoader;
    g_csLoader = nullptr;
}

void CSLoader::init() {}

void CSLoader::purge() {}

Node* CSLoader::createNode(const std::string& filename) { return getInstance()->loadNodeWithFile(filename); }

Node* CSLoader::createNode(const std::string& filename, const nodeLoadCallback& callback) {
    std::string bytes;
    if (!studio::readEditorFileBytes(filename, bytes))
        return nullptr;
    return getInstance()->loadNode(filename, bytes, true, callback);
}

studio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    return studio::timeline::ActionTimelineCache::createAction(filename);
}

Node* CSLoader::createNodeFromJson(const std::string& filename) { return loadNodeWithFile(filename); }

Node* CSLoader::createNodeWithFlatBuffersFile(const std::string& filename) { return loadNodeWithFile(filename); }

Node* CSLoader::createNodeWithFlatBuffersForSimulator(const std::string& filename) {
    return loadNodeWithFile(filename);
}

Node* CSLoader::loadNodeWithFile(const std::string& fileName) {
    std::string bytes;
    if (!studio::readEditorFileBytes(fileName, bytes))
        return nullptr;
    return loadNode(fileName, bytes, true, nodeLoadCallback());
}

Node* CSLoader::loadNodeWithContent(const std::string& content) {
    // The label only serves messages here; passing false keeps a folder from being derived from
    // it, so the present JSON path stays in use.
    return loadNode("(content)", content, false, nodeLoadCallback());
}

Node* CSLoader::loadNode(const std::string& label, const std::string& bytes, bool fromFile,
                         const nodeLoadCallback& callback) {
    studio::EditorDocument doc;
    if (!studio::readEditorBytes(bytes, label, doc))
        return nullptr;
    if (doc.kind != "node" && doc.kind != "widget") {
        log("editor file \"%s\": kind \"%s\" holds no node tree (offset 0)", label.c_str(), doc.kind.c_str());
        return nullptr;
    }
    // Must come before the build, so the file's resources are looked up in its own folder. With
    // recording on, this replaces a path given to setJsonPath.
    if (fromFile && _recordJsonPath)
        _jsonPath = studio::editorFolderOf(label);
    studio::EditorBuild build;
    build.label = label;
    build.resourceDir = _jsonPath;
    // The builder joins folder and name as they stand: "ui" has to become "ui/" to give
    // "ui/a.png".
    if (!build.resourceDir.empty() && build.resourceDir.back() != '/')
        build.resourceDir += '/';
    // Runs when a node has its own properties but no parent or children yet. Returning the same
    // node keeps it as the entry's place in the tree.
    if (callback)
        build.place = [&callback](const studio::EditorNode&, Node* made) {
            callback(made);
            return made;
        };
    Node* root = studio::buildEditorTree(*doc.root, build);
    if (root)
        bindTreeCallbacks(this, root);
    return root;
}

bool CSLoader::bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* sender,
                            Node* handler) {
    auto* handlerProtocol = dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(handler);
    if (!sender || !handlerProtocol)
        return false;
    // The type is compared exactly, so "click" or an empty type falls through to the log line and
    // answers false.
    if (callbackType == "Click") {
        if (auto callback = handlerProtocol->onLocateClickCallback(callbackName)) {
            sender->addClickEventListener(callback);
            return true;
        }
    } else if (callbackType == "Touch") {
        if (auto callback = handlerProtocol->onLocateTouchCallback(callbackName)) {
            sender->addTouchEventListener(callback);
            return true;
        }
    }
    log("CSLoader::bindCallback: no %s callback \"%s\" for the widget", callbackType.c_str(), callbackName.c_str());
    return false;
}

} // namespace engine
