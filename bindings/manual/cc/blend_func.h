#pragma once
// setBlendFunc of the blending node classes, in the place of the generated
// one: two numbers (source, destination) are handled here, every other form
// is handed to the generated binding, which takes one {src, dst} table. One
// template serves every class; its script name comes from the class trait.

#include <string>

#include "bindings/manual/manual_support.h"

// setBlendFunc of class T: two numbers (source, destination) are read here
// and set; a failed conversion sets nothing. Returns no results (not the
// object). Every other form goes to the generated binding.
template <class T, lua_CFunction Generated>
int lua_engine_setBlendFunc(lua_State* L) {
    if (manual_argc(L) != 2)
        return Generated(L);
    static const std::string label = std::string(BindingScriptClass<T>::name) + ":setBlendFunc";
    auto* object = checkSelf<T>(L, 1, label.c_str());
    int source = 0;
    int destination = 0;
    if (luaval_to_int32(L, 2, &source, label.c_str()) && luaval_to_int32(L, 3, &destination, label.c_str()))
        object->setBlendFunc(
            engine::BlendFunc{static_cast<unsigned int>(source), static_cast<unsigned int>(destination)});
    return 0;
}
