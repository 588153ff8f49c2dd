// CCArray: the old object list (engine __Array) under the older argument
// scheme. Its base "CCObject" is no registered class, so its objects answer
// only to these functions. Indices are checked against the count here.

#include <cstdint>
#include <cstdio>

#include "bindings/manual/deprecated/support.h"
#include "engine/legacy/Array.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

using engine::__Array;
using engine::Ref;

// The same name is used to register the class, to test arguments and to push objects. These uses
// must agree, since tolua recognises a type by its name.
constexpr const char* kArray = "CCArray";
// Capacity is only a hint; a script's huge number must not exhaust memory.
constexpr std::uint32_t kMaxCapacityHint = 1u << 16;

// The create functions pass their result straight in, so an array the engine could not make
// reaches the script as nil.
void pushArray(lua_State* L, __Array* array) {
    if (!array) {
        lua_pushnil(L);
        return;
    }
    // Both ids are read from the array, hence the null test above. The address of _luaID lets the
    // tolua layer store the script-side id in the object.
    toluafix_pushusertype_ccobject(L, static_cast<int>(array->_ID), &array->_luaID, array, kArray);
}

// Elements go out under cc.Ref, the class isObject asks for, so an object taken from one array can
// be passed on to another function here.
void pushElement(lua_State* L, Ref* object) { object_to_luaval<Ref>(L, "cc.Ref", object); }

// Counts are narrowed to 32 bits before they become a Lua number, so only values below 2^32 come
// through unchanged.
void pushCount(lua_State* L, std::size_t count) {
    tolua_pushnumber(L, static_cast<lua_Number>(static_cast<std::uint32_t>(count)));
}

// Test builders: each leaves err filled by the first failed test.
bool isSelf(lua_State* L, tolua_Error* err) { return tolua_isusertype(L, 1, kArray, 0, err); }
// Static functions are called on the class, so slot 1 must hold the class table and not an
// instance.
bool isClass(lua_State* L, tolua_Error* err) { return tolua_isusertable(L, 1, kArray, 0, err); }
bool isObject(lua_State* L, int lo, tolua_Error* err) { return tolua_isusertype(L, lo, "cc.Ref", 0, err); }
bool isArray(lua_State* L, int lo, tolua_Error* err) { return tolua_isusertype(L, lo, kArray, 0, err); }
bool isNumber(lua_State* L, int lo, tolua_Error* err) { return tolua_isnumber(L, lo, 0, err); }
// The 1 marks the argument as optional: a missing flag passes the test, and releaseFlag then
// supplies its value.
bool isOptionalBool(lua_State* L, int lo, tolua_Error* err) { return tolua_isboolean(L, lo, 1, err); }

// Callers use the result without a null test, so they depend on deprecated_self_error not
// returning. Run the isSelf test first, because the cast from the untyped pointer checks nothing.
__Array* self(lua_State* L, const char* name) {
    auto* array = static_cast<__Array*>(tolua_tousertype(L, 1, nullptr));
    if (!array)
        deprecated_self_error(L, name);
    return array;
}

// nil passes the object and array tests; the engine calls need a live object.
template <class T>
T* needed(lua_State* L, int lo, const char* name) {
    // The cast is unchecked, so T must match the type test already made on this slot: Ref after
    // isObject, __Array after isArray. luaL_error does not return, so callers get a non-null
    // pointer.
    auto* object = static_cast<T*>(tolua_tousertype(L, lo, nullptr));
    if (!object)
        luaL_error(L, "argument #%d is nil or a destroyed object in function '%s'", lo, name);
    return object;
}

// An index below the count (up to the count where appending is allowed).
std::size_t index(lua_State* L, int lo, std::size_t count, const char* name, bool mayAppend = false) {
    const lua_Number n = tolua_tonumber(L, lo, 0);
    // With 3 elements, 0 to 2 are accepted, or 0 to 3 where appending is allowed. An empty array
    // accepts no index at all, except 0 for appending.
    const std::size_t limit = mayAppend ? count + 1 : count;
    // Written as a negated range so that NaN is refused as well. The test runs on the untruncated
    // number, so -0.5 fails instead of becoming 0.
    if (!(n >= 0 && n < static_cast<lua_Number>(limit))) {
        char message[160];
        // Formatted here because luaL_error understands only a few simple directives, and neither
        // %.14g nor %zu is among them.
        std::snprintf(message, sizeof message, "index %.14g out of range (count %zu) in function '%s'",
                      static_cast<double>(n), count, name);
        luaL_error(L, "%s", message);
    }
    // A fraction is cut off after the range test: 2.7 gives index 2.
    return static_cast<std::size_t>(n);
}

// A flag left out reads as true, so a removal or replacement releases the object unless the script
// says otherwise.
bool releaseFlag(lua_State* L, int lo) { return tolua_toboolean(L, lo, 1) != 0; }

// ---- static functions ----

int create(lua_State* L) {
    // The functions here share one pattern: test each slot in order, let tolua_isnoobj refuse
    // anything after the last one, and only then fetch values. The tests stop at the first
    // failure, so err describes that slot.
    tolua_Error err;
    if (!isClass(L, &err) || !tolua_isnoobj(L, 2, &err))
        return deprecated_argument_error(L, "create", &err);
    pushArray(L, __Array::create());
    return 1;
}

int createWithObject(lua_State* L) {
    tolua_Error err;
    if (!isClass(L, &err) || !isObject(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "createWithObject", &err);
    // needed runs before the engine call, so a nil object raises an error and no array is created.
    pushArray(L, __Array::createWithObject(needed<Ref>(L, 2, "createWithObject")));
    return 1;
}

int createWithArray(lua_State* L) {
    tolua_Error err;
    if (!isClass(L, &err) || !isArray(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "createWithArray", &err);
    pushArray(L, __Array::createWithArray(needed<__Array>(L, 2, "createWithArray")));
    return 1;
}

int createWithCapacity(lua_State* L) {
    tolua_Error err;
    if (!isClass(L, &err) || !isNumber(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "createWithCapacity", &err);
    const lua_Number n = tolua_tonumber(L, 2, 0);
    // The comparisons come before the cast, which would be undefined for a huge or negative
    // number. 100 stays 100, 1000000 becomes 65536, and -3 or NaN gives 0.
    const std::uint32_t capacity = n > 0 && n < kMaxCapacityHint ? static_cast<std::uint32_t>(n)
                                   : n > 0                       ? kMaxCapacityHint
                                                                 : 0;
    pushArray(L, __Array::createWithCapacity(capacity));
    return 1;
}

int createWithContentsOfFile(lua_State* L) {
    tolua_Error err;
    if (!isClass(L, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "createWithContentsOfFile", &err);
    const char* file = tolua_tostring(L, 2, nullptr);
    // The engine takes a plain C string, so a null pointer is stopped here.
    if (!file)
        return deprecated_refuse(L, "createWithContentsOfFile", "a nil file name");
    pushArray(L, __Array::createWithContentsOfFile(file));
    return 1;
}

// ---- methods without arguments ----

template <void (*Act)(lua_State*, __Array*)>
int noArguments(lua_State* L, const char* name) {
    // The shared body of the methods that take only self. Act is a template argument, so each
    // method gets its own instance, and name serves only the error messages.
    tolua_Error err;
    if (!isSelf(L, &err) || !tolua_isnoobj(L, 2, &err))
        return deprecated_argument_error(L, name, &err);
    __Array* array = self(L, name);
    // The number of results is how far Act made the stack grow: doCount pushes one value and gives
    // 1, doReverse pushes none and gives 0. An Act must therefore leave nothing but results on the
    // stack.
    const int top = lua_gettop(L);
    Act(L, array);
    return lua_gettop(L) - top;
}

// These small functions have the exact signature noArguments expects. Those that return something
// push it themselves, and the others leave the stack alone.
void doCount(lua_State* L, __Array* a) { pushCount(L, a->count()); }
void doCapacity(lua_State* L, __Array* a) { pushCount(L, a->capacity()); }
void doLast(lua_State* L, __Array* a) { pushElement(L, a->getLastObject()); }
void doRandom(lua_State* L, __Array* a) { pushElement(L, a->getRandomObject()); }
void doRemoveAll(lua_State*, __Array* a) { a->removeAllObjects(); }
void doReverse(lua_State*, __Array* a) { a->reverseObjects(); }
void doReduce(lua_State*, __Array* a) { a->reduceMemoryFootprint(); }

// Lua can call only functions that take just the state, so each of these wrappers binds one action
// and its error name.
int count(lua_State* L) { return noArguments<doCount>(L, "count"); }
int capacity(lua_State* L) { return noArguments<doCapacity>(L, "capacity"); }
int lastObject(lua_State* L) { return noArguments<doLast>(L, "lastObject"); }
int randomObject(lua_State* L) { return noArguments<doRandom>(L, "randomObject"); }
int removeAllObjects(lua_State* L) { return noArguments<doRemoveAll>(L, "removeAllObjects"); }
int reverseObjects(lua_State* L) { return noArguments<doReverse>(L, "reverseObjects"); }
int reduceMemoryFootprint(lua_State* L) { return noArguments<doReduce>(L, "reduceMemoryFootprint"); }

// ---- methods taking one object ----

int indexOfObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "indexOfObject", &err);
    __Array* array = self(L, "indexOfObject");
    // The index passes through an unsigned 32-bit value, so a negative one would reach the script
    // as a large positive number: -1 becomes 4294967295.
    tolua_pushnumber(L, static_cast<lua_Number>(
                            static_cast<std::uint32_t>(array->getIndexOfObject(needed<Ref>(L, 2, "indexOfObject")))));
    return 1;
}

int containsObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "containsObject", &err);
    __Array* array = self(L, "containsObject");
    tolua_pushboolean(L, array->containsObject(needed<Ref>(L, 2, "containsObject")));
    return 1;
}

int addObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "addObject", &err);
    // Self is resolved before the argument, so when both are dead the error concerns self. The
    // array is changed only after both have passed.
    __Array* array = self(L, "addObject");
    array->addObject(needed<Ref>(L, 2, "addObject"));
    return 0;
}

int fastRemoveObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "fastRemoveObject", &err);
    __Array* array = self(L, "fastRemoveObject");
    array->fastRemoveObject(needed<Ref>(L, 2, "fastRemoveObject"));
    return 0;
}

int removeObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !isOptionalBool(L, 3, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "removeObject", &err);
    __Array* array = self(L, "removeObject");
    // The object must be live even though it is about to be removed, as the engine is given its
    // pointer.
    array->removeObject(needed<Ref>(L, 2, "removeObject"), releaseFlag(L, 3));
    return 0;
}

int exchangeObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !isObject(L, 3, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "exchangeObject", &err);
    __Array* array = self(L, "exchangeObject");
    // Both objects are checked before anything is swapped. C++ leaves the order of the two needed
    // calls open, so if both are nil the error may name either slot.
    array->exchangeObject(needed<Ref>(L, 2, "exchangeObject"), needed<Ref>(L, 3, "exchangeObject"));
    return 0;
}

// ---- methods taking one array ----

int isEqualToArray(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isArray(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "isEqualToArray", &err);
    __Array* array = self(L, "isEqualToArray");
    // A nil second array passes isArray and is stopped by needed, so it raises an error and does
    // not compare as unequal.
    tolua_pushboolean(L, array->isEqualToArray(needed<__Array>(L, 2, "isEqualToArray")));
    return 1;
}

int addObjectsFromArray(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isArray(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "addObjectsFromArray", &err);
    __Array* array = self(L, "addObjectsFromArray");
    // The source array is resolved before the call, so a nil source leaves this array unchanged.
    array->addObjectsFromArray(needed<__Array>(L, 2, "addObjectsFromArray"));
    return 0;
}

int removeObjectsInArray(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isArray(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "removeObjectsInArray", &err);
    __Array* array = self(L, "removeObjectsInArray");
    array->removeObjectsInArray(needed<__Array>(L, 2, "removeObjectsInArray"));
    return 0;
}

// ---- methods taking indices ----

int objectAtIndex(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isNumber(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "objectAtIndex", &err);
    __Array* array = self(L, "objectAtIndex");
    // The count is read at the moment of the call, so the index is tested against the array's
    // present length.
    pushElement(L, array->getObjectAtIndex(index(L, 2, array->count(), "objectAtIndex")));
    return 1;
}

int insertObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isObject(L, 2, &err) || !isNumber(L, 3, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "insertObject", &err);
    __Array* array = self(L, "insertObject");
    Ref* object = needed<Ref>(L, 2, "insertObject");
    // Appending is allowed here: with 3 elements, index 3 adds at the end and 4 is refused. The
    // object was checked first, so a nil object is reported before a bad index.
    array->insertObject(object, index(L, 3, array->count(), "insertObject", true));
    return 0;
}

int removeLastObject(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isOptionalBool(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "removeLastObject", &err);
    // The flag sits in slot 2, one earlier than in the other removals, because neither an object
    // nor an index precedes it.
    self(L, "removeLastObject")->removeLastObject(releaseFlag(L, 2));
    return 0;
}

int removeObjectAtIndex(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isNumber(L, 2, &err) || !isOptionalBool(L, 3, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "removeObjectAtIndex", &err);
    __Array* array = self(L, "removeObjectAtIndex");
    // The script's index is validated before the engine call begins, so a refused one removes
    // nothing.
    array->removeObjectAtIndex(index(L, 2, array->count(), "removeObjectAtIndex"), releaseFlag(L, 3));
    return 0;
}

int fastRemoveObjectAtIndex(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isNumber(L, 2, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "fastRemoveObjectAtIndex", &err);
    __Array* array = self(L, "fastRemoveObjectAtIndex");
    array->fastRemoveObjectAtIndex(index(L, 2, array->count(), "fastRemoveObjectAtIndex"));
    return 0;
}

int exchangeObjectAtIndex(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isNumber(L, 2, &err) || !isNumber(L, 3, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "exchangeObjectAtIndex", &err);
    __Array* array = self(L, "exchangeObjectAtIndex");
    // Taken in its own statement so that slot 2 is always checked before slot 3. Both are checked
    // before the swap, and a bad pair leaves the array as it was.
    const std::size_t first = index(L, 2, array->count(), "exchangeObjectAtIndex");
    array->exchangeObjectAtIndex(first, index(L, 3, array->count(), "exchangeObjectAtIndex"));
    return 0;
}

int replaceObjectAtIndex(lua_State* L) {
    tolua_Error err;
    if (!isSelf(L, &err) || !isNumber(L, 2, &err) || !isObject(L, 3, &err) || !isOptionalBool(L, 4, &err) ||
        !tolua_isnoobj(L, 5, &err))
        return deprecated_argument_error(L, "replaceObjectAtIndex", &err);
    __Array* array = self(L, "replaceObjectAtIndex");
    // The index is checked before the object, the reverse of insertObject, following the argument
    // order of each call. Nothing is replaced until both have passed.
    const std::size_t at = index(L, 2, array->count(), "replaceObjectAtIndex");
    array->replaceObjectAtIndex(at, needed<Ref>(L, 3, "replaceObjectAtIndex"), releaseFlag(L, 4));
    return 0;
}

// The names scripts call, each paired with its function; one without a row here cannot be reached
// from Lua. The null pair must stay last, as it ends the list.
const luaL_Reg kFunctions[] = {
    {"create", create},
    {"createWithObject", createWithObject},
    {"createWithArray", createWithArray},
    {"createWithCapacity", createWithCapacity},
    {"createWithContentsOfFile", createWithContentsOfFile},
    {"count", count},
    {"capacity", capacity},
    {"indexOfObject", indexOfObject},
    {"objectAtIndex", objectAtIndex},
    {"lastObject", lastObject},
    {"randomObject", randomObject},
    {"isEqualToArray", isEqualToArray},
    {"containsObject", containsObject},
    {"addObject", addObject},
    {"addObjectsFromArray", addObjectsFromArray},
    {"insertObject", insertObject},
    {"removeLastObject", removeLastObject},
    {"removeObject", removeObject},
    {"removeObjectAtIndex", removeObjectAtIndex},
    {"removeObjectsInArray", removeObjectsInArray},
    {"removeAllObjects", removeAllObjects},
    {"fastRemoveObject", fastRemoveObject},
    {"fastRemoveObjectAtIndex", fastRemoveObjectAtIndex},
    {"exchangeObject", exchangeObject},
    {"exchangeObjectAtIndex", exchangeObjectAtIndex},
    {"reverseObjects", reverseObjects},
    {"reduceMemoryFootprint", reduceMemoryFootprint},
    {"replaceObjectAtIndex", replaceObjectAtIndex},
    {nullptr, nullptr},
};

} // namespace

// The only function here with external linkage. Everything above sits in the unnamed namespace and
// reaches scripts through the table passed in this call.
void deprecated_register_array(lua_State* L) {
    tolua_registerclass(L, kArray, kArray, "CCObject", nullptr, -1, kFunctions, nullptr);
}
