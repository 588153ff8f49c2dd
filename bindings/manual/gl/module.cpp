// Module gl: one script function per GL entry point, taking GL's parameters
// as numbers (strings, booleans, tables where GL takes those) in GL's order.
// This file holds the wrappers of single values and the module registrar;
// module_arrays.cpp the ones that move tables and text.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/gl/module.h"
#include "bindings/manual/gl/support.h"
#include "engine/renderer/GLStateCache.h"

using namespace glwrap;

namespace {

// The wrapper of a GL call without results: check, convert, call.
#define GL_VOID(scriptName, kinds, glName, call)                                                                       \
    int gl_##scriptName(lua_State* L) {                                                                                \
        checkArguments(L, kinds, glName);                                                                              \
        call;                                                                                                          \
        return 0;                                                                                                      \
    }

// A GL call whose answer is one number.
#define GL_NUMBER(scriptName, kinds, glName, call)                                                                     \
    int gl_##scriptName(lua_State* L) {                                                                                \
        checkArguments(L, kinds, glName);                                                                              \
        tolua_pushnumber(L, static_cast<lua_Number>(call));                                                            \
        return 1;                                                                                                      \
    }

// A GL query of the is kind: a boolean.
#define GL_IS(scriptName, glFunction)                                                                                  \
    int gl_##scriptName(lua_State* L) {                                                                                \
        checkArguments(L, "n", #glFunction);                                                                           \
        tolua_pushboolean(L, glFunction(toUint(L, 1)) == GL_TRUE);                                                     \
        return 1;                                                                                                      \
    }

// These shorthands read stack slot i, counted from 1 like GL's parameters, and need a local named
// L where they are used. Enums, object names and bit masks go through U, values that may be
// negative through I.
#define U(i) toUint(L, i)
#define I(i) toInt(L, i)
// For parameters GL takes as floats. A Lua number is normally a double, so digits beyond float
// precision are lost here.
#define F(i) toFloat(L, i)

// The kinds string has one letter per parameter, in order: n is a number and s a string.
// activeTexture thus becomes gl_activeTexture, which checks for one number and calls
// glActiveTexture(toUint(L, 1)). A script name with a leading underscore gives a double one in
// C++, as in gl__attachShader. The wrappers test no result of checkArguments, so they count on it
// not coming back when the arguments are wrong. GL's own errors are not looked at here; a script
// asks for them with getError.
GL_VOID(activeTexture, "n", "glActiveTexture", glActiveTexture(U(1)))
GL_VOID(_attachShader, "nn", "glAttachShader", glAttachShader(U(1), U(2)))
GL_VOID(_bindAttribLocation, "nns", "glBindAttribLocation", glBindAttribLocation(U(1), U(2), toText(L, 3)))
GL_VOID(_bindBuffer, "nn", "glBindBuffer", glBindBuffer(U(1), U(2)))
GL_VOID(_bindFramebuffer, "nn", "glBindFramebuffer", glBindFramebuffer(U(1), U(2)))
GL_VOID(_bindRenderbuffer, "nn", "glBindRenderbuffer", glBindRenderbuffer(U(1), U(2)))
GL_VOID(blendColor, "nnnn", "glBlendColor", glBlendColor(F(1), F(2), F(3), F(4)))
GL_VOID(blendEquation, "n", "glBlendEquation", glBlendEquation(U(1)))
GL_VOID(blendEquationSeparate, "nn", "glBlendEquationSeparate", glBlendEquationSeparate(U(1), U(2)))
GL_VOID(blendFuncSeparate, "nnnn", "glBlendFuncSeparate", glBlendFuncSeparate(U(1), U(2), U(3), U(4)))
GL_NUMBER(checkFramebufferStatus, "n", "glCheckFramebufferStatus", glCheckFramebufferStatus(U(1)))
GL_VOID(clear, "n", "glClear", glClear(U(1)))
GL_VOID(clearColor, "nnnn", "glClearColor", glClearColor(F(1), F(2), F(3), F(4)))
GL_VOID(clearStencil, "n", "glClearStencil", glClearStencil(I(1)))
GL_VOID(colorMask, "nnnn", "glColorMask",
        glColorMask(toGLboolean(L, 1), toGLboolean(L, 2), toGLboolean(L, 3), toGLboolean(L, 4)))
GL_VOID(_compileShader, "n", "glCompileShader", glCompileShader(U(1)))
GL_VOID(copyTexImage2D, "nnnnnnnn", "glCopyTexImage2D",
        glCopyTexImage2D(U(1), I(2), U(3), I(4), I(5), I(6), I(7), I(8)))
GL_VOID(copyTexSubImage2D, "nnnnnnnn", "glCopyTexSubImage2D",
        glCopyTexSubImage2D(U(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)))
GL_NUMBER(_createProgram, "", "glCreateProgram", glCreateProgram())
GL_NUMBER(_createShader, "n", "glCreateShader", glCreateShader(U(1)))
GL_VOID(cullFace, "n", "glCullFace", glCullFace(U(1)))
GL_VOID(_deleteShader, "n", "glDeleteShader", glDeleteShader(U(1)))
GL_VOID(depthFunc, "n", "glDepthFunc", glDepthFunc(U(1)))
GL_VOID(depthMask, "n", "glDepthMask", glDepthMask(toGLboolean(L, 1)))
GL_VOID(detachShader, "nn", "glDetachShader", glDetachShader(U(1), U(2)))
GL_VOID(disable, "n", "glDisable", glDisable(U(1)))
GL_VOID(disableVertexAttribArray, "n", "glDisableVertexAttribArray", glDisableVertexAttribArray(U(1)))
GL_VOID(drawArrays, "nnn", "glDrawArrays", glDrawArrays(U(1), I(2), I(3)))
GL_VOID(enable, "n", "glEnable", glEnable(U(1)))
GL_VOID(enableVertexAttribArray, "n", "glEnableVertexAttribArray", glEnableVertexAttribArray(U(1)))
GL_VOID(finish, "", "glFinish", glFinish())
GL_VOID(flush, "", "glFlush", glFlush())
GL_VOID(framebufferRenderbuffer, "nnnn", "glFramebufferRenderbuffer", glFramebufferRenderbuffer(U(1), U(2), U(3), U(4)))
GL_VOID(framebufferTexture2D, "nnnnn", "glFramebufferTexture2D", glFramebufferTexture2D(U(1), U(2), U(3), U(4), I(5)))
GL_VOID(frontFace, "n", "glFrontFace", glFrontFace(U(1)))
GL_VOID(generateMipmap, "n", "glGenerateMipmap", glGenerateMipmap(U(1)))
GL_NUMBER(_getAttribLocation, "ns", "glGetAttribLocation", glGetAttribLocation(U(1), toText(L, 2)))
GL_NUMBER(getError, "", "glGetError", glGetError())
GL_NUMBER(_getUniformLocation, "ns", "glGetUniformLocation", glGetUniformLocation(U(1), toText(L, 2)))
GL_VOID(hint, "nn", "glHint", glHint(U(1), U(2)))
GL_VOID(lineWidth, "n", "glLineWidth", glLineWidth(F(1)))
GL_VOID(_linkProgram, "n", "glLinkProgram", glLinkProgram(U(1)))
GL_VOID(pixelStorei, "nn", "glPixelStorei", glPixelStorei(U(1), I(2)))
GL_VOID(polygonOffset, "nn", "glPolygonOffset", glPolygonOffset(F(1), F(2)))
GL_VOID(renderbufferStorage, "nnnn", "glRenderbufferStorage", glRenderbufferStorage(U(1), U(2), I(3), I(4)))
GL_VOID(sampleCoverage, "nn", "glSampleCoverage", glSampleCoverage(F(1), toGLboolean(L, 2)))
GL_VOID(scissor, "nnnn", "glScissor", glScissor(I(1), I(2), I(3), I(4)))
GL_VOID(stencilFunc, "nnn", "glStencilFunc", glStencilFunc(U(1), I(2), U(3)))
GL_VOID(stencilFuncSeparate, "nnnn", "glStencilFuncSeparate", glStencilFuncSeparate(U(1), U(2), I(3), U(4)))
GL_VOID(stencilMask, "n", "glStencilMask", glStencilMask(U(1)))
GL_VOID(stencilMaskSeparate, "nn", "glStencilMaskSeparate", glStencilMaskSeparate(U(1), U(2)))
GL_VOID(stencilOp, "nnn", "glStencilOp", glStencilOp(U(1), U(2), U(3)))
GL_VOID(stencilOpSeparate, "nnnn", "glStencilOpSeparate", glStencilOpSeparate(U(1), U(2), U(3), U(4)))
GL_VOID(texParameterf, "nnn", "glTexParameterf", glTexParameterf(U(1), U(2), F(3)))
GL_VOID(texParameteri, "nnn", "glTexParameteri", glTexParameteri(U(1), U(2), I(3)))
GL_VOID(uniform1f, "nn", "glUniform1f", glUniform1f(I(1), F(2)))
GL_VOID(uniform1i, "nn", "glUniform1i", glUniform1i(I(1), I(2)))
GL_VOID(uniform2f, "nnn", "glUniform2f", glUniform2f(I(1), F(2), F(3)))
GL_VOID(uniform2i, "nnn", "glUniform2i", glUniform2i(I(1), I(2), I(3)))
GL_VOID(uniform3f, "nnnn", "glUniform3f", glUniform3f(I(1), F(2), F(3), F(4)))
GL_VOID(uniform3i, "nnnn", "glUniform3i", glUniform3i(I(1), I(2), I(3), I(4)))
GL_VOID(uniform4f, "nnnnn", "glUniform4f", glUniform4f(I(1), F(2), F(3), F(4), F(5)))
GL_VOID(uniform4i, "nnnnn", "glUniform4i", glUniform4i(I(1), I(2), I(3), I(4), I(5)))
GL_VOID(_validateProgram, "n", "glValidateProgram", glValidateProgram(U(1)))
GL_VOID(vertexAttrib1f, "nn", "glVertexAttrib1f", glVertexAttrib1f(U(1), F(2)))
GL_VOID(vertexAttrib2f, "nnn", "glVertexAttrib2f", glVertexAttrib2f(U(1), F(2), F(3)))
GL_VOID(vertexAttrib3f, "nnnn", "glVertexAttrib3f", glVertexAttrib3f(U(1), F(2), F(3), F(4)))
GL_VOID(vertexAttrib4f, "nnnnn", "glVertexAttrib4f", glVertexAttrib4f(U(1), F(2), F(3), F(4), F(5)))
GL_VOID(viewport, "nnnn", "glViewport", glViewport(I(1), I(2), I(3), I(4)))

GL_IS(isBuffer, glIsBuffer)
GL_IS(isEnabled, glIsEnabled)
GL_IS(isFramebuffer, glIsFramebuffer)
GL_IS(isProgram, glIsProgram)
GL_IS(isRenderbuffer, glIsRenderbuffer)
GL_IS(isShader, glIsShader)
GL_IS(isTexture, glIsTexture)

// The engine's caches see the program, texture and blending scripts set,
// so its own next draw does not trust a stale belief.
int gl__useProgram(lua_State* L) {
    checkArguments(L, "n", "glUseProgram");
    glUseProgram(U(1));
    // Must follow a program change made behind the engine's back. If the engine still believed its
    // own program was current, it could skip glUseProgram and draw with the script's program.
    engine::GL::invalidateStateCache();
    return 0;
}

int gl__bindTexture(lua_State* L) {
    checkArguments(L, "nn", "glBindTexture");
    // GL binds to the texture unit that is active now, so the result depends on the script's last
    // activeTexture call as well as on the two arguments.
    glBindTexture(U(1), U(2));
    // Without this the engine could take its own texture for still bound and skip the bind, so a
    // sprite would show the script's texture.
    engine::GL::invalidateStateCache();
    return 0;
}

int gl_blendFunc(lua_State* L) {
    checkArguments(L, "nn", "glBlendFunc");
    glBlendFunc(U(1), U(2));
    // The blend factors stay set in GL after the script returns, so the engine has to set its own
    // again before it blends.
    engine::GL::invalidateStateCache();
    return 0;
}

int gl_glEnableVertexAttribs(lua_State* L) {
    checkArguments(L, "n", "glEnableVertexAttribs");
    // This name belongs to the engine, not to GL, which is why the C++ name carries the prefix
    // twice. The change is made by the engine's own function, so no invalidation follows it,
    // unlike the direct GL calls above.
    engine::GL::enableVertexAttribs(U(1));
    return 0;
}

// Desktop GL before 4.1 may lack the float forms: the double forms then.
int gl_clearDepthf(lua_State* L) {
    checkArguments(L, "n", "glClearDepthf");
    // The entry point is tested as a pointer at run time, because whether it exists depends on the
    // driver. Calling it while null would crash. The fallback takes the same float widened to a
    // double, and GL clamps the depth to 0..1 in both forms.
    if (glClearDepthf)
        glClearDepthf(F(1));
    else
        glClearDepth(F(1));
    return 0;
}

int gl_depthRangef(lua_State* L) {
    checkArguments(L, "nn", "glDepthRangef");
    // The first number is the depth the near plane maps to, the second the far plane's. GL accepts
    // them in reverse order too, so 1, 0 is a valid call that flips the depth range, and nothing
    // here sorts them.
    if (glDepthRangef)
        glDepthRangef(F(1), F(2));
    else
        glDepthRange(F(1), F(2));
    return 0;
}

int gl_releaseShaderCompiler(lua_State* L) {
    checkArguments(L, "", "glReleaseShaderCompiler");
    // Releasing the compiler is a hint to free resources, and GL brings it back at the next
    // compile. Where the entry point is absent, doing nothing therefore leaves the script's
    // results unchanged.
    if (glReleaseShaderCompiler)
        glReleaseShaderCompiler();
    return 0;
}

int gl__shaderSource(lua_State* L) {
    checkArguments(L, "ns", "glShaderSource");
    const GLchar* source = toText(L, 2);
    // One string with null lengths tells GL to read up to the terminating zero, so a source
    // holding a zero byte would end there. GL copies the text during the call, so the pointer need
    // not outlive it. New source takes effect when the shader is next compiled.
    glShaderSource(U(1), 1, &source, nullptr);
    return 0;
}

// One name made or deleted at a time.
#define GL_CREATE(scriptName, kinds, glName, glFunction)                                                               \
    int gl_##scriptName(lua_State* L) {                                                                                \
        checkArguments(L, kinds, glName);                                                                              \
        GLuint name = 0;                                                                                               \
        glFunction(1, &name);                                                                                          \
        tolua_pushnumber(L, name);                                                                                     \
        return 1;                                                                                                      \
    }
// GL's delete calls take an array of names, so the single name is put in a local whose address can
// be passed with a count of 1. GL silently ignores the name 0 and names that do not exist, so
// deleting twice raises no GL error.
#define GL_DELETE(scriptName, glName, glFunction)                                                                      \
    int gl_##scriptName(lua_State* L) {                                                                                \
        checkArguments(L, "n", glName);                                                                                \
        const GLuint name = U(1);                                                                                      \
        glFunction(1, &name);                                                                                          \
        return 0;                                                                                                      \
    }

// The name starts as 0, which GL never hands out for a new object, so a failed call answers 0 to
// the script. A generated name gets its object when it is first bound; until then isBuffer, for
// one, still answers false for it.
GL_CREATE(_createBuffer, "", "glGenBuffers", glGenBuffers)
GL_CREATE(_createTexture, "", "glGenTextures", glGenTextures)
GL_CREATE(_createFramebuffer, "n", "glGenFramebuffers", glGenFramebuffers)
GL_CREATE(_createRenderbuffer, "n", "glGenRenderbuffers", glGenRenderbuffers)
GL_DELETE(_deleteBuffer, "glDeleteBuffers", glDeleteBuffers)
GL_DELETE(_deleteFramebuffer, "glDeleteFramebuffers", glDeleteFramebuffers)
GL_DELETE(_deleteRenderbuffer, "glDeleteRenderbuffers", glDeleteRenderbuffers)

// Deleted through the engine's cache, which forgets them.
int gl__deleteProgram(lua_State* L) {
    checkArguments(L, "n", "glDeleteProgram");
    // GL may give a deleted name out again. If program 7 were deleted directly and the next one
    // also got the name 7, a cache still holding 7 as current could skip the glUseProgram that the
    // new program needs.
    engine::GL::deleteProgram(U(1));
    return 0;
}

int gl__deleteTexture(lua_State* L) {
    checkArguments(L, "n", "glDeleteTextures");
    // The same reuse of names applies to textures, so this one is not made with GL_DELETE like
    // buffers, framebuffers and renderbuffers. A remembered binding of a dead name could make the
    // engine skip the bind of a new texture.
    engine::GL::deleteTexture(U(1));
    return 0;
}

// Parameter getters read into 16 values (some parameters have several) and answer the first.
int gl__getProgramParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetProgramiv");
    // GL leaves the array untouched when the query fails, so a bad program name or parameter
    // answers 0. For a status such as GL_LINK_STATUS that reads the same as failure; getError
    // tells the two apart.
    GLint values[16] = {};
    glGetProgramiv(U(1), U(2), values);
    tolua_pushnumber(L, values[0]);
    return 1;
}

int gl__getShaderParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetShaderiv");
    // The array has to be at least as long as the longest answer GL may write. Its zeros are also
    // the answer after a failed query, as with programs.
    GLint values[16] = {};
    glGetShaderiv(U(1), U(2), values);
    tolua_pushnumber(L, values[0]);
    return 1;
}

int gl_getTexParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetTexParameterfv");
    // The float form serves both integer and float parameters, since GL converts. A filter set to
    // GL_LINEAR, 9729, comes back as exactly 9729. For GL_TEXTURE_BORDER_COLOR, which has four
    // components, the script gets the red one.
    GLfloat values[16] = {};
    glGetTexParameterfv(U(1), U(2), values);
    tolua_pushnumber(L, values[0]);
    return 1;
}

// The sixth number is the byte offset into the bound array buffer; without
// one bound GL would take it as an address.
int gl_vertexAttribPointer(lua_State* L) {
    // The fourth argument, whether to normalize, is a Lua boolean (b) and is read with toFlag.
    // colorMask and depthMask take their flags as numbers and use toGLboolean instead.
    checkArguments(L, "nnnbnn", "glVertexAttribPointer");
    GLint buffer = 0;
    // The binding is asked of GL at the moment of the call, because scripts change it through
    // _bindBuffer and engine code can change it too. Buffer 0 means that none is bound.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    if (buffer == 0)
        return luaL_error(L, "glVertexAttribPointer: no array buffer is bound, so the offset would be an address");
    // Kept in a signed 64-bit value so that a negative number is still negative at the check
    // below. Converted straight to an unsigned pointer value it would become a huge offset.
    const int64_t offset = truncated(lua_tonumber(L, 6));
    if (offset < 0)
        return luaL_error(L, "glVertexAttribPointer: the offset cannot be negative");
    // With 12 bytes of position followed by 4 bytes of colour, the colour has size 4, stride 16
    // and offset 12: GL reads bytes 12 to 15 for the first vertex and 28 to 31 for the second. GL
    // remembers the buffer bound now for this attribute, so binding another one later does not
    // redirect it.
    glVertexAttribPointer(U(1), I(2), U(3), toFlag(L, 4), I(5),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    return 0;
}

#undef U
#undef I
#undef F

// Pairs the name a script sees in module gl with the C function behind it.
struct Entry {
    // Points to a string literal made by E, so it lives as long as the program and needs no
    // freeing.
    const char* name;
    lua_CFunction function;
};

// Makes both halves from one word: E(_useProgram) becomes {"_useProgram", gl__useProgram}. The
// script name and the function therefore cannot drift apart, and an entry without its wrapper does
// not compile.
#define E(name)                                                                                                        \
    { #name, gl_##name }
// A wrapper written above but left out of this table compiles, yet scripts cannot reach it. The
// order of the entries does not matter, as each one sets its own key.
const Entry kScalarFunctions[] = {
    E(activeTexture),
    E(_attachShader),
    E(_bindAttribLocation),
    E(_bindBuffer),
    E(_bindFramebuffer),
    E(_bindRenderbuffer),
    E(_bindTexture),
    E(blendColor),
    E(blendEquation),
    E(blendEquationSeparate),
    E(blendFunc),
    E(blendFuncSeparate),
    E(checkFramebufferStatus),
    E(clear),
    E(clearColor),
    E(clearDepthf),
    E(clearStencil),
    E(colorMask),
    E(_compileShader),
    E(copyTexImage2D),
    E(copyTexSubImage2D),
    E(_createProgram),
    E(_createShader),
    E(cullFace),
    E(_deleteBuffer),
    E(_deleteFramebuffer),
    E(_deleteProgram),
    E(_deleteRenderbuffer),
    E(_deleteShader),
    E(_deleteTexture),
    E(depthFunc),
    E(depthMask),
    E(depthRangef),
    E(detachShader),
    E(disable),
    E(disableVertexAttribArray),
    E(drawArrays),
    E(enable),
    E(enableVertexAttribArray),
    E(finish),
    E(flush),
    E(framebufferRenderbuffer),
    E(framebufferTexture2D),
    E(frontFace),
    E(_createBuffer),
    E(_createFramebuffer),
    E(_createRenderbuffer),
    E(_createTexture),
    E(generateMipmap),
    E(_getAttribLocation),
    E(getError),
    E(_getProgramParameter),
    E(_getShaderParameter),
    E(getTexParameter),
    E(_getUniformLocation),
    E(hint),
    E(isBuffer),
    E(isEnabled),
    E(isFramebuffer),
    E(isProgram),
    E(isRenderbuffer),
    E(isShader),
    E(isTexture),
    E(lineWidth),
    E(_linkProgram),
    E(pixelStorei),
    E(polygonOffset),
    E(releaseShaderCompiler),
    E(renderbufferStorage),
    E(sampleCoverage),
    E(scissor),
    E(_shaderSource),
    E(stencilFunc),
    E(stencilFuncSeparate),
    E(stencilMask),
    E(stencilMaskSeparate),
    E(stencilOp),
    E(stencilOpSeparate),
    E(texParameterf),
    E(texParameteri),
    E(uniform1f),
    E(uniform1i),
    E(uniform2f),
    E(uniform2i),
    E(uniform3f),
    E(uniform3i),
    E(uniform4f),
    E(uniform4i),
    E(_useProgram),
    E(_validateProgram),
    E(vertexAttrib1f),
    E(vertexAttrib2f),
    E(vertexAttrib3f),
    E(vertexAttrib4f),
    E(vertexAttribPointer),
    E(viewport),
    E(glEnableVertexAttribs),
};
#undef E

} // namespace

// Expects a table on top of the Lua stack, normally the globals, because tolua adds a module to
// the table it finds there. Each beginmodule must be matched by an endmodule; then that same table
// is on top again at the end and is what the return of 1 hands back.
int lua_engine_gl_registerAll(lua_State* L) {
    // Comes first because the class registration relies on the registry tables that tolua sets up
    // here.
    tolua_open(L);
    // Keeps a cc table that is already there and makes one otherwise, so classes registered
    // earlier under cc survive.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    gl_register_GLNode_class(L);
    gl_register_DrawPrimitives_table(L);
    tolua_endmodule(L);
    // Opened after cc has been closed, so gl becomes a neighbour of cc and not the nested cc.gl.
    tolua_module(L, "gl", 0);
    tolua_beginmodule(L, "gl");
    for (const Entry& entry : kScalarFunctions)
        tolua_function(L, entry.name, entry.function);
    // Must run while gl is still open, since it writes to the table on top of the stack. A name
    // also present in kScalarFunctions would be replaced by this later registration.
    gl_register_array_functions(L);
    tolua_endmodule(L);
    return 1;
}
