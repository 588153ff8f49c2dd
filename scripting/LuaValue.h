#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Ref;
}

class LuaValue;

// String-keyed values, pushed as a table keyed by the strings (in key order).
using LuaValueDict = std::map<std::string, LuaValue>;
// Values in insertion order, pushed as a table indexed from 1.
using LuaValueArray = std::vector<LuaValue>;

enum class LuaValueType : int { INT = 0, FLOAT, BOOLEAN, STRING, DICT, ARRAY, OBJECT };

// A small variant with which native code builds script data before pushing
// it (LuaStack::pushLuaValue). Copies are deep; an OBJECT value holds one
// reference on its engine object for as long as it lives.
class LuaValue {
public:
    static LuaValue intValue(int value);
    static LuaValue floatValue(float value);
    static LuaValue booleanValue(bool value);
    // A null text gives the empty string.
    static LuaValue stringValue(const char* text);
    static LuaValue stringValue(const std::string& text);
    static LuaValue dictValue(const LuaValueDict& dict);
    static LuaValue arrayValue(const LuaValueArray& array);
    // Retains the object; className is the script class it is pushed under.
    static LuaValue ccobjectValue(engine::Ref* object, const char* className);
    static LuaValue ccobjectValue(engine::Ref* object, const std::string& className);

    LuaValue() { _field.intValue = 0; } // INT 0
    LuaValue(const LuaValue& other);
    LuaValue(LuaValue&& other) noexcept;
    LuaValue& operator=(const LuaValue& other);
    LuaValue& operator=(LuaValue&& other) noexcept;
    ~LuaValue();

    LuaValueType getType() const { return _type; }
    // The script class name of an OBJECT value; empty for other kinds.
    const std::string& getObjectTypename() const;

    // Payload readers; each is valid only for its own kind.
    int intValue() const { return _field.intValue; }
    float floatValue() const { return _field.floatValue; }
    bool booleanValue() const { return _field.booleanValue; }
    const std::string& stringValue() const { return *_field.stringValue; }
    const LuaValueDict& dictValue() const { return *_field.dictValue; }
    const LuaValueArray& arrayValue() const { return *_field.arrayValue; }
    engine::Ref* ccobjectValue() const { return _field.ccobjectValue; }

private:
    void copy(const LuaValue& other);
    void release();

    union Field {
        int intValue;
        float floatValue;
        bool booleanValue;
        std::string* stringValue;
        LuaValueDict* dictValue;
        LuaValueArray* arrayValue;
        engine::Ref* ccobjectValue;
    } _field;
    LuaValueType _type = LuaValueType::INT;
    std::string* _ccobjectType = nullptr; // OBJECT only
};
