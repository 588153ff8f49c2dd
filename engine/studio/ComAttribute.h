#pragma once

#include <string>
#include <vector>

#include "engine/2d/Component.h"
#include "engine/base/Value.h"

namespace engine {
namespace studio {

struct EditorAttribute;

// A key-value store of typed values attached to a node. A getter answers its
// default for a missing key and converts a value stored under another type.
class ComAttribute : public Component {
public:
    static ComAttribute* create();
    // The factory function: a new autoreleased attribute component.
    static Ref* createInstance();
    bool init() override;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // Reads an attribute file (our editor format, kind "attributes") and sets
    // its values over the present ones; false, logged, when it cannot.
    bool parse(const std::string& jsonFile);
    // Sets values read from an editor file.
    void apply(const std::vector<EditorAttribute>& values);

    const ValueMap& getDict() const { return _dict; }

private:
    const Value* find(const std::string& key) const;

    ValueMap _dict;
};

} // namespace studio
} // namespace engine
