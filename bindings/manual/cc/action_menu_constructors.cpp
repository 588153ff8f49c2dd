// Constructors that take several objects, point lists or counts: composite
// and path actions, menus and menu items, the layer multiplex, the menu
// alignments, and reverse of the camera and grid actions.

#include <memory>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Layer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/grids/ActionGrid.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_classes.h"

namespace {

// A point list argument; null (with count 0) for an empty list.
struct PointList {
    // Owns the array made by luaval_to_array_of_vec2 and frees it with delete[] when the list
    // leaves scope, early returns included.
    std::unique_ptr<engine::Vec2[]> points;
    // Number of entries in points; 0 whenever points is null.
    int count = 0;
};

// The converter fills plain locals first, so a failed read returns false and leaves out as it was.
bool readPointList(lua_State* L, int slot, PointList* out, const char* label) {
    engine::Vec2* points = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, slot, &points, &count, label))
        return false;
    // Ownership moves here, straight after the conversion succeeds, so the callers can return at
    // any later step without freeing anything.
    out->points.reset(points);
    // A null array forces the count to 0, which keeps the callers' count checks and loops from
    // indexing a null pointer.
    out->count = points ? count : 0;
    return true;
}

// (actions...) or ({actions}): nils and non-objects skipped, other classes refused.
template <class T>
int createComposite(lua_State* L, const char* label, const char* scriptClass) {
    // The count leaves out self in slot 1, so the arguments lie in slots 2 to argc + 1.
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    engine::Vector<engine::FiniteTimeAction*> actions;
    // A table is taken as the list only when it is the sole argument. create({a, b}) has argc 1
    // and reads the table's contents, while create(a, b, c) has argc 3 and reads slots 2 to 4.
    if (argc == 1 && lua_istable(L, 2))
        manual_collect_table_objects(L, 2, "cc.FiniteTimeAction", label, &actions);
    else
        manual_collect_objects(L, 2, argc + 1, "cc.FiniteTimeAction", label, &actions);
    // The count check above counts arguments, not actions: create(nil) passes it, and the list
    // that arrives here is empty.
    manual_push_object(L, T::create(actions), scriptClass);
    return 1;
}

int Sequence_create(lua_State* L) {
    return createComposite<engine::Sequence>(L, "cc.Sequence:create", "cc.Sequence");
}
int Spawn_create(lua_State* L) {
    return createComposite<engine::Spawn>(L, "cc.Spawn:create", "cc.Spawn");
}

// (duration, points[, tension]): the spline actions.
template <class T, bool hasTension>
int createSpline(lua_State* L, const char* label, const char* scriptClass) {
    // Fixed at compile time: 3 arguments for the cardinal spline with its tension, 2 for the
    // Catmull-Rom actions.
    constexpr int expected = hasTension ? 3 : 2;
    const int argc = manual_argc(L);
    if (argc != expected)
        return manual_wrong_count(L, label, argc, expected);
    // Numbers are read as double, the type the converter writes, and narrowed to float only when
    // the action is created.
    double duration = 0;
    if (!luaval_to_number(L, 2, &duration, label))
        return 0;
    PointList list;
    if (!readPointList(L, 3, &list, label))
        return 0;
    double tension = 0;
    // hasTension is tested first, so slot 4 is never read for the two-argument actions, where it
    // holds nothing.
    if (hasTension && !luaval_to_number(L, 4, &tension, label))
        return 0;
    // An empty point list is refused before any engine object is made. It is reported through the
    // wrong-count helper, although argc equals expected at this point.
    if (list.count == 0)
        return manual_wrong_count(L, label, argc, expected);
    auto* points = engine::PointArray::create(static_cast<std::size_t>(list.count));
    if (!points)
        return 0;
    // Points are added in script order, which sets the order of the control points along the path.
    for (int i = 0; i < list.count; ++i)
        points->addControlPoint(list.points[i]);
    T* action = nullptr;
    // if constexpr discards the other branch for each T, so an action class needs only the create
    // that matches hasTension. With a plain if both calls would have to compile.
    if constexpr (hasTension)
        action = T::create(static_cast<float>(duration), points, static_cast<float>(tension));
    else
        action = T::create(static_cast<float>(duration), points);
    // A null action also ends in the wrong-count helper, so nothing is pushed for it here.
    if (!action)
        return manual_wrong_count(L, label, argc, expected);
    manual_push_object(L, action, scriptClass);
    return 1;
}

int CardinalSplineBy_create(lua_State* L) {
    return createSpline<engine::CardinalSplineBy, true>(L, "cc.CardinalSplineBy:create", "cc.CardinalSplineBy");
}
int CatmullRomBy_create(lua_State* L) {
    return createSpline<engine::CatmullRomBy, false>(L, "cc.CatmullRomBy:create", "cc.CatmullRomBy");
}
int CatmullRomTo_create(lua_State* L) {
    return createSpline<engine::CatmullRomTo, false>(L, "cc.CatmullRomTo:create", "cc.CatmullRomTo");
}

// (duration, {control 1, control 2, end, ...}).
template <class T>
int createBezier(lua_State* L, const char* label, const char* scriptClass) {
    // Exactly two arguments are taken: the points come as one table in slot 3, not as separate
    // arguments.
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    double duration = 0;
    if (!luaval_to_number(L, 2, &duration, label))
        return 0;
    PointList list;
    // The count is looked at only after a successful read. Fewer than three points gives the
    // script no result instead of a wrong-count report; points beyond the third are ignored, so a
    // list of five uses entries 0, 1 and 2.
    if (!readPointList(L, 3, &list, label) || list.count < 3)
        return 0;
    engine::BezierConfig config;
    // The position in the list decides the role: both control points come before the end, so
    // swapping entries changes the curve.
    config.controlPoint_1 = list.points[0];
    config.controlPoint_2 = list.points[1];
    config.endPosition = list.points[2];
    T* action = T::create(static_cast<float>(duration), config);
    if (!action)
        return manual_wrong_count(L, label, argc, 2);
    manual_push_object(L, action, scriptClass);
    return 1;
}

int BezierBy_create(lua_State* L) { return createBezier<engine::BezierBy>(L, "cc.BezierBy:create", "cc.BezierBy"); }
int BezierTo_create(lua_State* L) { return createBezier<engine::BezierTo>(L, "cc.BezierTo:create", "cc.BezierTo"); }

// The class of the result is passed separately from T, because the reversed action may have to be
// pushed under a different script class than the one self was checked against.
template <class T>
int reverseAction(lua_State* L, const char* label, const char* resultClass) {
    auto* action = checkSelf<T>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    manual_push_object(L, action->reverse(), resultClass);
    return 1;
}

int ActionCamera_reverse(lua_State* L) {
    return reverseAction<engine::ActionCamera>(L, "cc.ActionCamera:reverse", "cc.ActionCamera");
}
// A grid effect runs backwards in time: an interval action of no script class of its own.
int GridAction_reverse(lua_State* L) {
    return reverseAction<engine::GridAction>(L, "cc.GridAction:reverse", "cc.ActionInterval");
}

int Menu_create(lua_State* L) {
    constexpr const char* label = "cc.Menu:create";
    // Slot 1 must hold the class table, as it does for cc.Menu:create(). A call written
    // cc.Menu.create() arrives with an empty stack and stops here, before manual_argc is used; the
    // numbers -1 and 0 in the message are fixed.
    if (lua_gettop(L) < 1 || !lua_istable(L, 1))
        return luaL_error(L, "create wrong number of arguments: %d, was expecting %d\n", -1, 0);
    const int argc = manual_argc(L);
    engine::Menu* menu = nullptr;
    // No arguments takes the plain create; the array form is used as soon as one argument is
    // given, even if it turns out to be nil.
    if (argc == 0) {
        menu = engine::Menu::create();
    } else {
        engine::Vector<engine::MenuItem*> items;
        manual_collect_objects(L, 2, argc + 1, "cc.MenuItem", label, &items);
        menu = engine::Menu::createWithArray(items);
    }
    manual_push_object(L, menu, "cc.Menu");
    return 1;
}

int Menu_alignItemsInRows(lua_State* L) {
    auto* menu = checkSelf<engine::Menu>(L, 1, "cc.Menu:alignItemsInRows");
    const int argc = manual_argc(L);
    if (argc < 1)
        return luaL_error(L,
                          "'alignItemsInRows' has wrong number of arguments in tolua_engine_Menu_alignItemsInRows: "
                          "%d, was expecting %d\n",
                          argc, 1);
    engine::ValueVector counts;
    // The menu is touched only when the conversion succeeds. In both cases the script gets no
    // results back.
    if (luavals_variadic_to_ccvaluevector(L, argc, &counts))
        menu->alignItemsInRowsWithArray(counts);
    return 0;
}

int Menu_alignItemsInColumns(lua_State* L) {
    auto* menu = checkSelf<engine::Menu>(L, 1, "cc.Menu:alignItemsInColumns");
    const int argc = manual_argc(L);
    if (argc < 1)
        return luaL_error(L,
                          "'alignItemsInColumns' has wrong number of arguments in "
                          "tolua_engine_Menu_alignItemsInColumns: %d, was expecting %d\n",
                          argc, 1);
    engine::ValueVector counts;
    // As with the rows, a failed conversion leaves the menu's layout unchanged.
    if (luavals_variadic_to_ccvaluevector(L, argc, &counts))
        menu->alignItemsInColumnsWithArray(counts);
    return 0;
}

// Only real strings are accepted. lua_tostring would also accept a number and rewrite its stack
// slot as a string, so the type is tested first: 42 or nil gives an empty string, "a.png" gives
// a.png. The text is copied, so it stays valid after Lua drops its own string, and it ends at the
// first zero byte.
std::string stringArg(lua_State* L, int slot) {
    const char* text = lua_type(L, slot) == LUA_TSTRING ? lua_tostring(L, slot) : nullptr;
    return text ? text : "";
}

int MenuItemImage_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemImage:create";
    const int argc = manual_argc(L);
    engine::MenuItemImage* item = nullptr;
    // Zero, two or three strings are accepted. A single argument falls through to the wrong-count
    // report, as does anything above three.
    if (argc == 0)
        item = engine::MenuItemImage::create();
    else if (argc == 2)
        item = engine::MenuItemImage::create(stringArg(L, 2), stringArg(L, 3));
    else if (argc == 3)
        item = engine::MenuItemImage::create(stringArg(L, 2), stringArg(L, 3), stringArg(L, 4));
    else
        return manual_wrong_count(L, label, argc, 0);
    manual_push_object(L, item, "cc.MenuItemImage");
    return 1;
}

int MenuItemLabel_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemLabel:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    auto* node = manual_object_arg<engine::Node>(L, 2, "cc.Node", label);
    // create is called only with a node; without one, null goes straight to manual_push_object.
    manual_push_object(L, node ? engine::MenuItemLabel::create(node) : nullptr, "cc.MenuItemLabel");
    return 1;
}

int MenuItemFont_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemFont:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    manual_push_object(L, engine::MenuItemFont::create(stringArg(L, 2)), "cc.MenuItemFont");
    return 1;
}

int MenuItemSprite_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemSprite:create";
    const int argc = manual_argc(L);
    // The disabled node is optional, so two and three arguments both pass, but the report names 3
    // as the expected count.
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, label, argc, 3);
    auto* normal = manual_object_arg<engine::Node>(L, 2, "cc.Node", label);
    auto* selected = manual_object_arg<engine::Node>(L, 3, "cc.Node", label);
    // Slot 4 is read only when a third argument was given; otherwise the disabled node is null.
    auto* disabled = argc == 3 ? manual_object_arg<engine::Node>(L, 4, "cc.Node", label) : nullptr;
    manual_push_object(L, engine::MenuItemSprite::create(normal, selected, disabled), "cc.MenuItemSprite");
    return 1;
}

int MenuItemToggle_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemToggle:create";
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    // Read the items first, so a refused one leaves no half-built toggle.
    engine::Vector<engine::MenuItem*> items;
    manual_collect_objects(L, 2, argc + 1, "cc.MenuItem", label, &items);
    auto* toggle = engine::MenuItemToggle::create();
    // Without a toggle the script gets no result, and the collected items are simply dropped with
    // the vector.
    if (!toggle)
        return 0;
    for (engine::MenuItem* item : items)
        toggle->addSubItem(item);
    // Set after the loop, when the first collected item has already taken index 0.
    toggle->setSelectedIndex(0);
    manual_push_object(L, toggle, "cc.MenuItemToggle");
    return 1;
}

int LayerMultiplex_create(lua_State* L) {
    constexpr const char* label = "cc.LayerMultiplex:create";
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    // All slots are checked before any layer is collected. Only userdata is tested here, against
    // the base class cc.Ref; nils, numbers and other plain values pass on to the collector. With
    // two arguments the loop visits slots 2 and 3.
    for (int slot = 2; slot <= argc + 1; ++slot) {
        tolua_Error err;
        if (lua_type(L, slot) == LUA_TUSERDATA && !tolua_isusertype(L, slot, "cc.Ref", 0, &err))
            return luaL_error(L, "error in tolua_engine_LayerMultiplex_create \n");
    }
    engine::Vector<engine::Layer*> layers;
    // This is the narrower test: the objects that passed as cc.Ref are now collected as cc.Layer.
    manual_collect_objects(L, 2, argc + 1, "cc.Layer", label, &layers);
    manual_push_object(L, engine::LayerMultiplex::createWithArray(layers), "cc.LayerMultiplex");
    return 1;
}

// EXTENDER below finds these tables by name, so each must be called k, then the class, then
// Functions, or the build fails. The pair of nulls marks the end of a table and must stay last.
const luaL_Reg kMenuItemImageFunctions[] = {{"create", MenuItemImage_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemLabelFunctions[] = {{"create", MenuItemLabel_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemFontFunctions[] = {{"create", MenuItemFont_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemSpriteFunctions[] = {{"create", MenuItemSprite_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemToggleFunctions[] = {{"create", MenuItemToggle_create}, {nullptr, nullptr}};
const luaL_Reg kMenuFunctions[] = {
    {"create", Menu_create},
    {"alignItemsInRows", Menu_alignItemsInRows},
    {"alignItemsInColumns", Menu_alignItemsInColumns},
    {nullptr, nullptr},
};
const luaL_Reg kSequenceFunctions[] = {{"create", Sequence_create}, {nullptr, nullptr}};
const luaL_Reg kSpawnFunctions[] = {{"create", Spawn_create}, {nullptr, nullptr}};
const luaL_Reg kCardinalSplineByFunctions[] = {{"create", CardinalSplineBy_create}, {nullptr, nullptr}};
const luaL_Reg kCatmullRomByFunctions[] = {{"create", CatmullRomBy_create}, {nullptr, nullptr}};
const luaL_Reg kCatmullRomToFunctions[] = {{"create", CatmullRomTo_create}, {nullptr, nullptr}};
const luaL_Reg kBezierByFunctions[] = {{"create", BezierBy_create}, {nullptr, nullptr}};
const luaL_Reg kBezierToFunctions[] = {{"create", BezierTo_create}, {nullptr, nullptr}};
const luaL_Reg kLayerMultiplexFunctions[] = {{"create", LayerMultiplex_create}, {nullptr, nullptr}};
const luaL_Reg kActionCameraFunctions[] = {{"reverse", ActionCamera_reverse}, {nullptr, nullptr}};
const luaL_Reg kGridActionFunctions[] = {{"reverse", GridAction_reverse}, {nullptr, nullptr}};

} // namespace

// Builds the function that adds a table's entries to its script class. EXTENDER(Menu) defines
// lua_engine_extendClass_Menu, which passes "cc.Menu" and kMenuFunctions; the returned 0 means no
// Lua results.
#define EXTENDER(Class)                                           \
    int lua_engine_extendClass_##Class(lua_State* L) {            \
        manual_extend_class(L, "cc." #Class, k##Class##Functions); \
        return 0;                                                 \
    }

// These stand outside the unnamed namespace so that other source files can link to them, while the
// tables and bindings they use stay private to this one.
EXTENDER(MenuItemImage)
EXTENDER(MenuItemLabel)
EXTENDER(MenuItemFont)
EXTENDER(MenuItemSprite)
EXTENDER(MenuItemToggle)
EXTENDER(Menu)
EXTENDER(Sequence)
EXTENDER(Spawn)
EXTENDER(CardinalSplineBy)
EXTENDER(CatmullRomBy)
EXTENDER(CatmullRomTo)
EXTENDER(BezierBy)
EXTENDER(BezierTo)
EXTENDER(LayerMultiplex)
EXTENDER(ActionCamera)
EXTENDER(GridAction)
