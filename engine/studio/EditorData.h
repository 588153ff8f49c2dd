#pragma once
// Our editor file format (docs/formats/editor.md) as plain data: what the
// reader takes out of a file before any engine object is made. Every value
// here passed the reader's kind checks; the builders only copy it over.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
namespace studio {

// Files larger than this are refused before they are read further.
constexpr std::size_t kEditorMaxFileSize = 64u * 1024u * 1024u;
// Deepest nesting of JSON values (objects and arrays) a file may have.
constexpr int kEditorMaxDepth = 128;
// The format version this reader writes and reads.
constexpr int kEditorFormatVersion = 1;

template <class T>
struct Maybe {
    bool set = false;
    T value{};
    void assign(const T& v) {
        set = true;
        value = v;
    }
};

// Class properties: what a class makes of them is the builder's; an entry
// whose class has no use for one ignores it.
struct EditorProps {
    Maybe<std::string> texture;  // Sprite, ImageView, Button (normal state)
    Maybe<std::string> pressed;  // Button
    Maybe<std::string> disabled; // Button
    Maybe<std::string> text;     // Text, TextField, TextAtlas, TextBMFont, Button title
    Maybe<std::string> fontName;
    Maybe<float> fontSize;
    Maybe<std::string> placeHolder; // TextField
    Maybe<bool> selected;           // CheckBox
    Maybe<float> percent;           // Slider, LoadingBar
    Maybe<bool> touchEnabled;       // widgets
    Maybe<bool> enabled;            // widgets
    Maybe<std::string> callbackName;
    Maybe<std::string> callbackType;
    Maybe<bool> clipping;                          // Layout
    Maybe<std::array<uint8_t, 3>> backgroundColor; // Layout
    Maybe<int> backgroundOpacity;                  // Layout
};

struct EditorNode;

// One attribute of an attribute store: a typed value.
struct EditorAttribute {
    enum class Kind { Int, Float, Bool, String };
    std::string key;
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;
};

// A component of a scene object.
struct EditorComponent {
    std::string cls; // ComAttribute, ComAudio, ComController, ComRender, or a registered class
    Maybe<std::string> name;
    Maybe<std::string> file;             // ComAudio: the sound; ComAttribute: an attribute file
    Maybe<bool> loop;                    // ComAudio
    Maybe<float> volume;                 // ComAudio
    std::vector<EditorAttribute> values; // ComAttribute
    std::unique_ptr<EditorNode> node;    // ComRender
};

// One entry of a node tree.
struct EditorNode {
    std::string cls = "Node";
    std::string path; // where it stands in the file ("root.children[2]"), for log lines
    Maybe<std::string> name;
    Maybe<int> tag;
    Maybe<int> actionTag;
    Maybe<std::array<float, 2>> position;
    Maybe<std::array<float, 2>> scale;
    Maybe<float> rotation;
    Maybe<std::array<float, 2>> skew;
    Maybe<std::array<float, 2>> anchor;
    Maybe<std::array<float, 2>> size;
    Maybe<int> zOrder;
    Maybe<bool> visible;
    Maybe<int> opacity;
    Maybe<std::array<uint8_t, 3>> color;
    EditorProps props;
    // The entry's "custom" value, any JSON; null when absent. Points into the
    // document's JSON, which lives as long as the document.
    const rapidjson::Value* custom = nullptr;
    std::vector<EditorComponent> components;
    std::vector<std::unique_ptr<EditorNode>> children;
};

// A whole file: its kind ("node", "widget", "scene", "attributes"), the tree
// of the tree kinds, the values of an attribute file.
struct EditorDocument {
    std::string kind;
    std::unique_ptr<EditorNode> root;
    std::vector<EditorAttribute> values;
    // The parsed JSON; custom values point into it.
    std::unique_ptr<rapidjson::Document> json;
};

// Turns file bytes (our container, told by its magic, or JSON text) into a
// document. label names the file in log lines. On any fault logs one line
// (file, reason, offset) and returns false; wrong kinds of single values and
// entries of unknown form are logged and left out instead.
bool readEditorBytes(const std::string& bytes, const std::string& label, EditorDocument& out);
// The first half of that: file bytes to a JSON object, with the size,
// container, syntax and nesting checks and their log lines, for readers of
// the other sections.
bool parseEditorJson(const std::string& bytes, const std::string& label, rapidjson::Document& json);

// The container: magic "VNKB", version, JSON length, CRC-32 of the JSON, then
// the JSON compressed with zlib. True when bytes start with the magic.
bool isEditorContainer(const std::string& bytes);
// Unpacks a container into its JSON text; on a fault sets why and the byte
// offset it concerns.
bool unpackEditorContainer(const std::string& bytes, std::string& json, std::string& why, std::size_t& offset);
// Packs JSON text into a container (for tests and tools).
std::string packEditorContainer(const std::string& json);

} // namespace studio
} // namespace engine
