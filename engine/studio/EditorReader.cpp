// Reads our editor format (docs/formats/editor.md) into plain data. The JSON
// is parsed iteratively, its nesting is capped before anything walks it, and
// the node tree is walked with a work list, so no input can exhaust the
// stack. Every value's kind is checked before it is read.

#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/studio/EditorData.h"

namespace engine {
namespace studio {

namespace {

using JsonValue = rapidjson::Value;

// One reading pass over one file: the label and the warnings it logs.
class EditorJsonReader {
public:
    explicit EditorJsonReader(const std::string& label) : _label(label) {}

    void refuse(const std::string& why, std::size_t offset) const {
        log("editor file \"%s\": %s (offset %zu)", _label.c_str(), why.c_str(), offset);
    }
    void wrongKind(const std::string& path, const char* key, const char* expected) const {
        log("editor file \"%s\": %s.%s is not %s, ignored", _label.c_str(), path.c_str(), key, expected);
    }
    void skipped(const std::string& path, const std::string& why) const {
        log("editor file \"%s\": %s %s, skipped", _label.c_str(), path.c_str(), why.c_str());
    }

    // Readers of one optional member: absent leaves the field unset; a value
    // of the wrong kind is logged and ignored.
    void string(const JsonValue& o, const char* key, const std::string& path, Maybe<std::string>& out) const {
        // The explicit length keeps text after an embedded zero character, which a C string copy
        // would cut off.
        if (const JsonValue* v = find(o, key)) {
            if (v->IsString())
                out.assign(std::string(v->GetString(), v->GetStringLength()));
            else
                wrongKind(path, key, "a string");
        }
    }
    void boolean(const JsonValue& o, const char* key, const std::string& path, Maybe<bool>& out) const {
        if (const JsonValue* v = find(o, key)) {
            if (v->IsBool())
                out.assign(v->GetBool());
            else
                wrongKind(path, key, "a boolean");
        }
    }
    void number(const JsonValue& o, const char* key, const std::string& path, Maybe<float>& out) const {
        if (const JsonValue* v = find(o, key)) {
            if (isFiniteNumber(*v))
                out.assign(static_cast<float>(v->GetDouble()));
            else
                wrongKind(path, key, "a finite number");
        }
    }
    // Both bounds are inclusive. A number outside them is treated like a wrong kind and not
    // clamped: 300 for an opacity limited to 0..255 leaves the field unset. IsInt also rejects
    // fractions and values beyond 32 bits, so GetInt is reached only for values it can return.
    void integer(const JsonValue& o, const char* key, const std::string& path, Maybe<int>& out, int lo, int hi) const {
        if (const JsonValue* v = find(o, key)) {
            if (v->IsInt() && v->GetInt() >= lo && v->GetInt() <= hi)
                out.assign(v->GetInt());
            else
                wrongKind(path, key, ("an integer from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
        }
    }
    void pair(const JsonValue& o, const char* key, const std::string& path, Maybe<std::array<float, 2>>& out) const {
        if (const JsonValue* v = find(o, key)) {
            // The size is tested before the elements are indexed, and one bad element rejects the
            // pair, so a position is never half read.
            if (v->IsArray() && v->Size() == 2 && isFiniteNumber((*v)[0]) && isFiniteNumber((*v)[1]))
                out.assign({static_cast<float>((*v)[0].GetDouble()), static_cast<float>((*v)[1].GetDouble())});
            else
                wrongKind(path, key, "an array of two finite numbers");
        }
    }
    void rgb(const JsonValue& o, const char* key, const std::string& path, Maybe<std::array<uint8_t, 3>>& out) const {
        if (const JsonValue* v = find(o, key)) {
            bool ok = v->IsArray() && v->Size() == 3;
            // The loop stops at the first bad channel, and ok starts false unless the value is a
            // three-element array, so no missing element is touched. The range test comes before
            // the casts below, where 256 would wrap to 0.
            for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
                ok = (*v)[i].IsInt() && (*v)[i].GetInt() >= 0 && (*v)[i].GetInt() <= 255;
            if (ok)
                out.assign({static_cast<uint8_t>((*v)[0].GetInt()), static_cast<uint8_t>((*v)[1].GetInt()),
                            static_cast<uint8_t>((*v)[2].GetInt())});
            else
                wrongKind(path, key, "an array of three integers from 0 to 255");
        }
    }

    // Needs o to be an object, which callers check first. The result points into the parsed JSON
    // and is valid as long as that JSON is. Null means the key is absent; a key holding JSON null
    // still gives a pointer.
    static const JsonValue* find(const JsonValue& o, const char* key) {
        auto it = o.FindMember(key);
        return it == o.MemberEnd() ? nullptr : &it->value;
    }

    // A typed attribute from a JSON value; false (logged) for other kinds.
    bool attribute(const std::string& key, const JsonValue& v, const std::string& path, EditorAttribute& out) const {
        out.key = key;
        // Integers are tested before general numbers because they would pass that test as well. So
        // 5 is stored as Int, while 5.0 and 3000000000, which is too big for a 32-bit int, are
        // stored as Float.
        if (v.IsBool()) {
            out.kind = EditorAttribute::Kind::Bool;
            out.boolValue = v.GetBool();
        } else if (v.IsInt()) {
            out.kind = EditorAttribute::Kind::Int;
            out.intValue = v.GetInt();
        } else if (isFiniteNumber(v)) {
            out.kind = EditorAttribute::Kind::Float;
            out.floatValue = static_cast<float>(v.GetDouble());
        } else if (v.IsString()) {
            out.kind = EditorAttribute::Kind::String;
            out.stringValue.assign(v.GetString(), v.GetStringLength());
        } else {
            wrongKind(path, key.c_str(), "a boolean, number or string");
            return false;
        }
        return true;
    }

    // Appends to out in file order without merging repeated keys. An entry of an unusable kind is
    // logged by attribute and left out, while the others are kept.
    void attributes(const JsonValue& values, const std::string& path, std::vector<EditorAttribute>& out) const {
        for (auto it = values.MemberBegin(); it != values.MemberEnd(); ++it) {
            EditorAttribute a;
            if (attribute(std::string(it->name.GetString(), it->name.GetStringLength()), it->value, path, a))
                out.push_back(std::move(a));
        }
    }

    // Callers cast the number to float, whose largest value is about 3.4e38. The limit of 3.0e38
    // keeps that cast in range: 1e39 is finite as a double but is refused here.
    static bool isFiniteNumber(const JsonValue& v) {
        return v.IsNumber() && std::isfinite(v.GetDouble()) && std::fabs(v.GetDouble()) <= 3.0e38;
    }

private:
    // Held by reference, so the label string must outlive the reader, as it does for the local
    // readers made in the functions below.
    const std::string& _label;
};

// A JSON object still to be read and the node to fill from it. Both pointers are borrowed: the
// JSON belongs to the document, the node to its parent or, for the top one, to readEditorTree.
struct PendingEntry {
    const JsonValue* json;
    EditorNode* node;
};

// Stores whichever properties are present without looking at the entry's class, so a "pressed" key
// on a Text is still kept. A wrong kind costs just that one property.
void readEditorProps(const EditorJsonReader& r, const JsonValue& p, const std::string& path, EditorProps& out) {
    r.string(p, "texture", path, out.texture);
    r.string(p, "pressed", path, out.pressed);
    r.string(p, "disabled", path, out.disabled);
    r.string(p, "text", path, out.text);
    r.string(p, "fontName", path, out.fontName);
    r.number(p, "fontSize", path, out.fontSize);
    r.string(p, "placeHolder", path, out.placeHolder);
    r.boolean(p, "selected", path, out.selected);
    r.number(p, "percent", path, out.percent);
    r.boolean(p, "touchEnabled", path, out.touchEnabled);
    r.boolean(p, "enabled", path, out.enabled);
    r.string(p, "callbackName", path, out.callbackName);
    r.string(p, "callbackType", path, out.callbackType);
    r.boolean(p, "clipping", path, out.clipping);
    r.rgb(p, "backgroundColor", path, out.backgroundColor);
    r.integer(p, "backgroundOpacity", path, out.backgroundOpacity, 0, 255);
}

// Reads the components of one entry; a render component's node goes on the work list.
void readEditorComponents(const EditorJsonReader& r, const JsonValue& list, const std::string& path, EditorNode& node,
                          std::vector<PendingEntry>& work) {
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        // The index counts skipped entries too, so a logged path matches the position in the file.
        const std::string where = path + ".components[" + std::to_string(i) + "]";
        const JsonValue& c = list[i];
        if (!c.IsObject()) {
            r.skipped(where, "is not an object");
            continue;
        }
        const JsonValue* cls = EditorJsonReader::find(c, "class");
        // Unlike a tree entry, which falls back to "Node", a component has no default class and is
        // dropped without one.
        if (!cls || !cls->IsString()) {
            r.skipped(where, "has no class name");
            continue;
        }
        EditorComponent component;
        component.cls.assign(cls->GetString(), cls->GetStringLength());
        r.string(c, "name", where, component.name);
        r.string(c, "file", where, component.file);
        r.boolean(c, "loop", where, component.loop);
        r.number(c, "volume", where, component.volume);
        if (const JsonValue* values = EditorJsonReader::find(c, "values")) {
            if (values->IsObject())
                r.attributes(*values, where + ".values", component.values);
            else
                r.wrongKind(where, "values", "an object");
        }
        if (const JsonValue* render = EditorJsonReader::find(c, "node")) {
            if (render->IsObject()) {
                // The node is made empty here and filled later from the work list. It lives on the
                // heap, so the pointer on the list stays good when the component is moved into the
                // vector below and when that vector grows.
                component.node = std::make_unique<EditorNode>();
                component.node->path = where + ".node";
                work.push_back({render, component.node.get()});
            } else {
                r.wrongKind(where, "node", "an object");
            }
        }
        node.components.push_back(std::move(component));
    }
}

// Reads one entry's own fields, then makes empty nodes for its children and render components and
// queues them instead of calling itself, which keeps stack use independent of the tree's depth.
// node.path must be set beforehand, because log lines and the children's paths are built from it.
void readEditorEntry(const EditorJsonReader& r, const JsonValue& e, EditorNode& node, std::vector<PendingEntry>& work) {
    const std::string& path = node.path;
    if (const JsonValue* cls = EditorJsonReader::find(e, "class")) {
        if (cls->IsString())
            node.cls.assign(cls->GetString(), cls->GetStringLength());
        else
            r.wrongKind(path, "class", "a string");
    }
    r.string(e, "name", path, node.name);
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    r.integer(e, "tag", path, node.tag, kIntMin, kIntMax);
    r.integer(e, "actionTag", path, node.actionTag, kIntMin, kIntMax);
    r.pair(e, "position", path, node.position);
    r.pair(e, "scale", path, node.scale);
    r.number(e, "rotation", path, node.rotation);
    r.pair(e, "skew", path, node.skew);
    r.pair(e, "anchor", path, node.anchor);
    r.pair(e, "size", path, node.size);
    r.integer(e, "zOrder", path, node.zOrder, kIntMin, kIntMax);
    r.boolean(e, "visible", path, node.visible);
    r.integer(e, "opacity", path, node.opacity, 0, 255);
    r.rgb(e, "color", path, node.color);
    if (const JsonValue* props = EditorJsonReader::find(e, "props")) {
        if (props->IsObject())
            readEditorProps(r, *props, path + ".props", node.props);
        else
            r.wrongKind(path, "props", "an object");
    }
    // Stored as it is, whatever its kind. The pointer stays valid because the parsed document is
    // later handed over by unique_ptr, which moves ownership and not the values.
    node.custom = EditorJsonReader::find(e, "custom");
    if (const JsonValue* components = EditorJsonReader::find(e, "components")) {
        if (components->IsArray())
            readEditorComponents(r, *components, path, node, work);
        else
            r.wrongKind(path, "components", "an array");
    }
    if (const JsonValue* children = EditorJsonReader::find(e, "children")) {
        if (!children->IsArray()) {
            r.wrongKind(path, "children", "an array");
            return;
        }
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            const std::string where = path + ".children[" + std::to_string(i) + "]";
            const JsonValue& child = (*children)[i];
            if (!child.IsObject()) {
                r.skipped(where, "is not an object");
                continue;
            }
            // Slots are created in file order here, so children keep their order even though the
            // work list is taken from its end. For children A, B, C the vector holds A, B, C while
            // C is read first.
            node.children.push_back(std::make_unique<EditorNode>());
            node.children.back()->path = where;
            work.push_back({&child, node.children.back().get()});
        }
    }
}

// Starts with the root and runs until nothing is queued. The returned root owns the nodes made on
// the way, through its children and components.
std::unique_ptr<EditorNode> readEditorTree(const EditorJsonReader& r, const JsonValue& root) {
    auto top = std::make_unique<EditorNode>();
    top->path = "root";
    std::vector<PendingEntry> work{{&root, top.get()}};
    while (!work.empty()) {
        // Taken by value: readEditorEntry pushes onto the same vector, and a reference to its
        // former last element would dangle.
        PendingEntry next = work.back();
        work.pop_back();
        readEditorEntry(r, *next.json, *next.node, work);
    }
    return top;
}

bool isEditorTreeKind(const std::string& kind) { return kind == "node" || kind == "widget" || kind == "scene"; }

} // namespace

bool parseEditorJson(const std::string& bytes, const std::string& label, rapidjson::Document& json) {
    EditorJsonReader r(label);
    if (bytes.size() > kEditorMaxFileSize) {
        r.refuse("file larger than 64 MiB", kEditorMaxFileSize);
        return false;
    }
    std::string unpacked;
    // Points at either the input or the unpacked copy, so plain JSON is parsed without copying the
    // bytes. JSON text cannot begin with the letter V, so the magic cannot be mistaken for it.
    const std::string* text = &bytes;
    if (isEditorContainer(bytes)) {
        std::string why;
        std::size_t offset = 0;
        if (!unpackEditorContainer(bytes, unpacked, why, offset)) {
            r.refuse(why, offset);
            return false;
        }
        text = &unpacked;
    }
    JsonTextError jsonError;
    // For a container the logged offset refers to the unpacked JSON, since that is the text
    // parsed. HasParseError picks the wording: syntax faults are logged as "JSON ...", other
    // refusals as "values ...".
    if (!parseJsonText(json, *text, jsonError, {kEditorMaxDepth, true})) {
        r.refuse(json.HasParseError() ? "JSON " + jsonError.reason : "values " + jsonError.reason, jsonError.offset);
        return false;
    }
    if (!json.IsObject()) {
        r.refuse("the file is not a JSON object", 0);
        return false;
    }
    return true;
}

// The format, version and kind are checked in that order, and the tree or values are read after
// the last check that can refuse the file. From there on a fault costs a single value or entry,
// not the whole document.
bool readEditorBytes(const std::string& bytes, const std::string& label, EditorDocument& out) {
    EditorJsonReader r(label);
    auto json = std::make_unique<rapidjson::Document>();
    if (!parseEditorJson(bytes, label, *json))
        return false;
    const JsonValue* format = EditorJsonReader::find(*json, "format");
    if (!format || !format->IsString() || std::string(format->GetString()) != "varnokt-editor") {
        r.refuse("not an editor file (\"format\" is not \"varnokt-editor\")", 0);
        return false;
    }
    const JsonValue* version = EditorJsonReader::find(*json, "version");
    // With kEditorFormatVersion at 1, version 1 is accepted; 0, 2 and 1.0 are refused, the last
    // because it is not written as an integer.
    if (!version || !version->IsInt() || version->GetInt() < 1 || version->GetInt() > kEditorFormatVersion) {
        r.refuse("unsupported \"version\"", 0);
        return false;
    }
    const JsonValue* kind = EditorJsonReader::find(*json, "kind");
    if (!kind || !kind->IsString()) {
        r.refuse("no \"kind\"", 0);
        return false;
    }
    out.kind.assign(kind->GetString(), kind->GetStringLength());
    // For other kinds neither branch runs and the call still succeeds, so a caller must check kind
    // before using root.
    if (isEditorTreeKind(out.kind)) {
        const JsonValue* root = EditorJsonReader::find(*json, "root");
        if (!root || !root->IsObject()) {
            r.refuse("no \"root\" object", 0);
            return false;
        }
        out.root = readEditorTree(r, *root);
    } else if (out.kind == "attributes") {
        const JsonValue* values = EditorJsonReader::find(*json, "values");
        if (!values || !values->IsObject()) {
            r.refuse("no \"values\" object", 0);
            return false;
        }
        r.attributes(*values, "values", out.values);
    }
    // Other kinds (timelines, armatures, UI actions) are read by their own
    // loaders from the kept JSON.
    out.json = std::move(json);
    return true;
}

} // namespace studio
} // namespace engine
