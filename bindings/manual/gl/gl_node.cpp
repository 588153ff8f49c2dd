// cc.GLNode (create, setShaderProgram, and through its extender the draw
// handler functions) and the table cc.DrawPrimitives.

#include <vector>

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/gl/module.h"
#include "bindings/manual/gl/gl_node_native.h"
#include "bindings/manual/gl/support.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"
#include "engine/drawing/DrawPrimitives.h"
#include "engine/renderer/GLProgram.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

constexpr const char* kGLNodeClass = "cc.GLNode";

void failArguments(lua_State* L, const char* function, tolua_Error* err) {
    char message[128];
    std::snprintf(message, sizeof message, "#ferror in function '%s'.", function);
    tolua_error(L, message, err);
}

// A script-owned box is let go of by a release: the engine may still hold the node.
int GLNode_collect(lua_State* L) {
    void** slot = static_cast<void**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        static_cast<GLNode*>(*slot)->release();
        *slot = nullptr;
    }
    return 0;
}

int GLNode_create(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertable(L, 1, kGLNodeClass, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        failArguments(L, "create", &err);
        return 0;
    }
    object_to_luaval<GLNode>(L, kGLNodeClass, GLNode::create());
    return 1;
}

int GLNode_setShaderProgram(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !tolua_isusertype(L, 2, "cc.GLProgram", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        failArguments(L, "setShaderProgram", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "setShaderProgram");
    auto* program = static_cast<engine::GLProgram*>(tolua_tousertype(L, 2, nullptr));
    node->setGLProgram(program);
    return 0;
}

int GLNode_registerScriptDrawHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        failArguments(L, "registerScriptDrawHandler", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "registerScriptDrawHandler");
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

int GLNode_unregisterScriptDrawHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        failArguments(L, "unregisterScriptDrawHandler", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "unregisterScriptDrawHandler");
    ScriptHandlerMgr::getInstance()->removeObjectHandler(node, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

// ---- cc.DrawPrimitives ------------------------------------------------------------

// Tests the arguments by kind ('p' a point or list table, 'c' a colour
// table, 'n' number, 'b' boolean, '?' an optional number), then nothing
// more, then a current GL context.
void checkPrimitiveArguments(lua_State* L, const char* kinds, const char* function) {
    tolua_Error err{};
    int lo = 1;
    bool ok = true;
    for (const char* kind = kinds; *kind && ok; ++kind, ++lo) {
        switch (*kind) {
        case 'p': case 'c': ok = tolua_istable(L, lo, 0, &err); break;
        case 'n': ok = tolua_isnumber(L, lo, 0, &err); break;
        case '?': ok = tolua_isnumber(L, lo, 1, &err); break;
        case 'b': ok = tolua_isboolean(L, lo, 0, &err); break;
        default: break;
        }
    }
    if (ok)
        ok = tolua_isnoobj(L, lo, &err);
    if (!ok) {
        failArguments(L, function, &err);
        return;
    }
    glwrap::requireContext(L, function);
}

engine::Vec2 pointAt(lua_State* L, int lo) {
    engine::Vec2 point;
    luaval_to_vec2(L, lo, &point, "cc.DrawPrimitives");
    return point;
}

engine::Color4F colorAt(lua_State* L, int lo) {
    engine::Color4F color(0, 0, 0, 0);
    luaval_to_color4f(L, lo, &color, "cc.DrawPrimitives");
    return color;
}

unsigned int segmentsAt(lua_State* L, int lo) { return glwrap::toUint(L, lo); }
float floatAt(lua_State* L, int lo) { return static_cast<float>(lua_tonumber(L, lo)); }

// Entries 1..n of the list at slot 1; an entry that is not a table raises
// the function's argument error. False (nothing read) for n = 0.
bool pointList(lua_State* L, const char* function, unsigned int n, std::vector<engine::Vec2>* points) {
    if (n == 0)
        return false;
    for (unsigned int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, static_cast<int>(i));
        const bool table = lua_istable(L, -1);
        if (!table) {
            lua_pop(L, 1);
            points->clear();
            tolua_error(L, (std::string("#ferror in function '") + function + "'.").c_str(), nullptr);
            return false;
        }
        engine::Vec2 point;
        luaval_to_vec2(L, lua_gettop(L), &point, function);
        lua_pop(L, 1);
        points->push_back(point);
    }
    return true;
}

int DrawPrimitives_drawPoint(lua_State* L) {
    checkPrimitiveArguments(L, "p", "drawPoint");
    engine::DrawPrimitives::drawPoint(pointAt(L, 1));
    return 0;
}

int DrawPrimitives_drawPoints(lua_State* L) {
    checkPrimitiveArguments(L, "pn", "drawPoints");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    if (pointList(L, "drawPoints", n, &points))
        engine::DrawPrimitives::drawPoints(points.data(), n);
    return 0;
}

int DrawPrimitives_drawLine(lua_State* L) {
    checkPrimitiveArguments(L, "pp", "drawLine");
    engine::DrawPrimitives::drawLine(pointAt(L, 1), pointAt(L, 2));
    return 0;
}

int DrawPrimitives_drawRect(lua_State* L) {
    checkPrimitiveArguments(L, "pp", "drawRect");
    engine::DrawPrimitives::drawRect(pointAt(L, 1), pointAt(L, 2));
    return 0;
}

int DrawPrimitives_drawSolidRect(lua_State* L) {
    checkPrimitiveArguments(L, "ppc", "drawSolidRect");
    engine::DrawPrimitives::drawSolidRect(pointAt(L, 1), pointAt(L, 2), colorAt(L, 3));
    return 0;
}

int DrawPrimitives_drawPoly(lua_State* L) {
    checkPrimitiveArguments(L, "pnb", "ccDrawPoly");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    const bool close = lua_toboolean(L, 3) != 0;
    if (pointList(L, "ccDrawPoly", n, &points))
        engine::DrawPrimitives::drawPoly(points.data(), n, close);
    return 0;
}

int DrawPrimitives_drawSolidPoly(lua_State* L) {
    checkPrimitiveArguments(L, "pnc", "drawSolidPoly");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    if (pointList(L, "drawSolidPoly", n, &points))
        engine::DrawPrimitives::drawSolidPoly(points.data(), n, colorAt(L, 3));
    return 0;
}

int DrawPrimitives_drawCircle(lua_State* L) {
    checkPrimitiveArguments(L, "pnnnb??", "drawCircle");
    engine::DrawPrimitives::drawCircle(pointAt(L, 1), floatAt(L, 2), floatAt(L, 3), segmentsAt(L, 4),
                                       lua_toboolean(L, 5) != 0, lua_isnoneornil(L, 6) ? 1.0f : floatAt(L, 6),
                                       lua_isnoneornil(L, 7) ? 1.0f : floatAt(L, 7));
    return 0;
}

int DrawPrimitives_drawSolidCircle(lua_State* L) {
    checkPrimitiveArguments(L, "pnnn??", "drawSolidCircle");
    engine::DrawPrimitives::drawSolidCircle(pointAt(L, 1), floatAt(L, 2), floatAt(L, 3), segmentsAt(L, 4),
                                            lua_isnoneornil(L, 5) ? 1.0f : floatAt(L, 5),
                                            lua_isnoneornil(L, 6) ? 1.0f : floatAt(L, 6));
    return 0;
}

int DrawPrimitives_drawQuadBezier(lua_State* L) {
    checkPrimitiveArguments(L, "pppn", "drawQuadBezier");
    engine::DrawPrimitives::drawQuadBezier(pointAt(L, 1), pointAt(L, 2), pointAt(L, 3), segmentsAt(L, 4));
    return 0;
}

int DrawPrimitives_drawCubicBezier(lua_State* L) {
    checkPrimitiveArguments(L, "ppppn", "drawCubicBezier");
    engine::DrawPrimitives::drawCubicBezier(pointAt(L, 1), pointAt(L, 2), pointAt(L, 3), pointAt(L, 4),
                                            segmentsAt(L, 5));
    return 0;
}

// A list entry that is not a table draws nothing, silently.
engine::PointArray* splinePoints(lua_State* L, const char* function) {
    engine::Vec2* points = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, 1, &points, &count, function))
        return nullptr;
    engine::PointArray* array = engine::PointArray::create(static_cast<std::size_t>(count));
    for (int i = 0; array && i < count; ++i)
        array->addControlPoint(points[i]);
    delete[] points;
    return array;
}

int DrawPrimitives_drawCatmullRom(lua_State* L) {
    checkPrimitiveArguments(L, "pn", "drawCatmullRom");
    if (engine::PointArray* points = splinePoints(L, "drawCatmullRom"))
        engine::DrawPrimitives::drawCatmullRom(points, segmentsAt(L, 2));
    return 0;
}

int DrawPrimitives_drawCardinalSpline(lua_State* L) {
    checkPrimitiveArguments(L, "pnn", "drawCardinalSpline");
    if (engine::PointArray* points = splinePoints(L, "drawCardinalSpline"))
        engine::DrawPrimitives::drawCardinalSpline(points, floatAt(L, 2), segmentsAt(L, 3));
    return 0;
}

// Components 0..255: the low 8 bits of each truncated number.
int DrawPrimitives_drawColor4B(lua_State* L) {
    checkPrimitiveArguments(L, "nnnn", "drawColor4B");
    auto byte = [L](int lo) { return static_cast<uint8_t>(glwrap::truncated(lua_tonumber(L, lo)) & 0xFF); };
    engine::DrawPrimitives::setDrawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

int DrawPrimitives_drawColor4F(lua_State* L) {
    checkPrimitiveArguments(L, "nnnn", "drawColor4F");
    engine::DrawPrimitives::setDrawColor4F(floatAt(L, 1), floatAt(L, 2), floatAt(L, 3), floatAt(L, 4));
    return 0;
}

int DrawPrimitives_setPointSize(lua_State* L) {
    checkPrimitiveArguments(L, "n", "setPointSize");
    engine::DrawPrimitives::setPointSize(floatAt(L, 1));
    return 0;
}

} // namespace

void gl_register_GLNode_class(lua_State* L) {
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    static const luaL_Reg glNodeFunctions[] = {
        {"create", GLNode_create},
        {"setShaderProgram", GLNode_setShaderProgram},
        {"registerScriptDrawHandler", GLNode_registerScriptDrawHandler},
        {"unregisterScriptDrawHandler", GLNode_unregisterScriptDrawHandler},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "GLNode", kGLNodeClass, "cc.Node", GLNode_collect, -1, glNodeFunctions, nullptr);
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    const luaL_Reg functions[] = {
        {"drawPoint", DrawPrimitives_drawPoint},
        {"drawPoints", DrawPrimitives_drawPoints},
        {"drawLine", DrawPrimitives_drawLine},
        {"drawRect", DrawPrimitives_drawRect},
        {"drawSolidRect", DrawPrimitives_drawSolidRect},
        {"drawPoly", DrawPrimitives_drawPoly},
        {"drawSolidPoly", DrawPrimitives_drawSolidPoly},
        {"drawCircle", DrawPrimitives_drawCircle},
        {"drawSolidCircle", DrawPrimitives_drawSolidCircle},
        {"drawQuadBezier", DrawPrimitives_drawQuadBezier},
        {"drawCubicBezier", DrawPrimitives_drawCubicBezier},
        {"drawCatmullRom", DrawPrimitives_drawCatmullRom},
        {"drawCardinalSpline", DrawPrimitives_drawCardinalSpline},
        {"drawColor4B", DrawPrimitives_drawColor4B},
        {"drawColor4F", DrawPrimitives_drawColor4F},
        {"setPointSize", DrawPrimitives_setPointSize},
    };
    for (const luaL_Reg& entry : functions)
        tolua_function(L, entry.name, entry.func);
    tolua_endmodule(L);
    tolua_endmodule(L);
}
