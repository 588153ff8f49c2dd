#include "bindings/manual/gl/support.h"

#include <cstdio>
#include <cstdlib>

#include "engine/renderer/GLStateCache.h"

namespace glwrap {

void checkArguments(lua_State* L, const char* kinds, const char* glName) {
    tolua_Error err{};
    int lo = 1;
    bool ok = true;
    for (const char* kind = kinds; *kind && ok; ++kind, ++lo) {
        switch (*kind) {
            case 'n':
                ok = tolua_isnumber(L, lo, 0, &err);
                break;
            case 's':
                ok = tolua_isstring(L, lo, 0, &err);
                break;
            case 'b':
                ok = tolua_isboolean(L, lo, 0, &err);
                break;
            case 't':
            case 'p':
            case 'c':
                ok = tolua_istable(L, lo, 0, &err);
                break;
            case '?':
                ok = tolua_isnumber(L, lo, 1, &err);
                break;
            case 'o':
                ok = tolua_istable(L, lo, 1, &err);
                break;
            default:
                break;
        }
    }
    if (ok)
        ok = tolua_isnoobj(L, lo, &err);
    if (!ok) {
        failArguments(L, glName, &err);
        return;
    }
    requireContext(L, glName);
}

void failArguments(lua_State* L, const char* name, tolua_Error* err) {
    char message[128];
    std::snprintf(message, sizeof message, "#ferror in function '%s'.", name);
    tolua_error(L, message, err);
}

void requireContext(lua_State* L, const char* glName) {
    if (!engine::GL::isContextAvailable())
        luaL_error(L, "%s: no current GL context", glName);
}

void refuse(lua_State* L, const char* glName, const char* format, long long a, long long b) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    luaL_error(L, "%s: %s", glName, text);
    std::abort(); // luaL_error does not return
}

void requireCount(lua_State* L, const char* glName, long long n, long long needed) {
    if (n < 0)
        refuse(L, glName, "n is %lld, a count cannot be negative (%lld)", n, needed);
    if (n < needed)
        refuse(L, glName, "n is %lld, but GL takes %lld values", n, needed);
}

long long imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment) {
    if (width < 0 || height < 0)
        return -1;
    int components = 0;
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_RED:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX:
            components = 1;
            break;
        case GL_LUMINANCE_ALPHA:
        case GL_RG:
            components = 2;
            break;
        case GL_RGB:
        case GL_BGR:
            components = 3;
            break;
        case GL_RGBA:
        case GL_BGRA:
            components = 4;
            break;
        default:
            return -1;
    }
    long long pixelBytes = 0;
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            pixelBytes = components;
            break;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT:
            pixelBytes = 2LL * components;
            break;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT:
            pixelBytes = 4LL * components;
            break;
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_5_5_5_1:
            pixelBytes = 2;
            break;
        default:
            return -1;
    }
    if (width == 0 || height == 0)
        return 0;
    const long long align = alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8 ? alignment : 4;
    const long long row = pixelBytes * width;
    const long long paddedRow = (row + align - 1) / align * align;
    // The last row is not padded.
    return paddedRow * (height - 1) + row;
}

} // namespace glwrap
