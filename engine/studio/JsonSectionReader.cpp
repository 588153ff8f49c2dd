/*
 * Turns one JSON member at a time into a C++ value. A typed reader looks the member up through
 * find, checks its kind and, for numbers, its range, and writes to out only as its last step. A
 * failed check ends in wrongKind, which just logs, so the caller can go on with the next member.
 * No call changes the reader's state, so members may be read in any order.
 */
#include "engine/studio/JsonSectionReader.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace studio {

// The value passed must be a JSON object, as FindMember requires. A member holding JSON null is
// still found, and the typed readers then reject it as the wrong kind.
const rapidjson::Value* JsonSectionReader::find(const JsonValue& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

void JsonSectionReader::wrongKind(const std::string& path, const char* expected) const {
    log("%s: %s: %s is not %s; ignored", _label.c_str(), _section, path.c_str(), expected);
}

void JsonSectionReader::integer(const JsonValue& object, const char* key, const std::string& path, int& out, int low,
                                int high) const {
    const JsonValue* v = find(object, key);
    if (!v)
        return;
    // The range is checked on the double, because casting one that does not fit an int is
    // undefined. Fractions pass and are cut toward zero: 2.7 gives 2.
    if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || v->GetDouble() < low || v->GetDouble() > high) {
        wrongKind(path + "." + key, "a number in range");
        return;
    }
    out = static_cast<int>(v->GetDouble());
}

void JsonSectionReader::number(const JsonValue& object, const char* key, const std::string& path, float& out) const {
    const JsonValue* v = find(object, key);
    if (!v)
        return;
    // The bound lies well below the largest float, so the cast cannot overflow to infinity.
    if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || std::fabs(v->GetDouble()) > 1e30) {
        wrongKind(path + "." + key, "a finite number");
        return;
    }
    out = static_cast<float>(v->GetDouble());
}

void JsonSectionReader::boolean(const JsonValue& object, const char* key, const std::string& path, bool& out) const {
    const JsonValue* v = find(object, key);
    if (!v)
        return;
    if (!v->IsBool()) {
        wrongKind(path + "." + key, "a boolean");
        return;
    }
    out = v->GetBool();
}

void JsonSectionReader::text(const JsonValue& object, const char* key, const std::string& path,
                             std::string& out) const {
    const JsonValue* v = find(object, key);
    if (!v)
        return;
    if (!v->IsString()) {
        wrongKind(path + "." + key, "a string");
        return;
    }
    out.assign(v->GetString(), v->GetStringLength());
}

} // namespace studio
} // namespace engine
