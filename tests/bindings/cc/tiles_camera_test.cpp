// Tile-map queries and bulk tiles, TTF labels in both forms, the camera's
// unprojection, the orbit camera's radius and the math globals.
#include "tests/bindings/manual_fixture.h"

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "engine/base/Director.h"

namespace manual_test {
namespace {

// Checks bindings that take or return several values, tables or numbers: tile ids, font labels,
// camera unprojection and matrix arithmetic. Each test builds its objects in a Lua script, keeps
// them in globals, compares evaluated expressions with expected text and finally sets the globals
// to nil. Bad input shows up in two ways, which the tests tell apart: some calls raise a message,
// which run() returns, while others return no values, which select('#', ...) counts as 0. The
// fixture swaps the file search paths for the tile-map data and restores them afterwards.
class ManualTilesCamera : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/tilemaps/"});
    }
    void TearDown() override {
        ManualTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        // The texture cache outlives the test, so textures loaded from the test data are dropped
        // here.
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    std::vector<std::string> _savedPaths;
};

TEST_F(ManualTilesCamera, TileIdsRoundTripThroughTheLayer) {
    // gid() formats both results of getTileGIDAt, because a call in last position passes on all
    // its values; with fewer than two, string.format would raise an error. A flags argument of 0
    // still takes the first branch, since 0 counts as true in Lua.
    ASSERT_EQ("", run(R"(
        map = cc.TMXTiledMap:create('ortho-base64.tmx')
        layer = map:getLayer('ground')
        function gid(x, y, flags)
            if flags then return string.format('%d,%d', layer:getTileGIDAt({x = x, y = y}, flags)) end
            return string.format('%d,%d', layer:getTileGIDAt({x = x, y = y}))
        end
    )"));
    // The map's first row: 1, 2, 3 flipped horizontally.
    EXPECT_EQ("3,0", eval("gid(2, 0)"));
    // Passing a third argument is what brings the flip flags back. The value is 2^31, the
    // horizontal flip bit, where the call without it reported 0 for the same tile.
    EXPECT_EQ("3,2147483648", eval("gid(2, 0, 0)"));
    EXPECT_EQ("0", eval("select('#', layer:getTileGIDAt('x'))"));
    // eval() takes an expression, so the statements are wrapped in a function that is called at
    // once.
    EXPECT_EQ("solid=yes", eval("(function() local t = map:getPropertiesForGID(2); return 'solid=' .. t.solid end)()"));
    EXPECT_EQ("nil", eval("map:getPropertiesForGID(3)"));
    // The six ids fill the three-column layer row by row, so the fourth one, 0, lands on (0, 1)
    // and leaves it empty. 2^32 + 5 doesn't fit in 32 bits and is kept as 5.
    ASSERT_EQ("", run("same = layer:setTiles({1, 2, 2^32 + 5, 0, 4, 3}) == layer"));
    EXPECT_EQ("true", eval("same"));
    EXPECT_EQ("1,0 2,0 5,0 0,0 4,0 3,0", eval("gid(0, 0) .. ' ' .. gid(1, 0) .. ' ' .. gid(2, 0) .. ' ' .. gid(0, 1) "
                                              ".. ' ' .. gid(1, 1) .. ' ' .. gid(2, 1)"));
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"layer:setTiles({})", "Table's len equal 0"},
        {"layer:setTiles({1, 2, 3})", "cc.TMXLayer:setTiles: 3 tile ids for a layer of 6 tiles"},
        {"layer:setTiles()", "cc.TMXLayer:setTiles has wrong number of arguments: 0, was expecting 1 \n"},
        {"layer:getTileGIDAt()", "cc.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"},
        {"map:getPropertiesForGID()",
         "cc.TMXTiledMap:getPropertiesForGID has wrong number of arguments: 0, was expecting 1 \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // A refused table leaves the tiles as they were.
    EXPECT_EQ("5,0", eval("gid(2, 0)"));
    // Dropping the globals lets the script side release its references to the map and layer.
    run("map, layer, gid, same = nil");
}

TEST_F(ManualTilesCamera, TtfLabelsInBothForms) {
    // The test needs this font installed at exactly this path; without it the labels can't be
    // created.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_EQ("", run("font = '" + font + "'"));
    ASSERT_EQ("", run(R"(
        a = cc.Label:createWithTTF('hello', font, 20)
        b = cc.Label:createWithTTF('hello', font, 20, {width = 100, height = 30}, 1, 2)
        c = cc.Label:createWithTTF({fontFilePath = font, fontSize = 14}, 'config')
        d = cc.Label:createWithTTF({fontFilePath = font, fontSize = 14}, 'config', 2, 50)
        missing = cc.Label:createWithTTF('x', 'no-such-font.ttf', 12)
    )"));
    EXPECT_EQ("cc.Label 20 hello", eval("tolua.type(a) .. ' ' .. a:getTTFConfig().fontSize .. ' ' .. a:getString()"));
    // The optional arguments after the size are the dimensions, the horizontal alignment and then
    // the vertical one.
    EXPECT_EQ("100 1 2",
              eval("b:getDimensions().width .. ' ' .. b:getHorizontalAlignment() .. ' ' .. b:getVerticalAlignment()"));
    EXPECT_EQ("14 config 1",
              eval("c:getTTFConfig().fontSize .. ' ' .. c:getString() .. ' ' .. c:getHorizontalAlignment()"));
    // In the table form the third argument is the horizontal alignment and the fourth the maximum
    // line width; when both are left out, as for c, the alignment is 1.
    EXPECT_EQ("2 50", eval("d:getHorizontalAlignment() .. ' ' .. d:getMaxLineWidth()"));
    EXPECT_EQ("nil", eval("missing"));
    EXPECT_EQ("0.5,0.5 0.5,0.5", eval("a:getAnchorPoint().x .. ',' .. a:getAnchorPoint().y .. ' ' .. "
                                      "c:getAnchorPoint().x .. ',' .. c:getAnchorPoint().y"))
        << "labels stand by their middle";
    // A first argument that is neither a font path nor a config table yields no result at all, not
    // even nil.
    EXPECT_EQ("0", eval("select('#', cc.Label:createWithTTF(5, 'text'))"));
    EXPECT_EQ("cc.Label:createWithTTF has wrong number of arguments: 1, was expecting 2\n ",
              run("cc.Label:createWithTTF('x')"));
    run("font, a, b, c, d, missing = nil");
}

TEST_F(ManualTilesCamera, UnprojectUndoesProject) {
    // The eye stands at z = 100 looking at the origin, with the near plane 1 away. The window of
    // 300 by 200 has the camera's aspect ratio of 1.5, and (150, 100) is its centre. A depth of -1
    // stands for the near plane, so the answer is 100 - 1 = 99 on the z axis.
    ASSERT_EQ("", run(R"(
        camera = cc.Camera:createPerspective(60, 1.5, 1, 1000)
        camera:setPosition3D({x = 0, y = 0, z = 100})
        camera:lookAt({x = 0, y = 0, z = 0}, {x = 0, y = 1, z = 0})
        back = camera:unproject({width = 300, height = 200}, {x = 150, y = 100, z = -1}, {x = 0, y = 0, z = 0})
        near = string.format('%.2f %.2f %.2f', back.x, back.y, back.z)
        bad = select('#', camera:unproject({width = 300, height = 200}, 'x', {x = 0, y = 0, z = 0}))
    )"));
    // The centre of the window on the near plane lies straight ahead of the eye, 1 unit away.
    EXPECT_EQ("0.00 0.00 99.00", eval("near"));
    EXPECT_EQ("0", eval("bad"));
    EXPECT_EQ("cc.Camera:unproject has wrong number of arguments: 2, was expecting 3 \n",
              run("camera:unproject({}, {})"));
    // The first argument's type is checked ahead of the count: a lone string has the wrong count
    // as well, yet the type error is the one raised.
    EXPECT_EQ("invalid arguments in function 'lua_engine_Camera_unproject'", run("camera:unproject('x')"));
    run("camera, back, near, bad = nil");
}

// The application of a test program: it launches nothing.
class QuietApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(ManualTilesCamera, OrbitCameraRadiusAndTheIosQuery) {
    // The script reaches the application through cc.Application:getInstance(), so this object has
    // to exist before those calls and stay alive until the end of the test.
    QuietApplication application;
    ASSERT_EQ("", run(R"(
        orbit = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0)
        count = select('#', orbit:sphericalRadius(0, 0, 0))
    )"));
    // All three numbers come back as separate results rather than in a table.
    EXPECT_EQ("3", eval("count"));
    EXPECT_EQ("cc.OrbitCamera:sphericalRadius has wrong number of arguments: 0, was expecting 3 \n",
              run("orbit:sphericalRadius()"));
    EXPECT_EQ("false", eval("cc.Application:getInstance():isIOS64bit()"));
    EXPECT_EQ("cc.Application:isIOS64bit has wrong number of arguments: 1, was expecting 0 \n",
              run("cc.Application:getInstance():isIOS64bit(1)"));
    run("orbit, count = nil");
}

TEST_F(ManualTilesCamera, MathGlobalsAgainstKnownMatrices) {
    // The translation sits in elements 13 to 15 of each table. vec() adds w only when the result
    // has one, so it prints both three- and four-part vectors. The %g format prints a negative
    // zero as -0, so the sign of a zero matters in the expected strings.
    ASSERT_EQ("", run(R"(
        identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
        -- Column-major: a translates by (1, 2, 3); s scales by (2, 3, 4).
        a = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}
        s = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}
        function text(m) local p = {} for i = 1, 16 do p[i] = string.format('%g', m[i]) end return table.concat(p, ' ') end
        function vec(v) return string.format('%g %g %g', v.x, v.y, v.z) .. (v.w and string.format(' %g', v.w) or '') end
    )"));
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", eval("text(mat4_getInversed(identity))"));
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 -1 -2 -3 1", eval("text(mat4_getInversed(a))"));
    // A table of 15 numbers isn't a matrix, and the call returns nothing.
    EXPECT_EQ("0", eval("select('#', mat4_getInversed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}))"));
    // a x s scales then translates; s x a also scales the translation.
    EXPECT_EQ("2 0 0 0 0 3 0 0 0 0 4 0 1 2 3 1", eval("text(mat4_multiply(a, s))"));
    // With s on the left the translation is scaled too: 2*1, 3*2 and 4*3 give 2 6 12.
    EXPECT_EQ("2 0 0 0 0 3 0 0 0 0 4 0 2 6 12 1", eval("text(mat4_multiply(s, a))"));
    // Scaling (1, 1, 1) gives (2, 3, 4), and adding the translation (1, 2, 3) gives (3, 5, 7); w
    // stays 1.
    EXPECT_EQ("3 5 7 1", eval("vec(mat4_transformVector(mat4_multiply(a, s), {x = 1, y = 1, z = 1, w = 1}, {}))"));
    // The number form takes x, y, z and w before the table for the result, and that result carries
    // no w, so only three numbers are printed.
    EXPECT_EQ("2 3 4", eval("vec(mat4_transformVector(s, 1, 1, 1, 0, {}))"));
    EXPECT_EQ("0", eval("select('#', mat4_transformVector(s, 1, 1))"));
    EXPECT_EQ("0 0 1", eval("vec(vec3_cross({x = 1, y = 0, z = 0}, {x = 0, y = 1, z = 0}))"));
    // Swapping the operands flips the sign of the product. The table for the result is optional,
    // as the line above leaves it out.
    EXPECT_EQ("0 0 -1", eval("vec(vec3_cross({x = 0, y = 1, z = 0}, {x = 1, y = 0, z = 0}, {}))"));
    // Only the parts given a table are worked out. The slots are scale, rotation and translation
    // in that order, so filling the middle one alone yields just the key rotation.
    EXPECT_EQ("rotation",
              eval("(function() local r = mat4_decompose(a, nil, {}, nil); "
                   "local k = {} for n in pairs(r) do k[#k + 1] = n end return table.concat(k, ',') end)()"));
    EXPECT_EQ("0", eval("select('#', mat4_decompose(a))"));
    // The product a x s splits back into the scale of s and the translation of a.
    EXPECT_EQ("2 3 4 | 1 2 3", eval("(function() local r = mat4_decompose(mat4_multiply(a, s), {}, nil, {}); "
                                    "return vec(r.scale) .. ' | ' .. vec(r.translation) end)()"));
    run("identity, a, s, text, vec = nil");
}

} // namespace
} // namespace manual_test
