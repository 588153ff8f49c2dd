/*
 * Turns an editor file into a widget tree and keeps a table of per-class callbacks for custom
 * properties. Loading runs in a fixed order: the file is read into plain data, its kind is
 * checked, the node tree is built, and the UI actions are loaded against the finished root. One
 * shared instance is made on first use and is reference counted, so it can be dropped while a load
 * is running.
 */
#include "engine/studio/GUIReader.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/studio/EditorBuilder.h"
#include "engine/studio/EditorFile.h"
#include "engine/studio/action/UIActionReader.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace studio {

namespace {
GUIReader* g_guiReader = nullptr;
}

GUIReader* GUIReader::getInstance() {
    if (!g_guiReader)
        g_guiReader = new GUIReader();
    return g_guiReader;
}

void GUIReader::destroyInstance() {
    GUIReader* reader = g_guiReader;
    // The global is cleared before the release, so a getInstance call made while the old reader
    // goes away creates a new one.
    g_guiReader = nullptr;
    if (reader)
        reader->release();
}

GUIReader::~GUIReader() {
    // The test keeps a reader that was already replaced from clearing the pointer to its
    // successor.
    if (g_guiReader == this)
        g_guiReader = nullptr;
}

int GUIReader::getVersionInteger(const char* version) {
    if (!version || !*version)
        return 0;
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    const char* p = version;
    while (true) {
        if (count == 4 || !std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
        int value = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + (*p++ - '0');
            if (++digits > 2)
                return 0;
        }
        parts[count++] = value;
        if (*p == '\0')
            break;
        if (*p++ != '.')
            return 0;
    }
    return parts[0] * 1000000 + parts[1] * 10000 + parts[2] * 100 + parts[3];
}

ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName) { return widgetFromFile(fileName); }

ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName) { return widgetFromFile(fileName); }

ui::Widget* GUIReader::widgetFromFile(const char* fileName) {
    const std::string file = fileName ? fileName : "";
    EditorDocument doc;
    if (!loadEditorFile(file, doc))
        return nullptr;
    // These two kinds guarantee that doc.root is set, since the reader refuses them without a root
    // object.
    if (doc.kind != "widget" && doc.kind != "node") {
        log("editor file \"%s\": kind \"%s\" holds no widget tree (offset 0)", file.c_str(), doc.kind.c_str());
        return nullptr;
    }
    _filePath = editorFolderOf(file);
    // The reader may be replaced by a script while the tree is built.
    retain();
    EditorBuild build;
    build.label = file;
    build.resourceDir = _filePath;
    Node* root = buildEditorTree(*doc.root, build);
    // After this the reader may be gone, so the steps below use locals and no members.
    release();
    auto* widget = dynamic_cast<ui::Widget*>(root);
    if (root && !widget)
        log("editor file \"%s\": the root \"%s\" is not a widget (offset 0)", file.c_str(), doc.root->cls.c_str());
    if (widget && doc.json)
        loadUIActions(file, *doc.json, widget);
    return widget;
}

void GUIReader::registerTypeAndCallBack(const std::string& className, Ref* parseObject, ParseCallback callback) {
    _parsers[className] = Parser{parseObject, std::move(callback)};
}

void GUIReader::unregisterTypeAndCallBack(const std::string& className, Ref* parseObject) {
    auto it = _parsers.find(className);
    // The object must match too, so an owner whose parser was replaced cannot remove the newer
    // one.
    if (it != _parsers.end() && it->second.object == parseObject)
        _parsers.erase(it);
}

Ref* GUIReader::getParseObject(const std::string& className) const {
    auto it = _parsers.find(className);
    return it == _parsers.end() ? nullptr : it->second.object;
}

void GUIReader::parseCustomProperties(const std::string& className, ui::Widget* widget,
                                      const rapidjson::Value* customProperties) const {
    auto it = _parsers.find(className);
    if (it == _parsers.end() || !it->second.callback || !widget)
        return;
    // A default Value is JSON null, so the callback gets a valid reference even without custom
    // properties.
    static const rapidjson::Value none;
    // A copy: the callback may run a script that registers or removes parsers.
    ParseCallback callback = it->second.callback;
    callback(className, widget, customProperties ? *customProperties : none);
}

} // namespace studio
} // namespace engine
