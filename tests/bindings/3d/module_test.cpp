// The 3D module from scripts: the value classes and their fields, the
// generated classes' forms and messages, and the Sprite3D additions, under
// the real script host.

#include "bindings/manual/3d/module.h"
#include "engine/3d/Animate3D.h"
#include "engine/3d/Sprite3D.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "tests/bindings/function_list_check.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Opens the 3D module on the script state for each test and destroys the model cache afterwards,
// so no test sees models that another one loaded.
class ThreeDBindings : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_3d_openModule(L);
        // Lets the scripts name files such as 'cube.obj' and 'arm.json' without a folder.
        engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/3d");
    }
    void TearDown() override {
        ManualTest::TearDown();
        // Comes after the base teardown, so the cache is still there while that runs; getInstance
        // makes a new one when the next test asks.
        engine::Sprite3DCache::destroyInstance();
    }
};

// One row of the table: the script expression is evaluated and its text compared exactly with the
// expected one. In the expressions, select(2, pcall(...)) picks out the error message, and
// select('#', ...) counts results, which tells a call that returns nothing from one that returns
// nil.
struct ScriptCase {
    const char* name;
    const char* expression;
    const char* expected;
};

class ThreeDScriptCases : public ThreeDBindings, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ThreeDScriptCases, GiveTheirResultOrMessage) {
    // Errors raised inside a script function carry its chunk and line first.
    std::string result = eval(GetParam().expression);
    // For [string "x"]:1: boom the closing quote and bracket are found at 10, the next colon with
    // a space at 14, and the text from 16 on, boom, is kept. A result without that opening is
    // compared whole.
    const std::size_t position = result.find("\"]:");
    if (result.rfind("[string \"", 0) == 0 && position != std::string::npos)
        result = result.substr(result.find(": ", position) + 2);
    EXPECT_EQ(result, GetParam().expected);
}

// Messages must match to the last character, trailing spaces and line breaks included. Some report
// a wrong number of arguments although the count fits, as in "1, was expecting 1": there the
// argument's kind was refused. Worked values: a box from 1,2,3 to 4,5,6 has its centre at
// 2.5,3.5,4.5; x = 3 with y and z missing reads back as 300; 15 frames last 0.5 seconds at 30 a
// second and 0.25 at 60. In the corner case, -111 is the first corner: x -1, y 1, z 1.
const ScriptCase kCases[] = {
    // value classes
    {"AabbDefaultIsEmpty", "cc.AABB:new():isEmpty()", "true"},
    {"AabbMinMaxInOrder",
     "(function() local b = cc.AABB:new({x=1,y=2,z=3}, {x=4,y=5,z=6}); "
     "local c = b:getCenter(); return c.x .. ',' .. c.y .. ',' .. c.z end)()",
     "2.5,3.5,4.5"},
    {"AabbOneVectorIsACountError", "select(2, pcall(cc.AABB.new, cc.AABB, {x=1}))",
     "cc.AABB:AABB has wrong number of arguments: 1, was expecting 0 \n"},
    {"AabbTwoNonTablesIsACountError", "select(2, pcall(cc.AABB.new, cc.AABB, 1, 2))",
     "cc.AABB:AABB has wrong number of arguments: 2, was expecting 0 \n"},
    {"FieldReadsAreFreshTables", "(function() local b = cc.AABB:new(); return rawequal(b._min, b._min) end)()",
     "false"},
    {"FieldWriteWithMissingKeysReadsZero",
     "(function() local b = cc.AABB:new(); b._max = {x = 3}; local m = b._max; return m.x .. m.y .. m.z end)()", "300"},
    {"ResetReturnsTheObject", "(function() local b = cc.AABB:new(); return rawequal(b:reset(), b) end)()", "true"},
    {"SetReturnsNothing", "select('#', cc.AABB:new():set({x=0,y=0,z=0}, {x=1,y=1,z=1}))", "0"},
    {"Vec3ArraysNeverConvert", "select('#', cc.AABB:new():getCorners({}))", "0"},
    {"ObbCornersOfAnEmptyTable", "select(2, pcall(function() return cc.OBB:new():getCorners({}) end))",
     "Table's len equal 0"},
    {"ObbCornersKeepsExtraEntries",
     "(function() local o = cc.OBB:new(cc.AABB:new({x=-1,y=-1,z=-1}, {x=1,y=1,z=1})); "
     "local t = {{}, {}, {}, {}, {}, {}, {}, {}, {x = 9}, {y = 7}}; local c = o:getCorners(t); "
     "return #c .. ':' .. c[1].x .. c[1].y .. c[1].z .. ':' .. c[9].x .. ':' .. c[10].y end)()",
     "10:-111:9:7"},
    {"ObbIntersectsOnlyObbs", "select('#', cc.OBB:new():intersects(cc.AABB:new()))", "0"},
    {"ObbTwoArgumentFormNeedsVec3Objects", "select(2, pcall(cc.OBB.new, cc.OBB, {}, 3))",
     "cc.OBB:OBB has wrong number of arguments: 2, was expecting 2 \n"},
    {"RayHitsABox",
     "cc.Ray:new({x=0,y=0,z=5}, {x=0,y=0,z=-1}):intersects(cc.OBB:new(cc.AABB:new({x=-1,y=-1,z=-1}, "
     "{x=1,y=1,z=1})))",
     "true"},
    {"DeadSelfIsAScriptError", "select(2, pcall(cc.AABB.reset, 5))",
     "invalid 'self' in function 'cc.AABB:reset': 'cc.AABB' expected, got 'number'"},
    // generated classes
    {"BillBoardTableIsACountError", "select(2, pcall(cc.BillBoard.create, cc.BillBoard, {}))",
     "cc.BillBoard:create has wrong number of arguments: 1, was expecting 2"},
    {"BillBoardWithoutArgumentsIsViewPointOriented", "cc.BillBoard:create():getMode()", "0"},
    {"BillBoardPathRectAndMode", "cc.BillBoard:create('wood.png', {x=0,y=0,width=1,height=1}, 1):getMode()", "1"},
    {"Sprite3DThreeStringsIsACountError", "select(2, pcall(cc.Sprite3D.create, cc.Sprite3D, 'a', 'b', 'c'))",
     "cc.Sprite3D:create has wrong number of arguments: 3, was expecting 2"},
    {"Sprite3DMissingModelIsNil", "cc.Sprite3D:create('nope.obj')", "nil"},
    {"Sprite3DCullFaceWithAString",
     "select(2, pcall(function() cc.Sprite3D:create('cube.obj'):setCullFaceEnabled('x') end))",
     "invalid arguments in function 'lua_engine_3d_Sprite3D_setCullFaceEnabled'"},
    {"Sprite3DLightMaskKeepsLow32Bits", "cc.Sprite3D:create('cube.obj'):setLightMask(2^32 + 5):getLightMask()", "5"},
    {"MeshTableTextureIsACountError",
     "select(2, pcall(function() cc.Sprite3D:create('cube.obj'):getMesh():setTexture({}) end))",
     "cc.Mesh:setTexture has wrong number of arguments: 1, was expecting 1 \n"},
    {"MeshVertexAttributeKeys",
     "(function() local a = cc.Sprite3D:create('cube.obj'):getMesh():getMeshVertexAttribute(0); "
     "return a.size .. ',' .. a.type .. ',' .. a.vertexAttrib .. ',' .. a.attribSizeBytes end)()",
     "3,5126,0,12"},
    {"TransitionTimeRefusesNegatives",
     "(function() cc.Animate3D:setTransitionTime(0.25); local r = cc.Animate3D:setTransitionTime(-1); "
     "return tostring(rawequal(r, cc.Animate3D)) .. cc.Animate3D:getTransitionTime() end)()",
     "true0.25"},
    {"FramesDefaultToThirtyASecond",
     "cc.Animate3D:createWithFrames(cc.Animation3D:create('arm.json'), 0, 15):getDuration()", "0.5"},
    {"FramesAtSixty", "cc.Animate3D:createWithFrames(cc.Animation3D:create('arm.json'), 0, 15, 60):getDuration()",
     "0.25"},
    {"BonesHaveAClass", "tolua.type(cc.Sprite3D:create('arm.json'):getSkeleton():getBoneByName('elbow'))", "cc.Bone3D"},
    {"BoneIndexFromTheBone",
     "(function() local s = cc.Sprite3D:create('arm.json'):getSkeleton(); "
     "return s:getBoneIndex(s:getBoneByName('elbow')) end)()",
     "1"},
    {"AttachNodeOnABone",
     "tolua.type(cc.AttachNode:create(cc.Sprite3D:create('arm.json'):getSkeleton():getRootBone(0)))", "cc.AttachNode"},
    {"CacheIsOneBox", "rawequal(cc.Sprite3DCache:getInstance(), cc.Sprite3DCache:getInstance())", "true"},
    {"BlendFuncWithTwoNumbers",
     "(function() local s = cc.Sprite3D:create('cube.obj'); local r = s:setBlendFunc(1, 0); "
     "local b = s:getBlendFunc(); return tostring(rawequal(r, s)) .. b.src .. b.dst end)()",
     "true10"},
    {"BlendFuncTableGoesToTheGeneratedForm",
     "(function() local s = cc.Sprite3D:create('cube.obj'); s:setBlendFunc({src = 770, dst = 771}); "
     "return s:getBlendFunc().dst end)()",
     "771"},
    {"BlendFuncWithTwoWordsReturnsNothing", "select('#', cc.Sprite3D:create('cube.obj'):setBlendFunc('a', 'b'))", "0"},
    {"CreateAsyncWithATablePath", "select(2, pcall(cc.Sprite3D.createAsync, cc.Sprite3D, {}, function() end))",
     "cc.Sprite3D:createAsync has wrong number of arguments: 2, was expecting 3"},
};

// Names each test after its row instead of a number; googletest wants these names unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ThreeD, ThreeDScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreeDBindings, ClassesMatchTheCommittedFunctionList) {
    // The function count comes to 78; the list and the counts describe the same module and have to
    // change together.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/3d_functions.txt",
                                           {/*classes*/ 12, /*functions*/ 56 + 20 + 2, /*pending*/ 0});
    EXPECT_EQ(g_typeCast["Sprite3D"], "cc.Sprite3D");
    EXPECT_EQ(g_typeCast["Bone3D"], "cc.Bone3D");
}

// Follows one box through its sprite's life. The script holds the sprite's own box, not a copy, so
// a field write lasts, and once the sprite is gone the box must raise an error instead of reading
// freed memory.
TEST_F(ThreeDBindings, TheSpritesOwnBoxChangesItAndEmptiesWhenItDies) {
    ASSERT_EQ("", run(R"(
        sprite = cc.Sprite3D:create('cube.obj')
        sprite:retain()
        box = sprite:getAABB()
        box._min = {x = -5, y = 0, z = 0}
    )"));
    // Read before the native getAABB call below, which recomputes the box and would wipe out the
    // -5.
    EXPECT_EQ("-5", eval("box._min.x"));
    EXPECT_EQ(global<engine::Sprite3D>("sprite")->getAABB()._min.x, 0.0f); // recomputed from the meshes on each call
    ASSERT_EQ("", run("sprite:release(); sprite = nil"));
    drain();
    EXPECT_EQ("invalid 'self' in function 'cc.AABB:isEmpty': the object has been destroyed", run("box:isEmpty()"));
    // Collecting a box whose object is already gone must raise no error.
    ASSERT_EQ("", run("box = nil; collectgarbage()"));
}

// Loads one model that exists and one that does not. The failed load must call back too, with nil,
// and createAsync must return the class table itself.
TEST_F(ThreeDBindings, CreateAsyncCallsBackOnceAtALaterFrame) {
    ASSERT_EQ("", run(R"(
        got = {}
        local r = cc.Sprite3D:createAsync('cube.obj', function(s) got[#got + 1] = tolua.type(s) .. s:getMeshCount() end)
        cc.Sprite3D:createAsync('nope.obj', function(s) got[#got + 1] = tostring(s) end)
        assert(rawequal(r, cc.Sprite3D))
    )"));
    // Nothing may arrive within the call itself, so the list is still empty before the first
    // frame.
    EXPECT_EQ("0", eval("#got"));
    // Taken while both callbacks are still held, so that the later drop of two can be measured.
    const int handlers = handlerCount();
    tick(0.016f);
    tick(0.016f);
    // The 2 is the mesh count joined to the type name cc.Sprite3D; the missing model adds nil.
    EXPECT_EQ("cc.Sprite3D2,nil", eval("table.concat(got, ',')"));
    EXPECT_EQ(handlerCount(), handlers - 2); // each callback's function is freed after its call
}

// Destroys the cache while the script still holds it: the old box must raise an error, and
// getInstance must give a usable object again.
TEST_F(ThreeDBindings, DestroyedCacheBoxRaisesInsteadOfDangling) {
    ASSERT_EQ("", run("cache = cc.Sprite3DCache:getInstance(); cc.Sprite3DCache:destroyInstance()"));
    EXPECT_EQ("invalid 'self' in function 'cc.Sprite3DCache:removeAllSprite3DData': the object has been destroyed",
              run("cache:removeAllSprite3DData()"));
    EXPECT_EQ("cc.Sprite3DCache", eval("tolua.type(cc.Sprite3DCache:getInstance())"));
    ASSERT_EQ("", run("cache = nil"));
}

} // namespace
