// cc.FilteredSprite, cc.FilteredSpriteWithOne and cc.FilteredSpriteWithMulti.

#include <string>

#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "extras/filters/FilteredSprite.h"
#include "extras/filters/LuaFiltersSupport.h"

using namespace engine::extension;
using namespace filter_bindings;
using engine::Rect;
using engine::SpriteFrame;
using engine::Texture2D;

namespace {

// ---- the list functions, shared by the base and the one-filter sprite --------

template <class T>
int getFilters(lua_State* L, const char* scriptClass, const char* label) {
    // The receiver is fetched first and the argument count checked next, an order the other
    // methods here share. With a colon call the receiver sits at stack index 1, so the script's
    // own arguments start at index 2.
    T* sprite = self<T>(L, scriptClass, label);
    if (argCount(L) != 0)
        return wrongCount(L, label);
    ccvector_to_luaval(L, sprite->getFilters());
    return 1;
}

// Replaces the whole list from one Lua array. The array is converted into a local vector first, so
// an argument that fails to convert leaves the sprite's filters as they were.
template <class T>
int setFilters(lua_State* L, const char* scriptClass, const char* label) {
    T* sprite = self<T>(L, scriptClass, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    engine::Vector<Filter*> filters;
    if (!luaval_to_ccvector(L, 2, &filters))
        return refused(label, "the argument is not an array of filters");
    // A virtual call: a multi-pass sprite copies the list and starts its passes if it has a
    // source, while a one-filter sprite ignores the list without telling the script.
    sprite->setFilters(filters);
    return 0;
}

// Takes an optional index that defaults to 0, so getFilter() and getFilter(0) ask for the same
// filter.
template <class T>
int getFilter(lua_State* L, const char* scriptClass, const char* label) {
    T* sprite = self<T>(L, scriptClass, label);
    const int argc = argCount(L);
    unsigned int index = 0;
    if (argc > 1)
        return wrongCount(L, label);
    if (argc == 1 && !luaval_to_uint32(L, 2, &index))
        return refused(label, "the index is not a number");
    // Indices count from 0, unlike Lua arrays: with two filters, 0 and 1 name them and 2 yields
    // null from the base lookup. The one-filter sprite ignores the index and returns its filter,
    // or null when it has none.
    return pushObject<Filter>(L, "cc.Filter", sprite->getFilter(index));
}

template <class T>
int clearFilter(lua_State* L, const char* scriptClass, const char* label) {
    T* sprite = self<T>(L, scriptClass, label);
    if (argCount(L) != 0)
        return wrongCount(L, label);
    // What the script sees next depends on the class: the one-filter sprite returns to the
    // standard program, while the multi-pass sprite is initialised again from its source texture
    // or frame, if it has one.
    sprite->clearFilter();
    return 0;
}

template <class T>
int setFilter(lua_State* L, const char* scriptClass, const char* label) {
    T* sprite = self<T>(L, scriptClass, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    Filter* filter = objectArgument<Filter>(L, 2, "cc.Filter");
    // A null result is refused here, so a script cannot remove a filter by passing nil; it has to
    // call clearFilter.
    if (!filter)
        return refused(label, "the argument is not a cc.Filter");
    sprite->setFilter(filter);
    return 0;
}

// Lua needs plain functions that take only a lua_State, so each wrapper fixes the template's type
// and the two strings. For FilteredSpriteWithOne, "cc." #Class becomes "cc.FilteredSpriteWithOne",
// and the label for setFilter becomes "cc.FilteredSpriteWithOne:setFilter".
#define VARNOKT_LIST_BINDINGS(Class)                                                                                   \
    int lua_engine_extension_filter_##Class##_setFilters(lua_State* L) {                                               \
        return setFilters<Class>(L, "cc." #Class, "cc." #Class ":setFilters");                                         \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_getFilter(lua_State* L) {                                                \
        return getFilter<Class>(L, "cc." #Class, "cc." #Class ":getFilter");                                           \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_clearFilter(lua_State* L) {                                              \
        return clearFilter<Class>(L, "cc." #Class, "cc." #Class ":clearFilter");                                       \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_setFilter(lua_State* L) {                                                \
        return setFilter<Class>(L, "cc." #Class, "cc." #Class ":setFilter");                                           \
    }

// The base is abstract, so it gets these list wrappers but no creators. Its wrappers also serve
// derived objects, since the calls they make on the sprite are virtual.
VARNOKT_LIST_BINDINGS(FilteredSprite)
int lua_engine_extension_filter_FilteredSprite_getFilters(lua_State* L) {
    return getFilters<FilteredSprite>(L, "cc.FilteredSprite", "cc.FilteredSprite:getFilters");
}
// No getFilters wrapper is made for this class; scripts reach the one registered for
// cc.FilteredSprite, its base.
VARNOKT_LIST_BINDINGS(FilteredSpriteWithOne)

int lua_engine_extension_filter_FilteredSpriteWithMulti_clearFilter(lua_State* L) {
    return clearFilter<FilteredSpriteWithMulti>(L, "cc.FilteredSpriteWithMulti",
                                                "cc.FilteredSpriteWithMulti:clearFilter");
}

// The argument is still checked, but a valid filter has no effect, because
// FilteredSpriteWithMulti::setFilter is empty. Scripts set this sprite's filters with setFilters,
// even for a single one.
int lua_engine_extension_filter_FilteredSpriteWithMulti_setFilter(lua_State* L) {
    return setFilter<FilteredSpriteWithMulti>(L, "cc.FilteredSpriteWithMulti", "cc.FilteredSpriteWithMulti:setFilter");
}

// ---- creators, the same forms for both sprites --------------------------------

template <class T>
int create(lua_State* L, const char* type, const char* label) {
    // The argument count picks the C++ overload: none makes an empty sprite, a file name takes the
    // whole picture, and a file name with a rectangle takes that part. The empty form has to be
    // handled first, since the code below expects a string at index 2.
    const int argc = argCount(L);
    if (argc == 0)
        return pushObject<T>(L, type, T::create());
    std::string file;
    if (argc > 2)
        return wrongCount(L, label);
    // Only the argument's type is judged here. A file that yields no texture makes T::create
    // return null, and that null goes on to pushObject without a refusal message.
    if (!luaval_to_std_string(L, 2, &file))
        return refused(label, "the file name is not a string");
    if (argc == 1)
        return pushObject<T>(L, type, T::create(file));
    Rect rect;
    if (!luaval_to_rect(L, 3, &rect))
        return refused(label, "the second argument is not a rectangle");
    return pushObject<T>(L, type, T::create(file, rect));
}

template <class T>
int createWithTexture(lua_State* L, const char* type, const char* label) {
    const int argc = argCount(L);
    // Both accepted forms begin with the texture, so the count is settled first and the texture is
    // then read once for the two of them.
    if (argc != 1 && argc != 2)
        return wrongCount(L, label);
    Texture2D* texture = objectArgument<Texture2D>(L, 2, "cc.Texture2D");
    if (!texture)
        return refused(label, "the first argument is not a cc.Texture2D");
    if (argc == 1)
        return pushObject<T>(L, type, T::createWithTexture(texture));
    // The rectangle is the second script argument and therefore at index 3. The one-filter sprite
    // shows that part at once; the multi-pass sprite stores it as its source rectangle, which
    // clearFilter uses.
    Rect rect;
    if (!luaval_to_rect(L, 3, &rect))
        return refused(label, "the second argument is not a rectangle");
    return pushObject<T>(L, type, T::createWithTexture(texture, rect));
}

// The name is looked up in the sprite frame cache, so the frame has to be there before the call.
// When the lookup finds nothing, the creator returns null, which is passed to pushObject rather
// than reported as a wrong argument.
template <class T>
int createWithSpriteFrameName(lua_State* L, const char* type, const char* label) {
    if (argCount(L) != 1)
        return wrongCount(L, label);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name))
        return refused(label, "the frame name is not a string");
    return pushObject<T>(L, type, T::createWithSpriteFrameName(name));
}

template <class T>
int createWithSpriteFrame(lua_State* L, const char* type, const char* label) {
    if (argCount(L) != 1)
        return wrongCount(L, label);
    // A null object is refused here with a message, so the creator's own null check, which would
    // quietly return null, is not what a script meets.
    SpriteFrame* frame = objectArgument<SpriteFrame>(L, 2, "cc.SpriteFrame");
    if (!frame)
        return refused(label, "the argument is not a cc.SpriteFrame");
    return pushObject<T>(L, type, T::createWithSpriteFrame(frame));
}

// Works for a class that offers the same static creators as the two sprites: all the create
// overloads, both createWithTexture forms and the two frame creators. If one is missing, the
// instantiated template does not compile, so a creator dropped from either class shows up at build
// time.
#define VARNOKT_CREATOR_BINDINGS(Class)                                                                                \
    int lua_engine_extension_filter_##Class##_create(lua_State* L) {                                                   \
        return create<Class>(L, "cc." #Class, "cc." #Class ":create");                                                 \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_createWithTexture(lua_State* L) {                                        \
        return createWithTexture<Class>(L, "cc." #Class, "cc." #Class ":createWithTexture");                           \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_createWithSpriteFrameName(lua_State* L) {                                \
        return createWithSpriteFrameName<Class>(L, "cc." #Class, "cc." #Class ":createWithSpriteFrameName");           \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_createWithSpriteFrame(lua_State* L) {                                    \
        return createWithSpriteFrame<Class>(L, "cc." #Class, "cc." #Class ":createWithSpriteFrame");                   \
    }

// The two sprites differ in what a script gets back. A one-filter sprite shows its picture
// straight away; a multi-pass sprite stays empty until setFilters has been called and its passes
// have run, or until clearFilter restores the source.
VARNOKT_CREATOR_BINDINGS(FilteredSpriteWithOne)
VARNOKT_CREATOR_BINDINGS(FilteredSpriteWithMulti)

// ---- the multi-pass sprite's source -------------------------------------------

constexpr const char* kMulti = "cc.FilteredSpriteWithMulti";

int lua_engine_extension_filter_FilteredSpriteWithMulti_new(lua_State* L) {
    return newObject<FilteredSpriteWithMulti>(L, kMulti);
}

// Only stores the new source. The displayed picture and the render texture stay as they are until
// setFilters starts the passes again or clearFilter shows the source, so a script sets the source
// first and calls one of those afterwards.
int lua_engine_extension_filter_FilteredSpriteWithMulti_setTSTexture(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:setTSTexture";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    Texture2D* texture = objectArgument<Texture2D>(L, 2, "cc.Texture2D");
    if (!texture)
        return refused(label, "the argument is not a cc.Texture2D");
    // The source rectangle is not adjusted to the new texture. A script that swaps textures should
    // call setTSRect too, as clearFilter combines the two.
    sprite->setTSTexture(texture);
    return 0;
}

// The frame counts only while no source texture is set: updateFilters, the first pass and
// clearFilter all test the texture first. After setTSTexture, a frame set here is stored and
// returned by getTSFrame but not drawn.
int lua_engine_extension_filter_FilteredSpriteWithMulti_setTSFrame(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:setTSFrame";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    SpriteFrame* frame = objectArgument<SpriteFrame>(L, 2, "cc.SpriteFrame");
    if (!frame)
        return refused(label, "the argument is not a cc.SpriteFrame");
    sprite->setTSFrame(frame);
    return 0;
}

// Sets the part of the source texture that clearFilter shows. A frame source brings its own
// rectangle and makes no use of this one.
int lua_engine_extension_filter_FilteredSpriteWithMulti_setTSRect(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:setTSRect";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    Rect rect;
    if (!luaval_to_rect(L, 2, &rect))
        return refused(label, "the argument is not a rectangle");
    sprite->setTSRect(rect);
    return 0;
}

int lua_engine_extension_filter_FilteredSpriteWithMulti_getTSTexture(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:getTSTexture";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 0)
        return wrongCount(L, label);
    // Null goes to pushObject when no texture was set, as for a sprite created from a frame. This
    // is the source, not the filtered result the sprite shows after its passes.
    return pushObject<Texture2D>(L, "cc.Texture2D", sprite->getTSTexture());
}

// The counterpart for frame sources. A sprite created from a file or a texture has no frame, so
// null is what pushObject receives for it.
int lua_engine_extension_filter_FilteredSpriteWithMulti_getTSFrame(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:getTSFrame";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 0)
        return wrongCount(L, label);
    return pushObject<SpriteFrame>(L, "cc.SpriteFrame", sprite->getTSFrame());
}

int lua_engine_extension_filter_FilteredSpriteWithMulti_getTSRect(lua_State* L) {
    constexpr const char* label = "cc.FilteredSpriteWithMulti:getTSRect";
    FilteredSpriteWithMulti* sprite = self<FilteredSpriteWithMulti>(L, kMulti, label);
    if (argCount(L) != 0)
        return wrongCount(L, label);
    // There is no null case here: until createWithTexture or setTSRect stores a rectangle, a
    // default-constructed one is returned. The 1 below tells Lua that one value was pushed.
    rect_to_luaval(L, sprite->getTSRect());
    return 1;
}

} // namespace

// Builds a table entry whose Lua name and C++ function cannot drift apart.
// VARNOKT_FN(FilteredSpriteWithMulti, new) gives "new" with
// lua_engine_extension_filter_FilteredSpriteWithMulti_new; the keyword is harmless because it is
// only turned into text and pasted into a longer name.
#define VARNOKT_FN(Class, name)                                                                                        \
    { #name, lua_engine_extension_filter_##Class##_##name }

int lua_engine_extension_filter_registerClass_FilteredSprite(lua_State* L) {
    // The entry of two nulls marks the end of the list, as luaL_Reg arrays require, so new
    // functions go in front of it. The same holds for the tables below.
    static const luaL_Reg functions[] = {
        VARNOKT_FN(FilteredSprite, getFilters), VARNOKT_FN(FilteredSprite, setFilters),
        VARNOKT_FN(FilteredSprite, getFilter),  VARNOKT_FN(FilteredSprite, clearFilter),
        VARNOKT_FN(FilteredSprite, setFilter),  {nullptr, nullptr},
    };
    tolua_registerclass(L, "FilteredSprite", "cc.FilteredSprite", "cc.Sprite", nullptr, -1, functions,
                        typeid(FilteredSprite).name());
    return 1;
}

// Names cc.FilteredSprite as its base, which is where getFilters comes from, as it is not in this
// table. The four list functions that are here take the place of the base's versions and report
// errors under this class's own name.
int lua_engine_extension_filter_registerClass_FilteredSpriteWithOne(lua_State* L) {
    static const luaL_Reg functions[] = {
        VARNOKT_FN(FilteredSpriteWithOne, setFilters),
        VARNOKT_FN(FilteredSpriteWithOne, getFilter),
        VARNOKT_FN(FilteredSpriteWithOne, clearFilter),
        VARNOKT_FN(FilteredSpriteWithOne, setFilter),
        VARNOKT_FN(FilteredSpriteWithOne, create),
        VARNOKT_FN(FilteredSpriteWithOne, createWithTexture),
        VARNOKT_FN(FilteredSpriteWithOne, createWithSpriteFrameName),
        VARNOKT_FN(FilteredSpriteWithOne, createWithSpriteFrame),
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "FilteredSpriteWithOne", "cc.FilteredSpriteWithOne", "cc.FilteredSprite", nullptr, -1,
                        functions, typeid(FilteredSpriteWithOne).name());
    return 1;
}

// setFilters, getFilter and getFilters are left to the base class cc.FilteredSprite. Since the
// base wrapper calls setFilters on the object virtually, a script that uses it on this sprite
// still reaches updateFilters() of the multi-pass class.
int lua_engine_extension_filter_registerClass_FilteredSpriteWithMulti(lua_State* L) {
    static const luaL_Reg functions[] = {
        VARNOKT_FN(FilteredSpriteWithMulti, new),
        VARNOKT_FN(FilteredSpriteWithMulti, setTSFrame),
        VARNOKT_FN(FilteredSpriteWithMulti, setTSTexture),
        VARNOKT_FN(FilteredSpriteWithMulti, setTSRect),
        VARNOKT_FN(FilteredSpriteWithMulti, getTSFrame),
        VARNOKT_FN(FilteredSpriteWithMulti, clearFilter),
        VARNOKT_FN(FilteredSpriteWithMulti, getTSRect),
        VARNOKT_FN(FilteredSpriteWithMulti, getTSTexture),
        VARNOKT_FN(FilteredSpriteWithMulti, setFilter),
        VARNOKT_FN(FilteredSpriteWithMulti, create),
        VARNOKT_FN(FilteredSpriteWithMulti, createWithTexture),
        VARNOKT_FN(FilteredSpriteWithMulti, createWithSpriteFrameName),
        VARNOKT_FN(FilteredSpriteWithMulti, createWithSpriteFrame),
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "FilteredSpriteWithMulti", kMulti, "cc.FilteredSprite", nullptr, -1, functions,
                        typeid(FilteredSpriteWithMulti).name());
    return 1;
}
