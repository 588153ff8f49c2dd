#pragma once

// Reads the typed members of one section of our editor files
// (docs/formats/editor.md): a member that is missing keeps the caller's
// default, one of the wrong kind is logged with its place in the file
// ("<label>: <section>: <path> is not <kind>; ignored") and also keeps it.

#include <climits>
#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace studio {

class JsonSectionReader {
public:
    using JsonValue = rapidjson::Value;

    // label names the file, section the part of it being read.
    JsonSectionReader(const std::string& label, const char* section) : _label(label), _section(section) {}

    // The member of that name, or null.
    static const JsonValue* find(const JsonValue& object, const char* key);
    void wrongKind(const std::string& path, const char* expected) const;

    void integer(const JsonValue& object, const char* key, const std::string& path, int& out, int low = INT_MIN,
                 int high = INT_MAX) const;
    // Finite and no larger than 1e30 either way.
    void number(const JsonValue& object, const char* key, const std::string& path, float& out) const;
    void boolean(const JsonValue& object, const char* key, const std::string& path, bool& out) const;
    void text(const JsonValue& object, const char* key, const std::string& path, std::string& out) const;

    // Calls each(entry, entryPath) for the objects of an array; the other
    // entries are logged and skipped.
    template <typename F>
    void eachObject(const JsonValue& array, const std::string& path, F each) const {
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
            const std::string item = path + "[" + std::to_string(i) + "]";
            if (!array[i].IsObject()) {
                wrongKind(item, "an object");
                continue;
            }
            each(array[i], item);
        }
    }

    // eachObject over an array member, when present (path empty: a member
    // of the file's top level).
    template <typename F>
    void objects(const JsonValue& object, const char* key, const std::string& path, F each) const {
        const JsonValue* v = find(object, key);
        if (!v)
            return;
        const std::string here = path.empty() ? key : path + "." + key;
        if (!v->IsArray()) {
            wrongKind(here, "an array");
            return;
        }
        eachObject(*v, here, each);
    }

private:
    std::string _label;
    const char* _section;
};

} // namespace studio
} // namespace engine
