/*
 * Implements a value whose type is chosen at run time. The tag _type tells which member of _field
 * is in use: scalars are stored directly, while strings and containers are heap objects owned by
 * this value, so copying, moving and clearing all go by the tag. Scalar readers convert between
 * types and fall back to zero, false or empty text. The non-const container accessors instead turn
 * the value itself into the container asked for.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace engine {

const Value Value::Null;

Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// Null is stored as an empty string. Without this overload a string literal would pick the bool
// constructor, since C++ ranks that conversion above the one to std::string.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(std::move(v)); }

Value::Value(const Value& other) { copyFrom(other); }

// Takes over the heap pointer without allocating. The source must then become NONE, or both
// destructors would delete the same object.
Value::Value(Value&& other) noexcept : _field(other._field), _type(other._type) {
    other._type = Type::NONE;
    other._field = Field{};
}

Value::~Value() { clear(); }

// The copy is finished before the old content is freed, so a failed allocation leaves this value
// as it was.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Frees the old content while its pointer is still known; overwriting _field first would
        // leak it.
        clear();
        _field = other._field;
        _type = other._type;
        other._type = Type::NONE;
        other._field = Field{};
    }
    return *this;
}

// Overwrites _field without freeing it, so it may only run on a value that owns nothing, as in the
// copy constructor. The copy is deep: container elements are Values that pass through their own
// copy constructor, so the two trees share no storage.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    switch (other._type) {
        case Type::STRING:
            _field.strVal = new std::string(*other._field.strVal);
            break;
        case Type::VECTOR:
            _field.vectorVal = new ValueVector(*other._field.vectorVal);
            break;
        case Type::MAP:
            _field.mapVal = new ValueMap(*other._field.mapVal);
            break;
        case Type::INT_KEY_MAP:
            _field.intKeyMapVal = new ValueMapIntKey(*other._field.intKeyMapVal);
            break;
        default:
            _field = other._field;
            break;
    }
}

void Value::clear() {
    switch (_type) {
        case Type::STRING:
            delete _field.strVal;
            break;
        case Type::VECTOR:
            delete _field.vectorVal;
            break;
        case Type::MAP:
            delete _field.mapVal;
            break;
        case Type::INT_KEY_MAP:
            delete _field.intKeyMapVal;
            break;
        default:
            break;
    }
    // The tag must not keep naming a deleted object, or the destructor would delete it again.
    _type = Type::NONE;
    _field = Field{};
}

// A value already of the wanted type keeps its content; any other content is discarded and
// replaced by an empty string or container. Either way the pointer for a string or container type
// is set afterwards, which the accessors rely on when they dereference it.
void Value::reset(Type type) {
    if (_type == type)
        return;
    clear();
    _type = type;
    switch (type) {
        case Type::STRING:
            _field.strVal = new std::string();
            break;
        case Type::VECTOR:
            _field.vectorVal = new ValueVector();
            break;
        case Type::MAP:
            _field.mapVal = new ValueMap();
            break;
        case Type::INT_KEY_MAP:
            _field.intKeyMapVal = new ValueMapIntKey();
            break;
        default:
            break;
    }
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: integer 1 and double 1.0 are unequal. Strings and containers
    // compare by content, not by pointer, and nested values come back through this operator.
    if (_type != o._type)
        return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BYTE:
            return _field.byteVal == o._field.byteVal;
        case Type::INTEGER:
            return _field.intVal == o._field.intVal;
        case Type::FLOAT:
            return _field.floatVal == o._field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal == o._field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal == o._field.boolVal;
        case Type::STRING:
            return *_field.strVal == *o._field.strVal;
        case Type::VECTOR:
            return *_field.vectorVal == *o._field.vectorVal;
        case Type::MAP:
            return *_field.mapVal == *o._field.mapVal;
        case Type::INT_KEY_MAP:
            return *_field.intKeyMapVal == *o._field.intKeyMapVal;
    }
    return false;
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            // Reads the leading number and ignores the rest: "3.5px" gives 3.5, and "px" gives 0.
            return std::strtod(_field.strVal->c_str(), nullptr);
        default:
            return 0.0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER:
            return _field.intVal;
        case Type::STRING:
            // Parsed as a decimal integer and not through asDouble, so "1e3" gives 1 here but 1000
            // there.
            return static_cast<int>(std::strtol(_field.strVal->c_str(), nullptr, 10));
        default: {
            // The limits lie one beyond the int range on each side because the cast drops the
            // fraction: 2147483647.9 still becomes 2147483647. NaN fails the comparisons and gives
            // 0 as well.
            const double d = asDouble();
            // Out-of-range doubles have no int form; keep the conversion defined.
            if (!(d > -2147483649.0 && d < 2147483648.0))
                return 0;
            return static_cast<int>(d);
        }
    }
}

unsigned int Value::asUnsignedInt() const {
    if (_type == Type::STRING)
        return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    const double d = asDouble();
    // Values between -1 and 0 truncate to 0, and an integer of -1 or less gives 0 instead of
    // wrapping round.
    if (!(d > -1.0 && d < 4294967296.0))
        return 0;
    return static_cast<unsigned int>(d);
}

unsigned char Value::asByte() const {
    if (_type == Type::BYTE)
        return _field.byteVal;
    // Keeps only the low eight bits: 300 gives 44 and -1 gives 255.
    return static_cast<unsigned char>(asInt());
}

float Value::asFloat() const { return _type == Type::FLOAT ? _field.floatVal : static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            // These three texts alone are false, compared exactly. "False" and "0.0" are therefore
            // true, although the number read from either is 0.
            return !(*_field.strVal == "0" || *_field.strVal == "false" || _field.strVal->empty());
        default:
            return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    std::ostringstream out;
    switch (_type) {
        case Type::STRING:
            return *_field.strVal;
        case Type::BYTE:
            // Without the cast the stream would write a character: byte 65 would come out as A.
            out << static_cast<int>(_field.byteVal);
            break;
        case Type::INTEGER:
            out << _field.intVal;
            break;
        case Type::FLOAT:
            out << _field.floatVal;
            break;
        case Type::DOUBLE:
            // Streams write six significant digits by default, so 1234567.0 becomes 1.23457e+06
            // and the text may not read back as the same number.
            out << _field.doubleVal;
            break;
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        default:
            return "";
    }
    return out.str();
}

// Asking for a vector changes the value: an integer 5 is lost and becomes an empty vector. The
// reference points into storage owned here and ends when the value is reassigned, changes type or
// is destroyed. The map accessors work the same way.
ValueVector& Value::asValueVector() {
    reset(Type::VECTOR);
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const {
    // A const value cannot change its type, so a mismatch yields this shared empty vector. It is
    // static so that the returned reference stays valid after the call.
    static const ValueVector empty;
    return _type == Type::VECTOR ? *_field.vectorVal : empty;
}

ValueMap& Value::asValueMap() {
    reset(Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return _type == Type::MAP ? *_field.mapVal : empty;
}

ValueMapIntKey& Value::asIntKeyMap() {
    reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    static const ValueMapIntKey empty;
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : empty;
}

// Builds the text recursively: a vector of 1 and a nested vector of "a" and "b" gives [1, [a, b]].
// Strings carry no quotes, so the string "1" and the integer 1 look alike.
std::string Value::getDescription() const {
    switch (_type) {
        case Type::NONE:
            return "null";
        case Type::VECTOR: {
            std::string s = "[";
            for (size_t i = 0; i < _field.vectorVal->size(); ++i)
                s += (i ? ", " : "") + (*_field.vectorVal)[i].getDescription();
            return s + "]";
        }
        case Type::MAP: {
            std::string s = "{";
            bool first = true;
            for (const auto& kv : *_field.mapVal) {
                // The separator goes before each entry but the first, so no trailing comma has to
                // be removed. Entries follow the map's own iteration order.
                s += (first ? "" : ", ") + kv.first + ": " + kv.second.getDescription();
                first = false;
            }
            return s + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string s = "{";
            bool first = true;
            for (const auto& kv : *_field.intKeyMapVal) {
                // Integer keys need to_string, since the surrounding text is joined as
                // std::string.
                s += (first ? "" : ", ") + std::to_string(kv.first) + ": " + kv.second.getDescription();
                first = false;
            }
            return s + "}";
        }
        default:
            return asString();
    }
}

} // namespace engine
