/*
 * Keeps typed values by key in one dictionary, filled by the setters or from an attribute file.
 * Both parse and apply go through the setters, and the getters all read through find, so a missing
 * key is handled in one place.
 */
#include "engine/studio/ComAttribute.h"

#include "engine/base/Log.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/EditorFile.h"

namespace engine {
namespace studio {

ComAttribute* ComAttribute::create() {
    auto* component = new ComAttribute();
    component->init();
    component->autorelease();
    return component;
}

Ref* ComAttribute::createInstance() { return create(); }

bool ComAttribute::init() {
    setName("ComAttribute");
    return true;
}

// A setter replaces whatever the key held, type included: setInt("hp", 3) followed by
// setString("hp", "full") leaves a string.
void ComAttribute::setInt(const std::string& key, int value) { _dict[key] = Value(value); }
void ComAttribute::setFloat(const std::string& key, float value) { _dict[key] = Value(value); }
void ComAttribute::setBool(const std::string& key, bool value) { _dict[key] = Value(value); }
void ComAttribute::setString(const std::string& key, const std::string& value) { _dict[key] = Value(value); }

// Looks up without inserting, so asking for a missing key never adds one; null tells the getters
// to answer their default.
const Value* ComAttribute::find(const std::string& key) const {
    auto it = _dict.find(key);
    return it == _dict.end() ? nullptr : &it->second;
}

int ComAttribute::getInt(const std::string& key, int def) const {
    const Value* v = find(key);
    return v ? v->asInt() : def;
}

float ComAttribute::getFloat(const std::string& key, float def) const {
    const Value* v = find(key);
    return v ? v->asFloat() : def;
}

bool ComAttribute::getBool(const std::string& key, bool def) const {
    const Value* v = find(key);
    return v ? v->asBool() : def;
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const {
    const Value* v = find(key);
    return v ? v->asString() : def;
}

// Values are set in list order, so of two with the same key the later one stays. Only the field
// that matches the kind is read.
void ComAttribute::apply(const std::vector<EditorAttribute>& values) {
    for (const EditorAttribute& a : values) {
        switch (a.kind) {
            case EditorAttribute::Kind::Int:
                setInt(a.key, a.intValue);
                break;
            case EditorAttribute::Kind::Float:
                setFloat(a.key, a.floatValue);
                break;
            case EditorAttribute::Kind::Bool:
                setBool(a.key, a.boolValue);
                break;
            case EditorAttribute::Kind::String:
                setString(a.key, a.stringValue);
                break;
        }
    }
}

bool ComAttribute::parse(const std::string& jsonFile) {
    EditorDocument doc;
    // The document is read and its kind checked before anything is set, so a failed parse leaves
    // the present values as they were.
    if (!loadEditorFile(jsonFile, doc))
        return false;
    if (doc.kind != "attributes") {
        log("editor file \"%s\": kind \"%s\" is not an attribute file (offset 0)", jsonFile.c_str(), doc.kind.c_str());
        return false;
    }
    apply(doc.values);
    return true;
}

} // namespace studio
} // namespace engine
