/*
 * Ties a class name to two script functions, held here as handler ids. init registers callbacks
 * with the object factory and the GUI reader, and both capture a bare this pointer, so the
 * destructor has to withdraw them. Creation runs from the factory through createInstance into the
 * script, while custom properties run from the GUI reader through parseCustomProperties into the
 * script. The Lua functions at the end give scripts the class and its create function.
 */
#include "bindings/manual/studio/custom_gui_reader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bindings/manual/manual_support.h"
#include "engine/base/Log.h"
#include "engine/studio/GUIReader.h"
#include "engine/studio/ObjectFactory.h"
#include "engine/ui/Widget.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/tolua_internal.h"

namespace engine {
namespace studio {

CustomGUIReader* CustomGUIReader::create(const std::string& className, int createFunc, int setPropsFunc) {
    auto* reader = new CustomGUIReader();
    reader->init(className, createFunc, setPropsFunc);
    return reader;
}

// The registrations go first and the handlers after them, so the callbacks are withdrawn while the
// ids they use still stand. Passing this along with the name lets a registry tell this reader's
// entry from one made later under the same name.
CustomGUIReader::~CustomGUIReader() {
    // The factory and the GUI reader keep bare pointers: take them back.
    ObjectFactory::getInstance()->removeType(_className, this);
    GUIReader::getInstance()->unregisterTypeAndCallBack(_className, this);
    // An id of 0 means no function was given, so there is nothing to remove.
    if (_createFunc) {
        LuaEngine::getInstance()->removeScriptHandler(_createFunc);
        _createFunc = 0;
    }
    if (_setPropsFunc) {
        LuaEngine::getInstance()->removeScriptHandler(_setPropsFunc);
        _setPropsFunc = 0;
    }
}

void CustomGUIReader::init(const std::string& className, int createFunc, int setPropsFunc) {
    _className = className;
    _createFunc = createFunc;
    _setPropsFunc = setPropsFunc;
    // The lambda does not retain the reader; the last argument is the same pointer that the
    // destructor hands to removeType.
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(
        className, [this] { return createInstance(); }, this));
    GUIReader::getInstance()->registerTypeAndCallBack(
        className, this, [this](const std::string& name, ui::Widget* widget, const rapidjson::Value& custom) {
            parseCustomProperties(name, widget, custom);
        });
}

Ref* CustomGUIReader::createInstance() {
    Ref* result = nullptr;
    bool refused = false;
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    // Asks for one result and passes no arguments. The callback captures by reference, so result
    // and refused carry its outcome back to this function.
    stack->executeFunctionWithResults(_createFunc, 0, 1, [&](lua_State* L, int count) {
        // The script's value is the topmost of the results. The checks run from the outside in: it
        // is a box, its type is ccui.Widget or derived from it, and the pointer inside is not
        // null.
        const int top = lua_gettop(L);
        // Only a live widget may enter the tree; anything else is refused.
        if (count >= 1 && tolua_detail::isBox(L, top) && usertype_has_type(L, top, "ccui.Widget") &&
            tolua_detail::boxPointer(L, top))
            result = static_cast<Ref*>(tolua_tousertype(L, top, nullptr));
        else
            refused = true;
        lua_pop(L, count);
    });
    // The second test covers a callback that never ran, which leaves result null and refused
    // false. With a create id of 0 and no callback, null is returned without a log line.
    if (refused || (!result && _createFunc))
        log("CustomGUIReader \"%s\": the create function gave no live ccui.Widget", _className.c_str());
    return result;
}

void CustomGUIReader::parseCustomProperties(const std::string& className, ui::Widget* widget,
                                            const rapidjson::Value& customOptions) {
    if (!_setPropsFunc)
        return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Accept walks the whole value and feeds it to the writer, so nested objects and arrays end up
    // in the text too.
    customOptions.Accept(writer);
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    // The script function receives class name, widget and JSON text in this order, matching the
    // count of 3 below. Both strings are pushed with their length, so a zero byte inside does not
    // cut them short.
    stack->pushLString(className.c_str(), className.size());
    stack->pushObject(widget, "cc.Ref");
    stack->pushLString(buffer.GetString(), buffer.GetSize());
    stack->executeFunctionByHandler(_setPropsFunc, 3);
}

} // namespace studio
} // namespace engine

namespace {

int lua_engine_studio_CustomGUIReader_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    std::string className;
    if (argc != 3 || !luaval_to_std_string(L, 2, &className, "ccs.CustomGUIReader:create"))
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", "ccs.CustomGUIReader:create",
                          argc, 3);
    // The name sits in slot 2, so the functions are in 3 and 4. A value that is not a function
    // gives id 0, which the reader takes as not set.
    const int createFunc = toluafix_ref_function(L, 3, 0);
    const int setPropsFunc = toluafix_ref_function(L, 4, 0);
    auto* reader = engine::studio::CustomGUIReader::create(className, createFunc, setPropsFunc);
    object_to_luaval<engine::studio::CustomGUIReader>(L, "ccs.CustomGUIReader", reader);
    return 1;
}

} // namespace

int lua_engine_studio_registerClass_CustomGUIReader(lua_State* L) {
    tolua_module(L, "ccs", 0);
    // Opens the ccs table as the target of the registration below; tolua_endmodule closes it
    // again, so the two calls must stay paired.
    tolua_beginmodule(L, "ccs");
    static const luaL_Reg functions[] = {
        {"create", lua_engine_studio_CustomGUIReader_create},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "CustomGUIReader", "ccs.CustomGUIReader", "cc.Ref", nullptr, -1, functions,
                        typeid(engine::studio::CustomGUIReader).name());
    tolua_endmodule(L);
    return 1;
}
