// Engine value trees (Value, ValueMap, ValueMapIntKey, ValueVector).
#include "scripting/conversions/LuaBasicConversions.h"

#include <cctype>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

namespace {

// Nesting beyond this is refused: it guards the C stack against absurdly
// deep data.
constexpr int kMaxDepth = 64;
// Lua stack slots one nesting level of a reader or pusher uses.
constexpr int kSlotsPerLevel = 4;

// The tables being read, outermost first: a table that contains itself
// (t[1] = t) is refused where it recurs instead of recursing forever.
using TablePath = std::vector<const void*>;

bool readVector(lua_State* L, int lo, engine::ValueVector* ret, TablePath& path);
template <class Map, class KeyFromText>
bool readMap(lua_State* L, int lo, Map* ret, TablePath& path, KeyFromText keyFromText);

std::string stringKey(const char* text) { return text; }

// Decimal prefix of the text: blanks and a sign allowed, no digits gives 0.
int intKey(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = (*text++ == '-');
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = std::min<long long>(value * 10 + (*text - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// A table is a list when its element 1 is not nil, else a map.
bool tableIsList(lua_State* L, int lo) {
    lua_pushnumber(L, 1);
    lua_gettable(L, lo);
    const bool isList = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return isList;
}

// The script value at lo (absolute) as a Value; false for kinds without one
// or for a nested table that cannot be read.
bool readValue(lua_State* L, int lo, engine::Value* out, TablePath& path) {
    switch (lua_type(L, lo)) {
        case LUA_TTABLE: {
            const void* table = lua_topointer(L, lo);
            if (path.size() >= static_cast<size_t>(kMaxDepth) ||
                std::find(path.begin(), path.end(), table) != path.end() || !lua_checkstack(L, kSlotsPerLevel))
                return false;
            path.push_back(table);
            bool read;
            if (tableIsList(L, lo)) {
                engine::ValueVector list;
                read = readVector(L, lo, &list, path);
                if (read)
                    *out = engine::Value(std::move(list));
            } else {
                engine::ValueMap map;
                read = readMap(L, lo, &map, path, stringKey);
                if (read)
                    *out = engine::Value(std::move(map));
            }
            path.pop_back();
            return read;
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, lo, &length);
            *out = engine::Value(std::string(text, length));
            return true;
        }
        case LUA_TBOOLEAN:
            *out = engine::Value(lua_toboolean(L, lo) != 0);
            return true;
        case LUA_TNUMBER:
            *out = engine::Value(static_cast<double>(lua_tonumber(L, lo)));
            return true;
        default:
            return false;
    }
}

bool readVector(lua_State* L, int lo, engine::ValueVector* ret, TablePath& path) {
    const size_t length = lua_objlen(L, lo);
    for (size_t i = 1; i <= length; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        engine::Value value;
        if (!lua_isnil(L, -1) && readValue(L, lua_gettop(L), &value, path))
            ret->push_back(std::move(value));
        lua_pop(L, 1);
    }
    return true;
}

template <class Map, class KeyFromText>
bool readMap(lua_State* L, int lo, Map* ret, TablePath& path, KeyFromText keyFromText) {
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        // Stack: key at -2, value at -1. The key that drives lua_next must
        // never be converted, so its text comes from a copy.
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
            engine::Value value;
            if (readValue(L, lua_gettop(L), &value, path)) {
                lua_pushvalue(L, -2);
                const auto key = keyFromText(lua_tostring(L, -1));
                lua_pop(L, 1);
                (*ret)[key] = std::move(value);
            }
        }
        lua_pop(L, 1);
    }
    return true;
}

void pushValue(lua_State* L, const engine::Value& value);

void pushVector(lua_State* L, const engine::ValueVector& list) {
    lua_createtable(L, 0, 0);
    int index = 1;
    for (const engine::Value& element : list) {
        pushValue(L, element);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1); // no script form: left out without a hole
            continue;
        }
        lua_rawseti(L, -2, index++);
    }
}

template <class Map, class PushKey>
void pushMap(lua_State* L, const Map& map, PushKey pushKey) {
    lua_createtable(L, 0, 0);
    for (const auto& entry : map) {
        pushValue(L, entry.second);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        pushKey(L, entry.first);
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
}

void pushStringKey(lua_State* L, const std::string& key) { lua_pushlstring(L, key.data(), key.size()); }
void pushIntKeyAsText(lua_State* L, int key) { lua_pushstring(L, std::to_string(key).c_str()); }

void pushValue(lua_State* L, const engine::Value& value) {
    using Type = engine::Value::Type;
    const Type type = value.getType();
    const bool container = type == Type::VECTOR || type == Type::MAP || type == Type::INT_KEY_MAP;
    // No room left on the Lua stack: the branch is left out rather than overflow it.
    if (container && !lua_checkstack(L, kSlotsPerLevel)) {
        lua_pushnil(L);
        return;
    }
    switch (type) {
        case Type::INTEGER:
            lua_pushinteger(L, value.asInt());
            break;
        case Type::FLOAT:
        case Type::DOUBLE:
            lua_pushnumber(L, value.asDouble());
            break;
        case Type::BOOLEAN:
            lua_pushboolean(L, value.asBool());
            break;
        case Type::STRING: {
            const std::string text = value.asString();
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case Type::VECTOR:
            pushVector(L, value.asValueVector());
            break;
        case Type::MAP:
            pushMap(L, value.asValueMap(), pushStringKey);
            break;
        case Type::INT_KEY_MAP:
            pushMap(L, value.asIntKeyMap(), pushIntKeyAsText);
            break;
        default:
            lua_pushnil(L);
            break; // none and byte have no script form
    }
}

} // namespace

bool luaval_to_ccvalue(lua_State* L, int lo, engine::Value* ret, const char*) {
    if (!L || !ret)
        return false;
    lo = absoluteIndex(L, lo);
    engine::Value value;
    TablePath path;
    if (readValue(L, lo, &value, path))
        *ret = std::move(value);
    return true; // kinds without a Value leave the output as it was
}

bool luaval_to_ccvaluemap(lua_State* L, int lo, engine::ValueMap* ret, const char*) {
    if (!L || !ret || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    TablePath path{lua_topointer(L, lo)};
    return readMap(L, lo, ret, path, stringKey);
}

bool luaval_to_ccvaluemapintkey(lua_State* L, int lo, engine::ValueMapIntKey* ret, const char*) {
    if (!L || !ret || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    TablePath path{lua_topointer(L, lo)};
    return readMap(L, lo, ret, path, intKey);
}

bool luaval_to_ccvaluevector(lua_State* L, int lo, engine::ValueVector* ret, const char*) {
    if (!L || !ret || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    TablePath path{lua_topointer(L, lo)};
    return readVector(L, lo, ret, path);
}

bool luavals_variadic_to_ccvaluevector(lua_State* L, int argc, engine::ValueVector* ret) {
    if (!L || !ret || argc <= 0)
        return false;
    for (int i = 0; i < argc; ++i) {
        engine::Value value;
        TablePath path;
        if (readValue(L, i + 2, &value, path))
            ret->push_back(std::move(value));
    }
    return true;
}

void ccvalue_to_luaval(lua_State* L, const engine::Value& inValue) {
    if (L)
        pushValue(L, inValue);
}

void ccvaluemap_to_luaval(lua_State* L, const engine::ValueMap& inValue) {
    if (L)
        pushMap(L, inValue, pushStringKey);
}

void ccvaluemapintkey_to_luaval(lua_State* L, const engine::ValueMapIntKey& inValue) {
    if (L)
        pushMap(L, inValue, pushIntKeyAsText);
}

void ccvaluevector_to_luaval(lua_State* L, const engine::ValueVector& inValue) {
    if (L)
        pushVector(L, inValue);
}

void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    int index = 1;
    for (const std::string& text : inValue) {
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, index++);
    }
}
