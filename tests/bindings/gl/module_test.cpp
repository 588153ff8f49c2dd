// Module gl, cc.GLNode and cc.DrawPrimitives on the headless GL context,
// under the real start-up: what scripts set is read back from GL, what
// they draw from the frame's pixels, and every size GL would read or write
// is checked before GL sees it.

#include <GL/glew.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "bindings/manual/gl/gl_node_native.h"
#include "engine/2d/Layer.h"
#include "engine/drawing/DrawPrimitives.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/bindings/function_list.h"
#include "tests/bindings/manual_fixture.h"
#include "support/gl_frame.h"

namespace manual_test {
namespace {

using ::testing::HasSubstr;

// Runs Lua snippets against a GL context shared by the tests, so what one test changes in GL would
// reach the next unless TearDown undoes it. In the checks, run gives the error text, empty on
// success, and eval gives an expression's value as text; frame must come before any pixel is
// looked at.
class GLModule : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        view = gltest::sharedView();
        // Skipping leaves view null, and gtest still calls TearDown afterwards, which is why the
        // GL clean-up there tests the pointer.
        if (!view)
            GTEST_SKIP() << "no offscreen GL on this machine";
        // Frame and design size are equal, so one design unit is one pixel and script coordinates
        // can be used directly with at().
        view->setFrameSize(64, 64);
        view->setDesignResolutionSize(64, 64, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        // Opaque black is what kBlack expects wherever nothing was drawn.
        director->setClearColor(engine::Color4F(0, 0, 0, 1));
        // The draw colour is reached through static functions and is not tied to one test's scene,
        // so drawing starts from a reset state.
        engine::DrawPrimitives::reset();
        // Defines the GL constants the snippets use as Lua globals, assigned by position.
        // Constants missing here appear in the snippets as plain numbers, such as 0x4000 for the
        // colour buffer bit.
        ASSERT_EQ("", run("GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW = 0x8892, 0x8893, 0x88E4\n"
                          "GL_FLOAT, GL_TRIANGLES, GL_RGBA, GL_UNSIGNED_BYTE = 0x1406, 4, 0x1908, 0x1401\n"
                          "GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_TEXTURE_2D = 0x8B31, 0x8B30, 0x0DE1"));
    }

    void TearDown() override {
        if (view) {
            // Errors scripts caused stay with GL until read: read them here.
            while (glGetError() != GL_NO_ERROR) {
            }
            // A channel left masked by a script would also be skipped by the clears and draws of
            // later tests.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Some tests expect the error for a missing buffer, so no binding may be left over
            // from an earlier one.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            // These calls and those of the scripts go to GL directly. Dropping the engine's record
            // of the state keeps it from skipping a call it believes is already in effect.
            engine::GL::invalidateStateCache();
        }
        ManualTest::TearDown();
    }

    // Runs one pass of the main loop and copies the result into pixels. A failed read ends only
    // this helper, not the calling test, though it is still reported.
    void frame() {
        engine::Director::getInstance()->mainLoop(0.0f);
        ASSERT_TRUE(view->readPixels(pixels));
    }

    gltest::Rgba at(int x, int y) const {
        // Four bytes for a pixel, rows of 64, with row 0 at the bottom. Pixel (30, 5) starts at (5
        // * 64 + 30) * 4 = 1400. Valid only after frame() and for coordinates from 0 to 63, as
        // nothing is checked here.
        const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
        return gltest::Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    void expectPixel(int x, int y, gltest::Rgba expected) const {
        const gltest::Rgba got = at(x, y);
        // Compares through near instead of for equality, and prints the colour found when it does
        // not match.
        EXPECT_TRUE(gltest::GLFrame::near(got, expected)) << "pixel " << x << "," << y << " is " << got;
    }

    // Borrowed from gltest, so it is not deleted here; null when the machine has no offscreen GL.
    engine::GLViewImpl* view = nullptr;
    // RGBA bytes of the latest frame(), 64 * 64 * 4 = 16384 of them.
    std::vector<unsigned char> pixels;
};

const gltest::Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The keys of a plain table (gl, cc.DrawPrimitives) that hold C functions.
std::set<std::string> tableFunctions(lua_State* L, const char* expression) {
    std::set<std::string> names;
    // Leaves exactly one value on the stack for a single expression, its result or the error
    // message, which the last pop removes. An expression that fails or is no table gives an empty
    // set.
    luaL_dostring(L, (std::string("return ") + expression).c_str());
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // The key's type is tested before lua_tostring, because that call would turn a number
            // key into a string in place and derail lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
                names.insert(lua_tostring(L, -2));
            // Drops the value but keeps the key, from which lua_next finds the following entry.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return names;
}

// Compares the list with the live tables in both directions: a function missing from either side
// makes the sets differ.
TEST_F(GLModule, ModuleAndClassesMatchTheCommittedList) {
    const auto listed = function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/gl_functions.txt");
    ASSERT_EQ(3u, listed.size());
    const auto& gl = listed.at("gl").functions;
    const auto& primitives = listed.at("cc.DrawPrimitives").functions;
    const auto& node = listed.at("cc.GLNode");
    // The fixed counts catch a name dropped from the list and the module together, which comparing
    // the sets alone would let pass.
    EXPECT_EQ(128u, gl.size());
    EXPECT_EQ(16u, primitives.size());
    EXPECT_EQ(4u, node.functions.size());
    EXPECT_EQ(std::set<std::string>(gl.begin(), gl.end()), tableFunctions(L, "gl"));
    EXPECT_EQ(std::set<std::string>(primitives.begin(), primitives.end()), tableFunctions(L, "cc.DrawPrimitives"));
    // cc.GLNode is a class with a registry metatable, so its functions come from ownFunctions; the
    // other two are plain tables.
    EXPECT_EQ(std::set<std::string>(node.functions.begin(), node.functions.end()),
              function_list::ownFunctions(L, "cc.GLNode"));
    // A class's base is the metatable of its own metatable, so this checks that cc.GLNode derives
    // from cc.Node.
    EXPECT_EQ("true", eval("getmetatable(debug.getregistry()['cc.GLNode']) == debug.getregistry()['cc.Node']"));
    // One native function per name: _bindFramebuffer binds framebuffers, not buffers.
    EXPECT_EQ("false", eval("gl._bindFramebuffer == gl._bindBuffer"));
}

TEST_F(GLModule, ScalarWrappersSetGLStateAsGiven) {
    // The texture unit is given as a string on purpose: '33985' has to be taken as the number,
    // which is GL_TEXTURE1.
    ASSERT_EQ("", run("gl.clearColor(0.5, 0.25, 1, 1); gl.colorMask(1, 0, 1, 256)\n"
                      "gl.blendColor(0.5, 0.5, 0.5, 0.5); gl.lineWidth(2); gl.activeTexture('33985')"));
    GLfloat clear[4] = {}, blend[4] = {}, width = 0;
    GLboolean mask[4] = {};
    GLint unit = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_BLEND_COLOR, blend);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // The state has been copied out by now, so unit and line width go back to their defaults
    // before any check. The cache is dropped because these calls went past it.
    glActiveTexture(GL_TEXTURE0);
    glLineWidth(1);
    engine::GL::invalidateStateCache();
    EXPECT_EQ(0.5f, clear[0]);
    EXPECT_EQ(0.25f, clear[1]);
    EXPECT_EQ(0.5f, blend[2]);
    EXPECT_EQ(GL_TRUE, mask[0]);
    EXPECT_EQ(GL_FALSE, mask[1]);
    EXPECT_EQ(GL_FALSE, mask[3]); // 256: its low 8 bits are 0
    EXPECT_EQ(2.0f, width);
    EXPECT_EQ(GL_TEXTURE1, unit);
    // GL does not count a generated name as a texture until it is first bound, so only the type of
    // the answer is checked.
    EXPECT_EQ("boolean", eval("type(gl.isTexture(gl._createTexture()))"));
    EXPECT_EQ("true", eval("gl._createBuffer() ~= gl._createBuffer()"));
}

TEST_F(GLModule, BufferUploadsReadBackAsFloats) {
    // Asks for 3 floats but supplies 2: the missing one must be uploaded as 0, and the buffer must
    // be 3 * 4 = 12 bytes long.
    ASSERT_EQ("", run("b = gl._createBuffer(); gl._bindBuffer(GL_ARRAY_BUFFER, b)\n"
                      "gl.bufferData(GL_ARRAY_BUFFER, 3, {1, 2}, GL_STATIC_DRAW)"));
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(12, size);
    // Filled with -1 so that a read that wrote nothing cannot pass for the expected 0.
    float values[3] = {-1, -1, -1};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 12, values);
    EXPECT_EQ(1.0f, values[0]);
    EXPECT_EQ(2.0f, values[1]);
    EXPECT_EQ(0.0f, values[2]);
    // The offset counts floats: 2 is byte 8.
    ASSERT_EQ("", run("gl.bufferSubData(GL_ARRAY_BUFFER, 2, 1, {5})"));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 12, values);
    // The first float must survive the partial upload, which replaces the third one only.
    EXPECT_EQ(1.0f, values[0]);
    EXPECT_EQ(5.0f, values[2]);
}

// Leaves the globals compile, vs, fs and p behind, with p as the current program; the GLNode test
// runs it just to get compile. The attribute is bound before linking because a binding takes
// effect only at the next link. The output uses each uniform, since a compiler may drop unused
// ones and they would then have no location. The \n in the fragment source is resolved by Lua, not
// by C++.
const char* const kLinkProgram = R"(
    function compile(kind, source)
        local s = gl._createShader(kind)
        gl._shaderSource(s, source)
        gl._compileShader(s)
        return s
    end
    vs = compile(GL_VERTEX_SHADER, 'attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }')
    fs = compile(GL_FRAGMENT_SHADER, 'uniform vec3 u_v; uniform ivec2 u_i; uniform sampler2D u_s;\n'
        .. 'void main() { gl_FragColor = vec4(u_v, float(u_i.x + u_i.y)) + texture2D(u_s, vec2(0.0)); }')
    p = gl._createProgram()
    gl._attachShader(p, vs); gl._attachShader(p, fs)
    gl._bindAttribLocation(p, 0, 'a_pos')
    gl._linkProgram(p)
    gl._useProgram(p)
)";

TEST_F(GLModule, ShadersLinkFromScriptsAndDescribeThemselves) {
    ASSERT_EQ("", run(kLinkProgram));
    EXPECT_EQ("1", eval("gl._getShaderParameter(vs, 0x8B81)")); // COMPILE_STATUS
    EXPECT_EQ("1", eval("gl._getProgramParameter(p, 0x8B82)")); // LINK_STATUS
    EXPECT_EQ("2", eval("#gl._getAttachedShaders(p)"));
    EXPECT_EQ("0", eval("gl._getAttribLocation(p, 'a_pos')"));
    // An unknown name is no error: GL answers with location -1.
    EXPECT_EQ("-1", eval("gl._getUniformLocation(p, 'u_missing')"));
    EXPECT_THAT(eval("gl._getShaderSource(vs)"), HasSubstr("a_pos"));
    // Index 99 is beyond the program's single attribute. Size comes back as -1, type as
    // 4294967295, which is -1 read as an unsigned 32-bit number, and the name is empty, hence the
    // space at the end.
    EXPECT_EQ("-1 4294967295 ", eval("table.concat({gl._getActiveAttrib(p, 99)}, ' ')"));
    EXPECT_EQ("1 35664 a_pos", eval("table.concat({gl._getActiveAttrib(p, 0)}, ' ')")); // GL_FLOAT_VEC2
    // A shader that does not compile says why.
    ASSERT_EQ("", run("bad = compile(GL_FRAGMENT_SHADER, 'void main() { nonsense }')"));
    EXPECT_EQ("0", eval("gl._getShaderParameter(bad, 0x8B81)"));
    // The wording of the log depends on the driver, so it only has to be non-empty.
    EXPECT_NE("", eval("gl._getShaderInfoLog(bad)"));
    // Uniforms read back by location, whatever index GL gives them.
    ASSERT_EQ("", run("gl.uniform3f(gl._getUniformLocation(p, 'u_v'), 0.5, 1.5, 2)\n"
                      "gl.uniform2i(gl._getUniformLocation(p, 'u_i'), 3, -4)"));
    // 0.5, 1.5 and 2 are exact in binary, so the text comparison does not suffer from rounding.
    EXPECT_EQ("0.5,1.5,2", eval("table.concat(gl._getUniform(p, gl._getUniformLocation(p, 'u_v')), ',')"));
    EXPECT_EQ("3,-4", eval("table.concat(gl._getUniform(p, gl._getUniformLocation(p, 'u_i')), ',')"));
    // A sampler is neither among the float nor the integer vectors read above; asking for its
    // value raises an error.
    EXPECT_EQ("error in function 'glGetUniformfv'.", run("gl._getUniform(p, gl._getUniformLocation(p, 'u_s'))"));
    // Leaves no script program current in the shared context.
    run("gl._useProgram(0)");
}

TEST_F(GLModule, ReadPixelsGivesTheClearedBytes) {
    // The last argument is the number of values to read: 2 * 2 pixels of 4 bytes make 16.
    ASSERT_EQ("", run("gl.clearColor(1, 0, 0.5, 1); gl.clear(0x4000)\n"
                      "px = gl.readPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 16)"));
    EXPECT_EQ("16", eval("#px"));
    // Lua counts from 1, so the fourth pixel is entries 13 to 16. The blue value 0.5 is 127.5 on
    // the byte scale and is expected as 128.
    EXPECT_EQ("255,0,128,255", eval("table.concat({px[13], px[14], px[15], px[16]}, ',')"));
}

TEST_F(GLModule, FramebuffersBindThroughTheirOwnFunction) {
    // Remembers the framebuffer in use, which need not be 0 with offscreen rendering, so that it
    // can be bound again.
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    ASSERT_EQ("", run("fb = gl._createFramebuffer(0); gl._bindFramebuffer(0x8D40, fb)"));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Restored before the checks, so later drawing goes to the right target even if one of them
    // fails.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
    EXPECT_EQ(eval("fb"), std::to_string(bound));
    EXPECT_NE(0, bound);
}

// Every size is checked against what GL reads or writes; addresses only
// reach GL as offsets into a bound buffer.
TEST_F(GLModule, SizesAndAddressesGLWouldMisuseAreRefused) {
    // A snippet and a part of the error it has to raise.
    struct Case {
        const char* code;
        const char* message;
    };
    // The expected numbers follow from the arguments: two vec3 uniforms need 2 * 3 = 6 values, a 2
    // x 2 RGBA image 2 * 2 * 4 = 16, a 3 x 1 RGB strip 3 * 1 * 3 = 9. For compressed data the
    // declared image size, 8, is the measure, and for drawElements the index count. A number in
    // place of a table is an offset, which makes sense only with a buffer bound.
    const Case cases[] = {
        {"gl.bufferData(GL_ARRAY_BUFFER, -1, {}, GL_STATIC_DRAW)", "glBufferData: n is -1, a count cannot be negative"},
        {"gl.uniform3fv(0, 2, 5, {})", "glUniform3fv: n is 5, but GL takes 6 values"},
        {"gl.uniformMatrix4fv(0, false, 15, {})", "glUniformMatrix4fv: n is 15, but GL takes 16 values"},
        {"gl.vertexAttrib4fv(1, 3, {})", "glVertexAttrib4fv: n is 3, but GL takes 4 values"},
        {"gl.readPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 15)", "glReadPixels: n is 15, but GL takes 16 values"},
        {"gl._texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 15, {})",
         "glTexImage2D: n is 15, but GL takes 16 values"},
        {"gl._texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, 1, 0x1907, GL_UNSIGNED_BYTE, 8)",
         "glTexSubImage2D: n is 8, but GL takes 9 values"},
        {"gl.compressedTexImage2D(GL_TEXTURE_2D, 0, 0x83F1, 4, 4, 0, 8, 4, {})",
         "glCompressedTexImage2D: n is 4, but GL takes 8 values"},
        {"gl.drawElements(GL_TRIANGLES, 3, 0x1403, 2, {0, 1})", "glDrawElements: n is 2, but GL takes 3 values"},
        {"gl.drawElements(GL_TRIANGLES, 6, 0x1403, 0)", "glDrawElements: n is 0 but no element buffer is bound"},
        {"gl.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, 64)", "glVertexAttribPointer: no array buffer is bound"},
        {"cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionColor'))"
         ":setVertexAttribPointer('a_position', 2, GL_FLOAT, false, 0, 12)",
         "cc.GLProgramState:setVertexAttribPointer: no array buffer is bound"},
        {"cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionColor'))"
         ":setVertexAttribPointer('a_position', 2, GL_FLOAT, false, 0, {1, 2, 3, 4, 5}, 4)",
         "table size is  5,but input size is 4 \n"},
        {"cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionColor'))"
         ":setVertexAttribPointer('a_position', 3, GL_FLOAT, false, 0, {1, 2}, 2)",
         "2 floats cannot hold one vertex of 3"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(run(c.code), HasSubstr(c.message)) << c.code;
    // Accepted forms: n = 0 uploads no data; drawElements from a bound element buffer.
    EXPECT_EQ("", run("gl._texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {})"));
    // With an element buffer bound, n = 0 means the indices come from that buffer, the same form
    // that is refused above when none is bound.
    EXPECT_EQ("", run("e = gl._createBuffer(); gl._bindBuffer(GL_ELEMENT_ARRAY_BUFFER, e)\n"
                      "gl.drawElements(GL_TRIANGLES, 0, 0x1403, 0)\n"
                      "gl.drawElements(GL_TRIANGLES, 3, GL_FLOAT, 3, {0, 1, 2})\n" // another type: nothing
                      "gl._bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)"));
}

TEST_F(GLModule, ArgumentErrorsNameTheGLFunction) {
    EXPECT_THAT(
        run("gl.activeTexture()"),
        HasSubstr("error in function 'glActiveTexture'.\n     argument #1 is '[no object]'; 'number' expected."));
    // A surplus argument is an error as well: '[no object]' as the expected type stands for the
    // end of the list.
    EXPECT_THAT(run("gl.activeTexture(33984, 1)"), HasSubstr("argument #2 is 'number'; '[no object]' expected."));
    EXPECT_THAT(run("gl.blendColor(1, 1, 'x', 1)"), HasSubstr("glBlendColor'.\n     argument #3"));
    // The message carries the name of the GL function, glGenFramebuffers, not the script's name
    // for it.
    EXPECT_THAT(run("gl._createFramebuffer()"), HasSubstr("error in function 'glGenFramebuffers'."));
    EXPECT_THAT(run("gl._getUniform(1)"), HasSubstr("error in function 'glGetUniformfv'."));
    EXPECT_THAT(run("gl.getSupportedExtensions(1)"), HasSubstr("error in function 'glGetSupportedExtensions'."));
    EXPECT_THAT(run("cc.DrawPrimitives.drawPoly({}, 1)"), HasSubstr("error in function 'ccDrawPoly'."));
    EXPECT_THAT(run("cc.GLNode:create(1)"), HasSubstr("error in function 'create'."));
    EXPECT_THAT(run("cc.GLNode:create():registerScriptDrawHandler(1)"),
                HasSubstr("error in function 'registerScriptDrawHandler'."));
    // A nil self and a self of the wrong class are reported differently, as this check and the
    // next one show.
    EXPECT_THAT(run("cc.GLNode.setShaderProgram(nil, nil)"),
                HasSubstr("invalid 'self' in function 'setShaderProgram'"));
    EXPECT_THAT(run("cc.GLNode.unregisterScriptDrawHandler(cc.Node:create())"),
                HasSubstr("error in function 'unregisterScriptDrawHandler'."));
    // Without a current context nothing reaches GL.
    engine::GL::setContextAvailable(false);
    const std::string clear = run("gl.clear(0x4000)");
    const std::string point = run("cc.DrawPrimitives.drawPoint({x = 1, y = 1})");
    engine::GL::setContextAvailable(true);
    EXPECT_EQ("glClear: no current GL context", clear);
    EXPECT_EQ("drawPoint: no current GL context", point);
    // Shows that gl functions work again once the context is available.
    EXPECT_EQ("table", eval("type(gl.getSupportedExtensions())"));
}

// The handler draws a triangle with its own program over the bottom-left
// half; a colour layer after it in the scene still draws right on top.
const char* const kTriangleHandler = R"(
    prog = nil
    calls, last = 0, nil
    function triangle(m, flags)
        calls = calls + 1
        last = {n = #m, x = m[13], y = m[14], w = m[16], flags = math.type and math.type(flags) or type(flags)}
        if not prog then
            prog = gl._createProgram()
            gl._attachShader(prog, compile(GL_VERTEX_SHADER,
                'attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }'))
            gl._attachShader(prog, compile(GL_FRAGMENT_SHADER, 'void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }'))
            gl._bindAttribLocation(prog, 0, 'a_pos')
            gl._linkProgram(prog)
            buf = gl._createBuffer()
            gl._bindBuffer(GL_ARRAY_BUFFER, buf)
            gl.bufferData(GL_ARRAY_BUFFER, 6, {-1, -1, 1, -1, -1, 1}, GL_STATIC_DRAW)
        end
        gl._useProgram(prog)
        gl._bindBuffer(GL_ARRAY_BUFFER, buf)
        gl.glEnableVertexAttribs(1)
        gl.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0)
        gl.drawArrays(GL_TRIANGLES, 0, 3)
        gl._bindBuffer(GL_ARRAY_BUFFER, 0)
    end
    node = cc.GLNode:create()
    node:setPosition(3, 4)
    node:registerScriptDrawHandler(triangle)
    scene:addChild(node)
)";

TEST_F(GLModule, GLNodeHandlerDrawsInItsPlaceEveryFrame) {
    // Run only for its compile function, which the triangle handler calls the first time it draws.
    ASSERT_EQ("", run(kLinkProgram));
    ASSERT_EQ("", run(kTriangleHandler));
    // Added after the node, so it is drawn later and covers the triangle in the lower left 16 x 16
    // pixels. It also shows that the engine's own drawing still works after a script changed
    // program and buffers.
    auto* layer = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 16, 16);
    scene->addChild(layer);
    frame();
    EXPECT_EQ("1", eval("calls"));
    // The handler gets 16 matrix values in column order, so entries 13 and 14 hold the node's
    // position (3, 4) and entry 16 is 1.
    EXPECT_EQ("16 3 4 1 number",
              eval("last.n .. ' ' .. last.x .. ' ' .. last.y .. ' ' .. last.w .. ' ' .. last.flags"));
    // The triangle covers the half below the diagonal from top left to bottom right, where x + y
    // is under 64: 30 + 5 is inside, 60 + 60 is outside. Its shader ignores the matrix, so the
    // node's position does not shift it.
    expectPixel(30, 5, kBlue); // the triangle
    expectPixel(5, 5, kGreen); // the layer drawn after it
    expectPixel(60, 60, kBlack);
    frame();
    EXPECT_EQ("2", eval("calls"));
    // A second handler replaces the first; unregistering stops the calls.
    ASSERT_EQ("", run("seconds = 0; node:registerScriptDrawHandler(function() seconds = seconds + 1 end)"));
    frame();
    EXPECT_EQ("2 1", eval("calls .. ' ' .. seconds"));
    // The new handler draws nothing, so the place of the old triangle shows the clear colour
    // again.
    expectPixel(30, 5, kBlack);
    // The second call finds no handler to remove and must pass without an error.
    ASSERT_EQ("", run("node:unregisterScriptDrawHandler(); node:unregisterScriptDrawHandler()"));
    frame();
    EXPECT_EQ("2 1", eval("calls .. ' ' .. seconds"));
    // Takes the node out of the scene, drops the script's reference to it and leaves no script
    // program current.
    run("node:removeFromParent(); node = nil; gl._useProgram(0)");
}

// DrawPrimitives inside a handler, in the draw colour, through the
// director's projection (design units are pixels here).
TEST_F(GLModule, DrawPrimitivesDrawInTheDrawColour) {
    // The checks on bad counts sit inside the handler, because drawing happens only during a
    // frame; pcall collects their messages in errors for later. In the colour call, 256 + 255 =
    // 511 keeps 255 in its low 8 bits, which is full red. Both refused calls claim one point more
    // than their table holds, while an empty table with count 0 is accepted.
    ASSERT_EQ("", run(R"(
        errors = {}
        node = cc.GLNode:create()
        node:registerScriptDrawHandler(function()
            local P = cc.DrawPrimitives
            P.drawColor4B(256 + 255, 0, 0, 255) -- red: the low 8 bits
            P.drawSolidRect({x = 4, y = 4}, {x = 20, y = 20}, {r = 0, g = 1, b = 0, a = 1})
            P.drawSolidPoly({{x = 40, y = 4}, {x = 60, y = 4}, {x = 60, y = 20}}, 3, {r = 0, g = 0, b = 1, a = 1})
            P.drawSolidCircle({x = 12, y = 44}, 8, 0, 32)
            P.drawColor4F(0, 1, 0, 1)
            P.drawRect({x = 40.5, y = 40.5}, {x = 60.5, y = 60.5})
            P.drawPoints({}, 0)
            errors[#errors + 1] = select(2, pcall(P.drawPoints, {{x = 1, y = 1}, {x = 2, y = 2}}, 3))
            errors[#errors + 1] = select(2, pcall(P.drawSolidPoly, {{x = 1, y = 1}}, 2, {r = 1, g = 1, b = 1, a = 1}))
            P.drawCatmullRom({{x = 1, y = 1}, 7}, 10)
        end)
        scene:addChild(node)
    )"));
    frame();
    expectPixel(12, 12, kGreen); // the solid rect's own colour
    // At x = 56 the sloping edge from (40, 4) to (60, 20) is at y = 16.8, so (56, 8) lies within
    // the triangle.
    expectPixel(56, 8, kBlue);   // the solid poly's own colour
    // The rect and the polygon were drawn before the circle with colours of their own. Red here
    // proves that those colours did not replace the draw colour.
    expectPixel(12, 44, kRed);   // the circle in the draw colour (the 4B red)
    // The corners at .5 put the lines on pixel centres, so the lower edge at y = 40.5 falls in row
    // 40.
    expectPixel(50, 40, kGreen); // the rect outline in the 4F colour
    // The middle of the outlined rect stays black: drawRect does not fill.
    expectPixel(50, 50, kBlack);
    EXPECT_EQ("error in function 'drawPoints'.|error in function 'drawSolidPoly'.", eval("table.concat(errors, '|')"));
    // The draw colour outlives the handler and still has the value from drawColor4F, the last call
    // to set it.
    const engine::Color4F color = engine::DrawPrimitives::getDrawColor();
    EXPECT_EQ(0.0f, color.r);
    EXPECT_EQ(1.0f, color.g);
    run("node:removeFromParent(); node = nil");
}

// The GLProgram additions read back from GL.
TEST_F(GLModule, GLProgramSettersReachTheUniforms) {
    // The tables are deliberately uneven: {7, 8} is one short of an ivec3 and must be filled up
    // with 0, and the 17th matrix value must be ignored. The shaders read from each uniform so
    // that it keeps a location. CC_MVPMatrix is used without a declaration, which
    // createWithByteArrays therefore has to supply. Comparing the result with p checks that the
    // setter returns the program itself.
    ASSERT_EQ("", run(R"(
        vs = 'attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }'
        fs = 'uniform ivec2 u_pair[2]; uniform ivec3 u_three; uniform mat4 u_m; uniform vec3 u_f;\n'
          .. 'void main() { gl_FragColor = vec4(float(u_pair[1].y + u_three.z), u_m[3][2], u_f.z, 1.0); }'
        p = cc.GLProgram:createWithByteArrays(vs, fs)
        loc = function(name) return gl._getUniformLocation(p:getProgram(), name) end
        same = p:setUniformLocationWith2iv(loc('u_pair'), {1, 2, 3, 4}, 2) == p
        p:setUniformLocationWith3iv(loc('u_three'), {7, 8}, 1)
        m = {} for i = 1, 17 do m[i] = i end
        p:setUniformLocationWithMatrix4fv(loc('u_m'), m, 1)
        p:setUniformLocationF32(loc('u_f'), 0.5, 1.5, 2.5)
        u = p:getUniform('u_f')
    )"));
    // The native object behind the script's p; the null check is fatal because the lines below use
    // it.
    auto* program = global<engine::GLProgram>("p");
    ASSERT_NE(nullptr, program);
    const GLuint name = program->getProgram();
    EXPECT_EQ(eval("p:getProgram()"), std::to_string(name));
    EXPECT_EQ("true", eval("same"));
    GLint pair[2] = {}, three[3] = {};
    // Array elements have locations of their own. With {1, 2, 3, 4} and a count of 2, the second
    // pair is 3, 4.
    glGetUniformiv(name, glGetUniformLocation(name, "u_pair[1]"), pair);
    glGetUniformiv(name, glGetUniformLocation(name, "u_three"), three);
    EXPECT_EQ(3, pair[0]);
    EXPECT_EQ(4, pair[1]);
    EXPECT_EQ(7, three[0]);
    EXPECT_EQ(8, three[1]);
    EXPECT_EQ(0, three[2]);
    GLfloat matrix[16] = {}, f[3] = {};
    glGetUniformfv(name, glGetUniformLocation(name, "u_m"), matrix);
    glGetUniformfv(name, glGetUniformLocation(name, "u_f"), f);
    EXPECT_EQ(1.0f, matrix[0]);
    EXPECT_EQ(16.0f, matrix[15]);
    EXPECT_EQ(2.5f, f[2]);
    // 35665 is GL_FLOAT_VEC3, and size 1 means that the uniform is not an array.
    EXPECT_EQ("u_f 1 35665", eval("u.name .. ' ' .. u.size .. ' ' .. u.type"));
    EXPECT_EQ("nil", eval("p:getUniform('u_missing')"));
    EXPECT_EQ("0", eval("p:getVertexAttrib('a_position').index"));
    // Missing files still give a program (logged).
    EXPECT_EQ("cc.GLProgram", eval("tolua.type(cc.GLProgram:create('no.vsh', 'no.fsh'))"));
    // A wrong number of arguments and an argument of the wrong type give different messages; this
    // check covers the first, the next one the second.
    EXPECT_EQ("cc.GLProgram:getUniform:getUniform has wrong number of arguments: 0, was expecting 1 \n",
              run("p:getUniform()"));
    EXPECT_EQ("Parse params error in the lua_engine_GLProgram_setUniformLocationWith2iv",
              run("p:setUniformLocationWith2iv('x', {}, 1)"));
    EXPECT_THAT(run("cc.GLProgram.getProgram(cc.Node:create())"), HasSubstr("invalid 'self'"));
}

// The state keeps the floats it was given; an offset goes through as a pointer value.
TEST_F(GLModule, VertexAttribPointerDataStaysWithTheState) {
    // The float table is a literal that nothing in the script refers to after the call, and
    // collectgarbage() then lets Lua free it. The values checked below must therefore be held by
    // the state.
    ASSERT_EQ("", run(R"(
        s = cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionColor'))
        same = s:setVertexAttribPointer('a_position', 2, GL_FLOAT, false, 0, {1, 2, 3, 4}, 4) == s
        collectgarbage()
    )"));
    EXPECT_EQ("true", eval("same"));
    auto* state = global<engine::GLProgramState>("s");
    ASSERT_NE(nullptr, state);
    const engine::VertexAttribValue* value = state->getVertexAttribValue("a_position");
    ASSERT_NE(nullptr, value);
    ASSERT_NE(nullptr, value->data);
    // The pointer meant for GL has to lead into the state's own array, which must live as long as
    // the pointer is used.
    EXPECT_EQ(value->pointer, value->data->data());
    EXPECT_EQ(4.0f, (*value->data)[3]);
    // Setting the attribute again with a number switches it to an offset, accepted only while an
    // array buffer is bound. The buffer is released straight away so that it does not affect other
    // tests.
    ASSERT_EQ("", run("b = gl._createBuffer(); gl._bindBuffer(GL_ARRAY_BUFFER, b)\n"
                      "s:setVertexAttribPointer('a_position', 2, GL_FLOAT, false, 0, 12)\n"
                      "gl._bindBuffer(GL_ARRAY_BUFFER, 0)"));
    // The entry fetched earlier is read again, now changed in place: it holds the bare offset 12,
    // and the array from the first call is gone.
    EXPECT_EQ(reinterpret_cast<const void*>(12), value->pointer);
    EXPECT_EQ(nullptr, value->data);
}

} // namespace
} // namespace manual_test
