/*
 * Builds, copies and frees a tagged union that carries script data. The factories fill a fresh
 * value; copying, moving and destruction then work from the tag, which alone says which union
 * member is live and whether it owns heap memory or an object reference. Copy construction and
 * copy assignment end up in copy(), while the destructor and move assignment go through release().
 * A moved-from value becomes INT 0, so its own destructor frees nothing.
 */
#include "scripting/LuaValue.h"

#include <memory>
#include <utility>

#include "engine/base/Ref.h"

LuaValue LuaValue::intValue(int value) {
    LuaValue v;
    v._type = LuaValueType::INT;
    v._field.intValue = value;
    return v;
}

LuaValue LuaValue::floatValue(float value) {
    LuaValue v;
    v._type = LuaValueType::FLOAT;
    v._field.floatValue = value;
    return v;
}

LuaValue LuaValue::booleanValue(bool value) {
    LuaValue v;
    v._type = LuaValueType::BOOLEAN;
    v._field.booleanValue = value;
    return v;
}

LuaValue LuaValue::stringValue(const char* text) { return stringValue(std::string(text ? text : "")); }

LuaValue LuaValue::stringValue(const std::string& text) {
    LuaValue v;
    // The tag changes only after the allocation: if new throws, v is still INT and its destructor
    // does not delete an unset pointer. The dict and array factories keep the same order.
    v._field.stringValue = new std::string(text);
    v._type = LuaValueType::STRING;
    return v;
}

LuaValue LuaValue::dictValue(const LuaValueDict& dict) {
    LuaValue v;
    v._field.dictValue = new LuaValueDict(dict);
    v._type = LuaValueType::DICT;
    return v;
}

LuaValue LuaValue::arrayValue(const LuaValueArray& array) {
    LuaValue v;
    v._field.arrayValue = new LuaValueArray(array);
    v._type = LuaValueType::ARRAY;
    return v;
}

LuaValue LuaValue::ccobjectValue(engine::Ref* object, const char* className) {
    return ccobjectValue(object, std::string(className ? className : ""));
}

LuaValue LuaValue::ccobjectValue(engine::Ref* object, const std::string& className) {
    LuaValue v;
    // Allocate before retaining, so a failed allocation leaves no stray reference.
    auto name = std::make_unique<std::string>(className);
    // A null object is stored as it is, so copy() and release() test for null before touching the
    // count.
    if (object)
        object->retain();
    v._field.ccobjectValue = object;
    // From here the value owns the name. An OBJECT value made here has a non-null name, even for a
    // null className, and copy() dereferences it without a test.
    v._ccobjectType = name.release();
    v._type = LuaValueType::OBJECT;
    return v;
}

LuaValue::LuaValue(const LuaValue& other) {
    // copy() overwrites the fields without freeing them, so it may run only on a value that owns
    // nothing, as here.
    _field.intValue = 0;
    copy(other);
}

LuaValue::LuaValue(LuaValue&& other) noexcept
    : _field(other._field), _type(other._type), _ccobjectType(other._ccobjectType) {
    other._type = LuaValueType::INT;
    other._field.intValue = 0;
    other._ccobjectType = nullptr;
}

LuaValue& LuaValue::operator=(const LuaValue& other) {
    if (this != &other) {
        // Copy first: other may be an element of this value's own container.
        LuaValue fresh(other);
        *this = std::move(fresh);
    }
    return *this;
}

LuaValue& LuaValue::operator=(LuaValue&& other) noexcept {
    // Without this test, release() would destroy the very payload that is about to be taken over.
    if (this != &other) {
        release();
        _field = other._field;
        _type = other._type;
        _ccobjectType = other._ccobjectType;
        other._type = LuaValueType::INT;
        other._field.intValue = 0;
        other._ccobjectType = nullptr;
    }
    return *this;
}

LuaValue::~LuaValue() { release(); }

const std::string& LuaValue::getObjectTypename() const {
    // Static, so the reference returned for other kinds stays valid after the call.
    static const std::string none;
    return _ccobjectType ? *_ccobjectType : none;
}

void LuaValue::copy(const LuaValue& other) {
    switch (other._type) {
        case LuaValueType::STRING:
            _field.stringValue = new std::string(*other._field.stringValue);
            break;
        case LuaValueType::DICT:
            // Copying the container runs the copy constructor of each element, so nested
            // containers are duplicated too and nested objects gain a reference of their own.
            _field.dictValue = new LuaValueDict(*other._field.dictValue);
            break;
        case LuaValueType::ARRAY:
            _field.arrayValue = new LuaValueArray(*other._field.arrayValue);
            break;
        case LuaValueType::OBJECT: {
            auto name = std::make_unique<std::string>(*other._ccobjectType);
            _field.ccobjectValue = other._field.ccobjectValue;
            if (_field.ccobjectValue)
                _field.ccobjectValue->retain();
            _ccobjectType = name.release();
            break;
        }
        default:
            _field = other._field;
            break;
    }
    _type = other._type;
}

void LuaValue::release() {
    switch (_type) {
        case LuaValueType::STRING:
            delete _field.stringValue;
            break;
        case LuaValueType::DICT:
            delete _field.dictValue;
            break;
        case LuaValueType::ARRAY:
            delete _field.arrayValue;
            break;
        case LuaValueType::OBJECT:
            if (_field.ccobjectValue)
                _field.ccobjectValue->release();
            delete _ccobjectType;
            _ccobjectType = nullptr;
            break;
        default:
            break;
    }
    // Back to INT 0, so a second release() deletes nothing.
    _type = LuaValueType::INT;
    _field.intValue = 0;
}
