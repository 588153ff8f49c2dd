// GL program, camera and light bindings seen from scripts: uniform setters
// whose overload order decides by location or by name, read back from GL;
// the program cache; the programs' errors; camera matrices, flag and
// visiting camera; the lights' creating functions and their errors.

#include <GL/glew.h>

#include <string>

#include <gmock/gmock.h>

#include "tests/bindings/bindings_fixture.h"
#include "engine/renderer/GLProgram.h"
#include "scripting/tolua/tolua.h"
#include "support/gl_frame.h"

namespace bindings_test {
namespace {

using ::testing::HasSubstr;

// One step of a script scenario. The code runs first and may be empty; the expression is then
// evaluated in the same Lua state, so globals set by one case are there for the later ones and the
// order of a table matters.
struct Case {
    const char* code;
    const char* expression;
    const char* expected; // tostring() of the expression
};

// The Director is a singleton that would carry its running scene from test to test, so it is
// destroyed on both sides of every test in this fixture.
class GLCameraBindings : public BindingsTest {
protected:
    void SetUp() override {
        // This must come before the base set-up, so that whatever the base asks of the Director
        // comes from a new instance.
        engine::Director::destroyInstance();
        BindingsTest::SetUp();
    }
    void TearDown() override {
        // The base is taken down first, while the Director still exists, which mirrors the order
        // in SetUp.
        BindingsTest::TearDown();
        engine::Director::destroyInstance();
    }
    // Returns the engine object behind a global, or null when the global holds no userdata. The
    // cast is unchecked, so the caller has to name the right type. The pointer outlives the pop
    // because the global still refers to the box.
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        void* object = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return static_cast<T*>(object);
    }
    // The array decays to a pointer, so callers pass the count themselves. A failed ASSERT leaves
    // only this function; the calling test carries on with its next statement.
    void runCases(const Case* cases, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].code + std::string(" / ") + cases[i].expression);
            // A script error stops the remaining cases, since they may depend on globals this code
            // should have set. A wrong value below is only recorded, and the run goes on.
            ASSERT_EQ(run(cases[i].code), "");
            EXPECT_EQ(eval(cases[i].expression), cases[i].expected);
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

// The Lua variables are deliberately global, because later scripts use p, state, fs and identity.
// All three uniforms feed gl_FragColor: a GL compiler may drop an unused uniform, and its location
// would then be -1. The doubled backslash puts a newline escape into the Lua string.
const char* const kProgramSetUp =
    "vs = 'attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }'\n"
    "fs = 'uniform float u_value; uniform int u_count; uniform vec2 u_pair;\\n'\n"
    "  .. 'void main() { gl_FragColor = vec4(u_value, float(u_count), u_pair.x, u_pair.y); }'\n"
    "p = cc.GLProgram:createWithByteArrays(vs, fs)\n"
    "state = cc.GLProgramState:create(p)\n"
    "identity = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}\n";

TEST_F(GLCameraBindings, UniformSettersReachGLByLocationOrByName) {
    // The skip has to precede the set-up script, because compiling a program needs a GL context.
    if (!gltest::sharedView())
        GTEST_SKIP() << "no offscreen GL on this machine";
    ASSERT_EQ(run(kProgramSetUp), "");
    auto* program = global<engine::GLProgram>("p");
    ASSERT_NE(program, nullptr);
    const GLuint name = program->getProgram();
    const int value = program->getUniformLocation("u_value");
    const int count = program->getUniformLocation("u_count");
    const int pair = program->getUniformLocation("u_pair");
    ASSERT_GE(value, 0);
    // glGetUniformfv writes as many floats as the uniform has components, so the buffer has room
    // for a vec2. Only the first component is returned, and for that reason the pair is read
    // separately below.
    auto readFloat = [&](int location) {
        GLfloat out[2] = {0, 0};
        glGetUniformfv(name, location, out);
        return out[0];
    };

    // By name.
    ASSERT_EQ(run("state:setUniformFloat('u_value', 0.5):setUniformInt('u_count', 3)"
                  ":setUniformVec2('u_pair', {x = 0.25, y = 0.75}):apply(identity)"),
              "");
    // Reading back through GL shows that the value travelled from the script into the program
    // itself, not just into the state object. The chained calls work because each setter returns
    // the state.
    EXPECT_FLOAT_EQ(readFloat(value), 0.5f);
    GLint readCount = 0;
    glGetUniformiv(name, count, &readCount);
    EXPECT_EQ(readCount, 3);
    GLfloat readPair[2] = {0, 0};
    glGetUniformfv(name, pair, readPair);
    EXPECT_FLOAT_EQ(readPair[1], 0.75f);

    // By location, and a numeric string is a location: that form is tried first.
    lua_pushinteger(L, value);
    // Locations are assigned by the GL driver, so the script receives the one found in C++ instead
    // of a fixed number.
    lua_setglobal(L, "valueLocation");
    ASSERT_EQ(run("state:setUniformFloat(valueLocation, 0.125):applyUniforms()"), "");
    EXPECT_FLOAT_EQ(readFloat(value), 0.125f);
    // If the string were taken as a name, no uniform would match it and the old 0.125 would
    // remain. Each step writes a new value, so a stale one cannot pass.
    ASSERT_EQ(run("state:setUniformFloat(tostring(valueLocation), 0.375):applyUniforms()"), "");
    EXPECT_FLOAT_EQ(readFloat(value), 0.375f);

    // The program's own setter, under its script name.
    lua_pushinteger(L, count);
    lua_setglobal(L, "countLocation");
    // glUniform calls act on the program in use, so p:use() must run before the setter. The value
    // 9 differs from the 3 stored earlier.
    ASSERT_EQ(run("p:use(); p:setUniformLocationI32(countLocation, 9)"), "");
    glGetUniformiv(name, count, &readCount);
    EXPECT_EQ(readCount, 9);
}

TEST_F(GLCameraBindings, ProgramStatesAndTheCacheFromScripts) {
    if (!gltest::sharedView())
        GTEST_SKIP() << "no offscreen GL on this machine";
    // The first case creates the globals for all the others. Error cases pass the function and its
    // object to pcall and take the second result, the message. A value of the wrong type can also
    // yield a count error: setUniformVec2 with 5 instead of a table reports 2 while expecting 2.
    // The matrix of 15 numbers is one short of 16 and is refused.
    const Case cases[] = {
        {kProgramSetUp, "tolua.type(p) .. ' ' .. tolua.type(state)", "cc.GLProgram cc.GLProgramState"},
        {"", "state:getGLProgram() == p", "true"},
        {"", "p:getAttribLocation('a_position') >= 0", "true"},
        {"", "type(p:getVertexShaderLog()) .. type(p:getFragmentShaderLog())", "stringstring"},
        {"", "state:getUniformCount() >= 3", "true"},
        {"state:applyAttributes(); state:applyAttributes(false)", "state:getVertexAttribsFlags()", "0"},
        {"", "select(2, pcall(state.setUniformVec2, state, 'u_pair', 5))",
         "cc.GLProgramState:setUniformVec2 has wrong number of arguments: 2, was expecting 2 \n"},
        {"", "select(2, pcall(p.setUniformsForBuiltins, p, {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}))",
         "cc.GLProgram:setUniformsForBuiltins has wrong number of arguments: 1, was expecting 0 \n"},
        {"", "select(2, pcall(p.setUniformLocationI32, p, 1))",
         "cc.GLProgram:setUniformLocationWith1i has wrong number of arguments: 1, was expecting 2 \n"},
        {"", "select(2, pcall(p.setUniformLocationI32, p, 1, 'x'))",
         "invalid arguments in function 'lua_engine_GLProgram_setUniformLocationWith1i'"},
        {"p:setUniformsForBuiltins(identity); p:setUniformsForBuiltins(); p:updateUniforms()", "p:link()", "true"},
        // the cache
        {"cache = cc.GLProgramCache:getInstance(); cache:addGLProgram(p, 'mine')", "cache:getGLProgram('mine') == p",
         "true"},
        {"", "cache:getGLProgram('nothing')", "nil"},
        {"", "tolua.type(cache:getGLProgram('ShaderPositionTextureColor_noMVP'))", "cc.GLProgram"},
        {"", "tolua.type(cc.GLProgramState:getOrCreateWithGLProgramName('ShaderPositionTextureColor_noMVP'))",
         "cc.GLProgramState"},
        {"", "cc.GLProgramState:getOrCreateWithGLProgram(p) == cc.GLProgramState:getOrCreateWithGLProgram(p)", "true"},
        {"cache:reloadDefaultGLPrograms()", "cache:getGLProgram('mine') == p", "true"},
        {"", "tolua.type(cc.GLProgramCache:new())", "cc.GLProgramCache"},
        {"", "cc.GLProgram:createWithByteArrays('void main() { nonsense }', fs)", "nil"},
        {"", "tolua.type(cc.GLProgram:new())", "cc.GLProgram"},
    };
    runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(GLCameraBindings, CamerasFromScripts) {
    // For 60 degrees and aspect 2, m[6] is 1/tan(30°) = 1.7321 and m[1] is half of it, 0.8660.
    // Matrices are column-major and Lua counts from 1, so v[15] is the z translation, -10 for a
    // camera at z = 10. The flag keeps 16 bits: 65537 is 65536 + 1, which leaves 1.
    const Case cases[] = {
        {"c = cc.Camera:createPerspective(60, 2, 1, 100); m = c:getProjectionMatrix()",
         "string.format('%.4f %.4f %d', m[1], m[6], m[12])", "0.8660 1.7321 -1"},
        {"c = cc.Camera:createOrthographic(200, 100, -10, 10)", "c:getType()", "2"},
        {"c:setPosition3D({x = 0, y = 0, z = 10}); v = c:getViewMatrix()", "v[15]", "-10"},
        {"c:setCameraFlag(65537)", "c:getCameraFlag()", "1"},
        {"c:setCameraFlag(4)", "c:getCameraFlag()", "4"},
        {"c:setDepth(3)", "c:getDepth()", "3"},
        // lookAt's up defaults to the y axis
        {"c = cc.Camera:createPerspective(60, 1, 1, 100); c:setPosition3D({x = 10, y = 0, z = 0}); c:lookAt({x = 0, y "
         "= 0, z = 0})",
         "string.format('%.3f', c:getDepthInView({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}))", "10.000"},
        {"", "select(2, pcall(c.lookAt, c))", "cc.Camera:lookAt has wrong number of arguments: 0, was expecting 1 \n"},
        {"", "select(2, pcall(c.getDepthInView, c, {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}))",
         "invalid arguments in function 'lua_engine_Camera_getDepthInView'"},
        {"", "cc.Camera:getVisitingCamera()", "nil"},
        {"", "cc.Camera:getDefaultCamera()", "nil"},
        {"", "c:isVisibleInFrustum(nil)", "false"},
        {"", "select(2, pcall(cc.Camera.getVisitingCamera, cc.Camera, 1))",
         "cc.Camera:getVisitingCamera has wrong number of arguments: 1, was expecting 0\n "},
        {"", "type(c:project({x = 0, y = 0, z = 0}).x)", "number"},
    };
    runCases(cases, sizeof(cases) / sizeof(cases[0]));

    ASSERT_EQ(run("s = cc.Scene:create(); cc.Director:getInstance():runWithScene(s)"), "");
    // The cases above found no default camera because no scene was running. One turn of the main
    // loop puts the scene in place, and the static getter then answers with that scene's camera.
    engine::Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(eval("tolua.type(s:getDefaultCamera())"), "cc.Camera");
    EXPECT_EQ(eval("cc.Camera:getDefaultCamera() == s:getDefaultCamera()"), "true");
    EXPECT_EQ(eval("cc.Camera:getVisitingCamera()"), "nil"); // only while drawing
}

TEST_F(GLCameraBindings, LightsFromScripts) {
    // Colour parts are bytes, so 300 wraps to 300 - 256 = 44, and a missing part counts as 0.
    // getDirection returns the vector as given, y = -2, while the world direction has unit length,
    // y = -1. An inner angle of 0 gives a cosine of 1. Values such as 0.5 are exact in a float and
    // print without extra digits.
    const Case cases[] = {
        {"a = cc.AmbientLight:create({r = 300, g = 2})",
         "a:getColor().r .. ',' .. a:getColor().g .. ',' .. a:getColor().b", "44,2,0"},
        {"a:setIntensity(0.5); a:addChild(cc.Node:create())",
         "a:getIntensity() .. ' ' .. a:getChildrenCount() .. ' ' .. a:getLightType()", "0.5 1 3"},
        {"a:setLightFlag(4); a:setEnabled(false)", "a:getLightFlag() .. tostring(a:isEnabled())", "4false"},
        {"d = cc.DirectionLight:create({x = 0, y = -2, z = 0}, {r = 1, g = 1, b = 1})",
         "d:getDirection().y .. ' ' .. d:getDirectionInWorld().y .. ' ' .. d:getLightType()", "-2 -1 0"},
        {"pl = cc.PointLight:create({x = 1, y = 2, z = 3}, {r = 1, g = 1, b = 1}, 9)",
         "pl:getRange() .. ' ' .. pl:getPosition3D().z", "9 3"},
        {"sl = cc.SpotLight:create({x = 0, y = 0, z = -1}, {x = 0, y = 0, z = 0}, {r = 1, g = 1, b = 1}, 0, 0.5, 20)",
         "sl:getCosInnerAngle() .. ' ' .. sl:getOuterAngle() .. ' ' .. sl:getRange()", "1 0.5 20"},
        {"", "select(2, pcall(cc.SpotLight.create, cc.SpotLight, {}, {}, {}, 0, 0))",
         "cc.SpotLight:create has wrong number of arguments: 5, was expecting 6\n "},
        {"", "tolua.type(cc.AmbientLight:create({r = 1}))", "cc.AmbientLight"},
    };
    runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

} // namespace
} // namespace bindings_test
