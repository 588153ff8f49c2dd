/*
 * Defines the maps that tolua_registerclass fills when given a cppType; repeated keys overwrite.
 */
#include "scripting/tolua/type_maps.h"

std::unordered_map<std::string, std::string> g_luaType;
std::unordered_map<std::string, std::string> g_typeCast;
