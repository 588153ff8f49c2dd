// Sprite, label, texture and drawing-node bindings seen from scripts: which
// form an overload set takes, the defaults that reach the engine, sprite
// frames read from a plist, texture cache keys, the draw-node record and a
// render texture saved as PNG and read back.

#include <string>

#include <gmock/gmock.h>

#include "engine/drawing/DrawNode.h"
#include "engine/label/Label.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/bindings/cc/sprites_fixture.h"

namespace bindings_test {
namespace {

// Script calls are checked in two ways: table rows turn a Lua expression into text and compare it,
// while the single tests also read engine objects or saved files from C++. A ResultCase is one row
// of that table. The rows share globals made by kSetUp, so that chunk must run first, then the
// row's own code, then its expression. Errors are compared as text too, caught by pcall inside a
// row or returned by run. The fixture's SetUp and TearDown surround each row and each single test;
// within one test, calls to run and eval share state through Lua globals.
struct ResultCase {
    // Becomes part of the test's name, so it must be unique in the table and hold letters and
    // digits only; googletest rejects anything else when it registers the suite.
    const char* name;
    // Results are assigned to globals, without local, because the expression is evaluated by a
    // separate call and could not see this chunk's locals. An error raised here fails the row, so
    // a call that is expected to fail belongs in the expression, inside pcall.
    const char* code; // statements run after the common set-up
    // Has to be a single Lua expression, not statements. Rows that check several values join them
    // into one string with .. and wrap booleans and nil in tostring, since Lua cannot concatenate
    // those.
    const char* expression;
    // Compared exactly, so spaces and line breaks at the end of an error message count, as does
    // the method name the message reports, even where it differs from the one the script called.
    const char* expected; // tostring() of the expression
};

// atlas.png is 8 x 4; atlas.plist cuts red.png (4 x 4) and blue.png (rotated,
// trimmed 4 x 3 of 6 x 5, offset 1,-1) from it.
const char* const kSetUp = "cache = cc.SpriteFrameCache:getInstance()\n"
                           "cache:addSpriteFrames('atlas.plist')\n"
                           "tex = cc.Director:getInstance():getTextureCache():addImage('atlas.png')\n"
                           "function rect(r) return r.x .. ',' .. r.y .. ',' .. r.width .. ',' .. r.height end\n"
                           "function size(s) return s.width .. 'x' .. s.height end\n";

// Error rows call the method as a plain function with its class or object passed first, and
// select(2, ...) drops pcall's false to leave the message. That first argument is not counted:
// cc.Sprite.create given cc.Sprite, 'a', {} and 3 reports 3. Sizes follow from the files and
// arguments: characters cut from atlas.png as 2 x 4 cells make '01' 4x4 and '123' 6x4 with 3
// quads. For blue.png the texture rect has the trimmed 4 x 3 size, while the content size is the
// untrimmed 6 x 5.
const ResultCase kResultCases[] = {
    // cc.Sprite:create: file form, empty form, file and rect form
    {"SpriteFromFile", "s = cc.Sprite:create('atlas.png')",
     "rect(s:getTextureRect()) .. ' ' .. size(s:getContentSize())", "0,0,8,4 8x4"},
    {"SpriteWithoutTexture", "s = cc.Sprite:create()", "tolua.type(s) .. ' ' .. tostring(s:getTexture())",
     "cc.Sprite nil"},
    {"SpriteFromFileAndRect", "s = cc.Sprite:create('atlas.png', {x = 4, y = 0, width = 4, height = 2})",
     "rect(s:getTextureRect())", "4,0,4,2"},
    {"SpriteFromMissingFileIsNil", "", "cc.Sprite:create('missing.png')", "nil"},
    {"SpriteCreateGivenThreeIsACountError", "", "select(2, pcall(cc.Sprite.create, cc.Sprite, 'a', {}, 3))",
     "cc.Sprite:create has wrong number of arguments: 3, was expecting 2"},
    // createWithTexture: rotation defaults to false, a third argument sets it
    {"SpriteFromTextureNotRotated", "s = cc.Sprite:createWithTexture(tex, {x = 0, y = 0, width = 2, height = 2})",
     "s:isTextureRectRotated()", "false"},
    {"SpriteFromTextureRotated", "s = cc.Sprite:createWithTexture(tex, {x = 0, y = 0, width = 2, height = 2}, true)",
     "s:isTextureRectRotated()", "true"},
    {"SpriteFromWholeTexture", "s = cc.Sprite:createWithTexture(tex)", "size(s:getContentSize())", "8x4"},
    // frames from the plist
    {"SpriteFromTrimmedRotatedFrame", "s = cc.Sprite:createWithSpriteFrameName('blue.png')",
     "rect(s:getTextureRect()) .. ' ' .. size(s:getContentSize()) .. ' ' .. tostring(s:isTextureRectRotated())",
     "4,0,4,3 6x5 true"},
    {"FrameKeepsOriginalSizeAndOffset", "f = cache:getSpriteFrame('blue.png')",
     "size(f:getOriginalSize()) .. ' ' .. f:getOffset().x .. ',' .. f:getOffset().y .. ' ' .. tostring(f:getTexture() "
     "~= nil)",
     "6x5 1,-1 true"},
    {"UnknownFrameIsNil", "", "cache:getSpriteFrame('nothing.png')", "nil"},
    {"SpriteFromUnknownFrameIsNil", "", "cc.Sprite:createWithSpriteFrameName('nothing.png')", "nil"},
    {"FrameCacheOldNamesAreNotBound", "", "cache.getSpriteFrameByName == nil and cache.addSpriteFramesWithFile == nil",
     "true"},
    {"RemovedFrameIsGone", "cache:removeSpriteFrameByName('red.png')",
     "tostring(cache:getSpriteFrame('red.png')) .. tostring(cache:getSpriteFrame('blue.png') ~= nil)", "niltrue"},
    {"FrameCacheDestroyReturnsItsClass", "", "cc.SpriteFrameCache:destroyInstance() == cc.SpriteFrameCache", "true"},
    {"AddSpriteFramesWithBadArguments", "", "select(2, pcall(cache.addSpriteFrames, cache, 1, {}))",
     "cc.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 2, was expecting 2 \n"},
    {"AddSpriteFramesWithTexture", "cache:addSpriteFrames('other.plist', tex)",
     "cache:getSpriteFrame('red.png') ~= nil", "true"},
    // setTexture / setSpriteFrame: nil takes the object form, a string the name form
    {"SetTextureNilClearsIt", "s = cc.Sprite:create('atlas.png'); s:setTexture(nil)", "s:getTexture()", "nil"},
    {"SetTextureByFileName", "s = cc.Sprite:create(); s:setTexture('atlas.png')", "rect(s:getTextureRect())",
     "0,0,8,4"},
    {"SetSpriteFrameByName", "s = cc.Sprite:create(); s:setSpriteFrame('red.png')",
     "s:isFrameDisplayed(cache:getSpriteFrame('red.png'))", "true"},
    {"SetSpriteFrameNilEmptiesRect", "s = cc.Sprite:create('atlas.png'); s:setSpriteFrame(nil)",
     "rect(s:getTextureRect())", "0,0,0,0"},
    {"SetTextureRectGivenTwoIsACountError", "",
     "select(2, pcall(cc.Sprite.setTextureRect, cc.Sprite:create(), {x = 0, y = 0, width = 1, height = 1}, true))",
     "cc.Sprite:setTextureRect has wrong number of arguments: 2, was expecting 1 \n"},
    // the texture atlas has no script class
    {"TextureAtlasIsNil", "", "cc.Sprite:create():getTextureAtlas()", "nil"},
    {"SetTextureAtlasNil", "s = cc.Sprite:create(); s:setTextureAtlas(nil)", "s:getTextureAtlas()", "nil"},
    {"SetTextureAtlasWithNodeIsRefused", "",
     "select(2, pcall(cc.Sprite.setTextureAtlas, cc.Sprite:create(), cc.Node:create()))",
     "invalid arguments in function 'lua_engine_Sprite_setTextureAtlas'"},
    // sprite frames made by scripts
    {"FrameFromFileAndRect", "f = cc.SpriteFrame:create('atlas.png', {x = 1, y = 2, width = 3, height = 1})",
     "rect(f:getRect()) .. ' ' .. size(f:getOriginalSize()) .. ' ' .. tostring(f:isRotated())", "1,2,3,1 3x1 false"},
    {"FrameFromTextureClonesRotationAndSize",
     "f = cc.SpriteFrame:createWithTexture(tex, {x = 0, y = 0, width = 2, height = 2}, true, {x = 1, y = 1}, {width = "
     "3, height = 3})",
     "tostring(f:clone():isRotated()) .. ' ' .. size(f:clone():getOriginalSize())", "true 3x3"},
    // batch nodes: capacity default, atlas order, wrong argument types
    {"BatchNodeFromFile", "b = cc.SpriteBatchNode:create('atlas.png')", "b:getTexture():getPixelsWide()", "8"},
    {"BatchNodeCreateWithTableIsRefused", "",
     "select(2, pcall(cc.SpriteBatchNode.create, cc.SpriteBatchNode, 'atlas.png', {}))",
     "invalid arguments in function 'lua_engine_SpriteBatchNode_create'"},
    {"BatchChildrenTakeAtlasIndices",
     "b = cc.SpriteBatchNode:createWithTexture(tex); a = cc.Sprite:createWithTexture(tex); c = "
     "cc.Sprite:createWithTexture(tex); b:addChild(a); b:addChild(c)",
     "a:getAtlasIndex() .. c:getAtlasIndex() .. tostring(a:getBatchNode() == b)", "01true"},
    {"BatchChildRemovedLeavesTheBatch",
     "b = cc.SpriteBatchNode:createWithTexture(tex); a = cc.Sprite:createWithTexture(tex); c = "
     "cc.Sprite:createWithTexture(tex); b:addChild(a); b:addChild(c); b:removeChild(a)",
     "c:getAtlasIndex() .. tostring(a:getBatchNode())", "0nil"},
    {"BatchNodeAtlasIsNil", "b = cc.SpriteBatchNode:createWithTexture(tex)", "b:getTextureAtlas()", "nil"},
    // labels: defaults of the creators and the setters that pass the other half on
    {"SystemFontLabelDefaults", "l = cc.Label:createWithSystemFont('hi', 'Arial', 20)",
     "size(l:getDimensions()) .. ' ' .. l:getHorizontalAlignment() .. l:getVerticalAlignment() .. ' ' .. "
     "l:getSystemFontName()",
     "0x0 00 Arial"},
    {"SystemFontLabelWithFifthArgumentIsRefused", "",
     "select(2, pcall(cc.Label.createWithSystemFont, cc.Label, 'hi', 'Arial', 20, 5))",
     "invalid arguments in function 'lua_engine_Label_createWithSystemFont'"},
    {"BMFontLabelGivenSixIsACountError", "",
     "select(2, pcall(cc.Label.createWithBMFont, cc.Label, 'a', 'b', 0, 0, {x = 0, y = 0}, 6))",
     "cc.Label:createWithBMFont has wrong number of arguments: 6, was expecting 2\n "},
    {"SetWidthKeepsHeight", "l = cc.Label:create(); l:setDimensions(30, 40); l:setWidth(10)", "size(l:getDimensions())",
     "10x40"},
    {"SetHeightKeepsWidth", "l = cc.Label:create(); l:setDimensions(30, 40); l:setHeight(5)", "size(l:getDimensions())",
     "30x5"},
    {"SetHorizontalAlignmentKeepsVertical", "l = cc.Label:create(); l:setAlignment(2, 1); l:setHorizontalAlignment(1)",
     "l:getHorizontalAlignment() .. l:getVerticalAlignment() .. l:getTextAlignment()", "111"},
    {"SetAlignmentOneArgumentKeepsVertical", "l = cc.Label:create(); l:setAlignment(2, 1); l:setAlignment(0)",
     "l:getHorizontalAlignment() .. l:getVerticalAlignment()", "01"},
    {"LabelWrapsToWidth", "l = cc.Label:createWithSystemFont('one two three', 'Arial', 10); l:setWidth(30)",
     "l:getStringNumLines()", "3"},
    {"LabelLengthCountsCharacters", "l = cc.Label:createWithSystemFont('h\\195\\169llo', 'Arial', 10)",
     "l:getStringLength()", "5"},
    {"CharMapLabelFromPlist", "l = cc.Label:createWithCharMap('charmap.plist'); l:setString('0123')",
     "size(l:getContentSize())", "8x4"},
    {"CharMapLabelFromImage", "l = cc.Label:createWithCharMap('atlas.png', 2, 4, 48); l:setString('01')",
     "size(l:getContentSize()) .. ' ' .. l:getLineHeight()", "4x4 4"},
    {"CharMapLabelFromTextureIsACountError", "",
     "select(2, pcall(cc.Label.createWithCharMap, cc.Label, tex, 'x', 4, 48))",
     "cc.Label:createWithCharMap has wrong number of arguments: 4, was expecting 1"},
    {"CharMapLabelFromMissingImageIsNil", "", "cc.Label:createWithCharMap('missing.png', 2, 4, 48)", "nil"},
    // labels stand by their middle from every creator; an atlas node by its bottom left
    {"LabelsStartAnchoredAtTheirMiddle",
     "function anchors(...) local out = {} for i, l in ipairs({...}) do local a = l:getAnchorPoint() "
     "out[i] = a.x .. ',' .. a.y end return table.concat(out, ' ') end",
     "anchors(cc.Label:create(), cc.Label:createWithSystemFont('hi', 'Arial', 20), "
     "cc.Label:createWithCharMap('charmap.plist'), "
     "cc.Label:createWithCharMap('atlas.png', 2, 4, 48), cc.Label:createWithCharMap(tex, 2, 4, 48))",
     "0.5,0.5 0.5,0.5 0.5,0.5 0.5,0.5 0.5,0.5"},
    {"AtlasLabelStartsAnchoredAtItsCorner", "a = cc.LabelAtlas:_create('123', 'atlas.png', 2, 4, 48)",
     "a:getAnchorPoint().x .. ',' .. a:getAnchorPoint().y", "0,0"},
    // atlas labels: _create makes the label, create reaches AtlasNode's
    {"AtlasLabelFromImage", "a = cc.LabelAtlas:_create('123', 'atlas.png', 2, 4, 48)",
     "a:getString() .. ' ' .. size(a:getContentSize()) .. ' ' .. a:getQuadsToDraw()", "123 6x4 3"},
    {"AtlasLabelFromPlist", "a = cc.LabelAtlas:_create('42', 'charmap.plist')",
     "tolua.type(a) .. ' ' .. size(a:getContentSize())", "cc.LabelAtlas 4x4"},
    {"AtlasLabelWithoutArguments", "", "tolua.type(cc.LabelAtlas:_create())", "cc.LabelAtlas"},
    {"AtlasLabelGivenThreeIsACountError", "", "select(2, pcall(cc.LabelAtlas._create, cc.LabelAtlas, 'a', 'b', 3))",
     "cc.LabelAtlas:create has wrong number of arguments: 3, was expecting 2"},
    {"AtlasLabelCreateMakesAtlasNode", "", "tolua.type(cc.LabelAtlas:create('atlas.png', 2, 4, 1))", "cc.AtlasNode"},
    // textures
    {"TextureConstructor", "", "tolua.type(cc.Texture2D:new())", "cc.Texture2D"},
    {"TextureConstructorGivenOneIsACountError", "", "select(2, pcall(cc.Texture2D.new, cc.Texture2D, 1))",
     "cc.Texture2D:Texture2D has wrong number of arguments: 1, was expecting 0 \n"},
    // DejaVu Sans at 10 pixels: a, b and c advance 1255, 1300 and 1126 of 2048 units (18 pixels
    // together); a line is 1.164 em, rounded up to 12.
    {"TextureFromStringMeasuresGlyphs", "t = cc.Texture2D:new(); ok = t:initWithString('abc', 'Arial', 10)",
     "tostring(ok) .. ' ' .. t:getPixelsWide() .. 'x' .. t:getPixelsHigh()", "true 18x12"},
    {"TextureFromStringWithDimensions",
     "t = cc.Texture2D:new(); t:initWithString('abc', {fontName = 'Arial', fontSize = 10, fontDimensions = {width = 7, "
     "height = 3}})",
     "t:getPixelsWide() .. 'x' .. t:getPixelsHigh()", "7x3"},
    {"TextureFromStringWithoutFontIsACountError", "",
     "select(2, pcall(cc.Texture2D.initWithString, cc.Texture2D:new(), 'abc'))",
     "cc.Texture2D:initWithString has wrong number of arguments: 1, was expecting 3 \n"},
    {"BitsPerPixelGivenStringIsACountError", "", "select(2, pcall(cc.Texture2D.getBitsPerPixelForFormat, tex, 'x'))",
     "cc.Texture2D:getBitsPerPixelForFormat has wrong number of arguments: 1, was expecting 0 \n"},
    {"BitsPerPixelAndFormatName", "",
     "tex:getBitsPerPixelForFormat() .. ' ' .. tex:getBitsPerPixelForFormat(3) .. ' ' .. tex:getStringForFormat()",
     "32 24 RGBA8888"},
    {"DefaultPixelFormatReturnsClass", "", "cc.Texture2D:setDefaultAlphaPixelFormat(0) == cc.Texture2D", "true"},
    {"TextureFromImage", "i = cc.Image:new(); i:initWithImageFile('atlas.png'); t = cc.Texture2D:new()",
     "tostring(t:initWithImage(i)) .. ' ' .. size(t:getContentSize()) .. ' ' .. "
     "tostring(cc.Texture2D:new():initWithImage(nil))",
     "true 8x4 false"},
    // the texture cache: keyed by full path, an image under its own key
    {"CacheKeysByPath", "", "tex == cc.Director:getInstance():getTextureCache():getTextureForKey('atlas.png')", "true"},
    {"CacheKeepsImageUnderItsKey",
     "tc = cc.Director:getInstance():getTextureCache(); i = cc.Image:new(); i:initWithImageFile('atlas.png'); t = "
     "tc:addImage(i, 'mine')",
     "tostring(tc:getTextureForKey('mine') == t) .. tostring(t ~= tex)", "truetrue"},
    {"CacheRemovesByKey", "tc = cc.Director:getInstance():getTextureCache(); tc:removeTextureForKey('atlas.png')",
     "tc:getTextureForKey('atlas.png')", "nil"},
    {"CacheMissingFileIsNil", "", "cc.Director:getInstance():getTextureCache():addImage('missing.png')", "nil"},
    {"TextureCacheConstructor", "", "tolua.type(cc.TextureCache:new())", "cc.TextureCache"},
    // progress timers, streaks, atlas nodes
    {"ProgressTimerClampsAndTakesNilAsFalse",
     "p = cc.ProgressTimer:create(cc.Sprite:create('atlas.png')); p:setPercentage(150); p:setReverseDirection(true); "
     "p:setReverseDirection(nil)",
     "p:getPercentage() .. ' ' .. tostring(p:isReverseDirection()) .. ' ' .. size(p:getContentSize())",
     "100 false 8x4"},
    {"ProgressTimerReverseGivenNumberIsACountError", "",
     "select(2, pcall(cc.ProgressTimer.setReverseDirection, cc.ProgressTimer:create(cc.Sprite:create()), 1))",
     "cc.ProgressTimer:setReverseProgress has wrong number of arguments: 1, was expecting 1 \n"},
    {"MotionStreakWithTexture", "m = cc.MotionStreak:create(1, 2, 3, {r = 1, g = 2, b = 3}, tex)",
     "tolua.type(m) .. tostring(m:getTexture() == tex)", "cc.MotionStreaktrue"},
    {"MotionStreakWithFileName", "m = cc.MotionStreak:create(1, 2, 3, {r = 1, g = 2, b = 3}, 'atlas.png')",
     "m:getTexture() == tex", "true"},
    {"MotionStreakWithNilTextureIsNil", "", "cc.MotionStreak:create(1, 2, 3, {r = 1, g = 2, b = 3}, nil)", "nil"},
    {"AtlasNodeWithoutAtlas", "a = cc.AtlasNode:create('atlas.png', 2, 2, 10)",
     "tolua.type(a) .. ' ' .. tostring(a:getTextureAtlas())", "cc.AtlasNode nil"},
};

// WithParamInterface only adds GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one SpritesFixture already inherits, which makes the class ambiguous.
class SpriteResults : public SpritesFixture, public ::testing::WithParamInterface<ResultCase> {};

// Each row is a test of its own with a fresh fixture, so a row may remove frames or textures, as
// RemovedFrameIsGone and CacheRemovesByKey do, without changing what other rows find.
TEST_P(SpriteResults, ScriptSeesTheResult) {
    // Defines cache, tex, rect and size, which the rows use freely. ASSERT stops the row here if
    // the plist or image cannot be loaded, instead of letting it fail later on a missing global.
    ASSERT_EQ(run(kSetUp), "");
    ASSERT_EQ(run(GetParam().code), "") << GetParam().code;
    // Prints the code and the expression on failure, because the compared text alone, such as "01"
    // or "nil", does not tell which call went wrong.
    EXPECT_EQ(eval(GetParam().expression), GetParam().expected) << GetParam().code << " ; " << GetParam().expression;
}

// The lambda replaces googletest's default numbering with the row's name, so one row can be picked
// by a filter such as Bindings/SpriteResults.ScriptSeesTheResult/SpriteFromFile, and inserting a
// row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Bindings, SpriteResults, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The script leaves out the optional arguments, and the values are then read from the C++ label,
// so the test sees what arrived in the engine and not what a script getter reports.
TEST_F(SpritesFixture, LabelEffectDefaultsReachTheEngine) {
    auto* label = engine::Label::create();
    // The class name decides which methods the script finds on l, so it has to match the bound
    // name of the object's real type.
    setGlobal("l", label, "cc.Label");
    ASSERT_EQ(run("l:enableShadow(); l:enableOutline({r = 1, g = 2, b = 3, a = 4})"), "");
    EXPECT_TRUE(label->isShadowEnabled());
    // Read after enableOutline has run as well, so this also shows that the outline's colour did
    // not replace the shadow's.
    EXPECT_EQ(label->getShadowColor(), engine::Color4B::BLACK);
    EXPECT_EQ(label->getShadowOffset().width, 2.0f);
    EXPECT_EQ(label->getShadowOffset().height, -2.0f);
    EXPECT_EQ(label->getShadowBlurRadius(), 0);
    // The script gave a colour but no size, and -1 is the value the engine label holds in that
    // case.
    EXPECT_EQ(label->getOutlineSize(), -1);
    // Four different channel values are used so that two swapped fields in the table conversion
    // would show up; equal values would hide it.
    EXPECT_EQ(label->getEffectColor(), engine::Color4B(1, 2, 3, 4));
    // An empty Lua stack means that setGlobal and run removed all they pushed. A helper or binding
    // that left a value behind would be caught here.
    EXPECT_EQ(lua_gettop(L), 0);
}

// Only text, font name and size are passed, so the alignments read back are the defaults for the
// short form: centred horizontally, but at the top vertically.
TEST_F(SpritesFixture, TextureFromStringTakesTheDefaultAlignments) {
    auto* texture = new engine::Texture2D();
    // The object made with new starts with one reference, and autorelease hands that reference to
    // the release pool, so the test must not delete or release the texture itself.
    texture->autorelease();
    setGlobal("t", texture, "cc.Texture2D");
    ASSERT_EQ(run("t:initWithString('x', 'Arial', 12)"), "");
    EXPECT_EQ(texture->getTextHAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(texture->getTextVAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(lua_gettop(L), 0);
}

// One drawing call and the record it should leave in the node. The calls use the script globals p,
// q and c, which have to be set before a row runs.
struct DrawCase {
    const char* call;
    engine::DrawNode::Primitive::Kind kind;
    // Stays 1 for forms that take no scale. In the drawCircle form with 2, 3 before the colour,
    // the first of the two numbers is the x scale, so 2 is expected.
    float scaleX;
    // Counts recorded points, which need not equal the points passed: drawRect(p, q, c) gets two
    // corners and records 4. Plain numbers are not counted, so drawQuadBezier(p, q, p, 8, c) gives
    // 3.
    std::size_t points;
};

// Walks the overloads that record a primitive, then tries argument lists that fit no overload, and
// last checks clear and onDraw on a node of its own.
TEST_F(SpritesFixture, DrawNodeFormsRecordTheirPrimitive) {
    using Kind = engine::DrawNode::Primitive::Kind;
    // Both forms of drawCircle, drawSolidCircle and drawRect are listed, so that picking the wrong
    // overload shows up as a different scale or point count, or as an error from run.
    const DrawCase cases[] = {
        {"d:drawCircle(p, 5, 0, 10, false, c)", Kind::Circle, 1.0f, 1},
        {"d:drawCircle(p, 5, 0, 10, true, 2, 3, c)", Kind::Circle, 2.0f, 1},
        {"d:drawSolidCircle(p, 5, 0, 10, c)", Kind::SolidCircle, 1.0f, 1},
        {"d:drawSolidCircle(p, 5, 0, 10, 4, 4, c)", Kind::SolidCircle, 4.0f, 1},
        {"d:drawRect(p, q, c)", Kind::Rect, 1.0f, 4},
        {"d:drawRect(p, q, p, q, c)", Kind::Rect, 1.0f, 4},
        {"d:drawQuadBezier(p, q, p, 8, c)", Kind::QuadBezier, 1.0f, 3},
        {"d:drawCubicBezier(p, q, p, q, 8, c)", Kind::CubicBezier, 1.0f, 4},
        {"d:drawSegment(p, q, 2, c)", Kind::Segment, 1.0f, 2},
        {"d:drawTriangle(p, q, p, c)", Kind::Triangle, 1.0f, 3},
        {"d:drawDot(p, 3, c)", Kind::Dot, 1.0f, 1},
        {"d:drawPoint(p, 3, c)", Kind::Point, 1.0f, 1},
        {"d:drawLine(p, q, c)", Kind::Line, 1.0f, 2},
        {"d:drawSolidRect(p, q, c)", Kind::SolidRect, 1.0f, 4},
    };
    // Set once and kept for the whole test, since the globals survive from one run to the next.
    // Only d is replaced along the way.
    ASSERT_EQ(run("p = {x = 1, y = 2}; q = {x = 3, y = 4}; c = {r = 1, g = 0, b = 0, a = 1}"), "");
    // In C++ c is the current row, while inside the script strings c is the colour table; the two
    // are unrelated.
    for (const auto& c : cases) {
        // A new node per row keeps the record to one entry. With a shared node the primitives
        // would pile up, and index 0 would go on showing the first row's circle.
        auto* node = engine::DrawNode::create();
        setGlobal("d", node, "cc.DrawNode");
        ASSERT_EQ(run(c.call), "") << c.call;
        // Has to be an ASSERT, because the next line indexes element 0, which is undefined
        // behaviour on an empty vector.
        ASSERT_EQ(node->getPrimitives().size(), 1u) << c.call;
        const auto& primitive = node->getPrimitives()[0];
        EXPECT_EQ(primitive.kind, c.kind) << c.call;
        EXPECT_EQ(primitive.scaleX, c.scaleX) << c.call;
        EXPECT_EQ(primitive.points.size(), c.points) << c.call;
        // Of the three tables passed in, only c has an r field, and it is 1, so this shows that
        // the colour was taken from the right argument position.
        EXPECT_EQ(primitive.color.r, 1.0f) << c.call;
    }
    // Seven arguments lie between the two accepted forms, which take 6 and 8. The call goes to the
    // last node of the loop, which d still names. Only the end of the text is matched, so anything
    // placed before the message does not matter.
    EXPECT_THAT(run("d:drawCircle(p, 5, 0, 10, false, 2, c)"),
                ::testing::EndsWith("cc.DrawNode:drawCircle has wrong number of arguments: 7, was expecting 8 \n"));
    // Four arguments again fall between the accepted forms, here 3 for two corners and 5 for four
    // corners, each count including the colour.
    EXPECT_THAT(run("d:drawRect(p, q, p, c)"),
                ::testing::EndsWith("cc.DrawNode:drawRect has wrong number of arguments: 4, was expecting 3 \n"));
    // The matrix table has 15 numbers, one short of the 16 a 4 x 4 matrix needs, so the conversion
    // is refused instead of filling in the last element.
    EXPECT_THAT(run("d:onDraw({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0}, 0)"),
                ::testing::EndsWith("invalid arguments in function 'lua_engine_DrawNode_onDraw'"));
    // A node that has not been drawn yet, so the pass count checked below can only come from the
    // one onDraw call that follows.
    auto* node = engine::DrawNode::create();
    setGlobal("d", node, "cc.DrawNode");
    // The dot is recorded and then cleared before drawing, so onDraw runs with nothing to draw and
    // must still count a pass and keep the transform.
    EXPECT_EQ(run("d:drawDot(p, 1, c); d:clear(); d:onDraw({1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,0,1}, 0)"), "");
    EXPECT_TRUE(node->getPrimitives().empty());
    EXPECT_EQ(node->getDrawPassCount(), 1u);
    // The thirteenth number of the Lua table lands at index 12, since Lua counts from 1 and the
    // C++ array from 0. In {..., 5,6,0,1} that number is 5, the x translation.
    EXPECT_EQ(node->getLastDrawTransform().m[12], 5.0f);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Draws nothing but the clear colour, so the expected value of every pixel is known, then checks
// both what the script is told and what the files really contain.
TEST_F(SpritesFixture, RenderTextureSavesAPngThatLoadsBack) {
    // The order matters: the clear happens between beginWithClear and endToLua, and saving follows
    // once rendering has ended. The second argument of saveToFile chooses the form by its type, a
    // number for a format and a boolean for the alpha flag. The bare file names land in the
    // writable path, which the fixture has pointed at tempDir.
    ASSERT_EQ(run("rt = cc.RenderTexture:create(6, 3)\n"
                  "rt:beginWithClear(1, 0, 0, 1)\n"
                  "rt:endToLua()\n"
                  "saved = rt:saveToFile('shot.png', 1)\n"       // format form: PNG, RGBA
                  "rgb = rt:saveToFile('shot_rgb.png', false)\n" // no format: the flag is RGBA
                  "jpg = rt:saveToFile('shot.jpg', 0)\n"
                  "img = rt:newImage()\n"),
              "");
    EXPECT_EQ(eval("tostring(saved) .. tostring(rgb) .. tostring(jpg)"), "truetruetrue");
    // newImage reads the same render target without going through a file, and it keeps the 6 x 3
    // size and the alpha channel.
    EXPECT_EQ(eval("img:getWidth() .. 'x' .. img:getHeight() .. ' ' .. tostring(img:hasAlpha())"), "6x3 true");

    engine::Image loaded;
    // Loads by full path, because the search paths contain only the data folder and not the
    // writable one. tempDir already ends in a slash.
    ASSERT_TRUE(loaded.initWithImageFile(tempDir + "shot.png"));
    EXPECT_EQ(loaded.getWidth(), 6);
    EXPECT_EQ(loaded.getHeight(), 3);
    EXPECT_TRUE(loaded.hasAlpha());
    // The first pixel's bytes are red, green, blue and alpha, so clearing with 1, 0, 0, 1 gives
    // 255 at index 0, 0 at index 1 and 255 at index 3.
    EXPECT_EQ(loaded.getData()[0], 255);
    EXPECT_EQ(loaded.getData()[1], 0);
    EXPECT_EQ(loaded.getData()[3], 255);

    engine::Image rgb;
    ASSERT_TRUE(rgb.initWithImageFile(tempDir + "shot_rgb.png"));
    // The script passed false as the flag, so the PNG was written without alpha, although the
    // render texture itself has it.
    EXPECT_FALSE(rgb.hasAlpha());
    // Format 0 is JPEG: written without alpha, read back by content.
    engine::Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageFile(tempDir + "shot.jpg"));
    EXPECT_EQ(jpeg.getFileType(), engine::Image::Format::JPG);
    EXPECT_FALSE(jpeg.hasAlpha());
    // JPEG is lossy, so pure red does not come back as exactly 255 and 0. The limits leave room
    // for that and still tell red from any other strong colour.
    EXPECT_GT(jpeg.getData()[0], 200);
    EXPECT_LT(jpeg.getData()[1], 50);

    // A function as third argument is accepted without an error, but it has not been called by the
    // time the script looks, which is why called is still nil.
    EXPECT_EQ(run("rt:saveToFile('cb.png', true, function() called = true end)"), "");
    EXPECT_EQ(eval("called"), "nil");
    EXPECT_THAT(
        run("rt:saveToFile()"),
        ::testing::EndsWith("cc.RenderTexture:saveToFile has wrong number of arguments: 0, was expecting 1 \n"));
    EXPECT_THAT(run("cc.RenderTexture:create(1)"),
                ::testing::EndsWith("cc.RenderTexture:create has wrong number of arguments: 1, was expecting 2"));
    // The runs that ended in an error count here too: their error messages must also have been
    // taken off the stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

// Copies atlas.png through a save and a load made entirely from Lua, so the path, the flag and the
// results all pass through the bindings.
TEST_F(SpritesFixture, ImageSavesAndLoadsPngFromScripts) {
    // The writable path ends in a slash, so the file name can be appended directly. back is loaded
    // from that full path and is therefore the written copy, not the file in the data folder.
    ASSERT_EQ(run("img = cc.Image:new()\n"
                  "ok = img:initWithImageFile('atlas.png')\n"
                  "out = cc.FileUtils:getInstance():getWritablePath() .. 'copy.png'\n"
                  "saved = img:saveToFile(out, false)\n"
                  "back = cc.Image:new(); back:initWithImageFile(out)\n"),
              "");
    EXPECT_EQ(eval("tostring(ok) .. tostring(saved)"), "truetrue");
    // The copy keeps its alpha and 32 bits per pixel even though false was passed to
    // img:saveToFile. The flag therefore works differently from the one on the render texture,
    // where false drops the alpha.
    EXPECT_EQ(eval("back:getWidth() .. 'x' .. back:getHeight() .. ' ' .. tostring(back:hasAlpha()) .. ' ' .. "
                   "back:getBitPerPixel()"),
              "8x4 true 32");
    // Both enums reach scripts as plain numbers, so renumbering them in the engine would change
    // what scripts see and break this check.
    EXPECT_EQ(eval("back:getFileType() .. ' ' .. back:getRenderFormat()"), "1 2");
    // The plist exists but holds no image. Loading it returns false and raises no Lua error, so a
    // script has to check the result.
    EXPECT_EQ(eval("cc.Image:new():initWithImageFile('atlas.plist')"), "false");
    // The flag may be left out; the form with only a path also saves and returns true.
    EXPECT_EQ(eval("img:saveToFile(cc.FileUtils:getInstance():getWritablePath() .. 'x.png')"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace bindings_test

namespace bindings_test {
namespace {

// The animation is built in C++ and then used by name from the script, which works because both
// sides reach the same cache instances.
TEST_F(SpritesFixture, DisplayFrameComesFromTheAnimationCache) {
    // Must come first: it loads atlas.plist into the shared SpriteFrameCache, from which the C++
    // lines below take red.png and blue.png.
    ASSERT_EQ(run(kSetUp), "");
    auto* frames = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> list;
    // The order fixes the indices used later: red.png is frame 0 and blue.png is frame 1.
    list.pushBack(frames->getSpriteFrameByName("red.png"));
    list.pushBack(frames->getSpriteFrameByName("blue.png"));
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::createWithSpriteFrames(list, 0.1f), "walk");
    // Frame indices count from 0 even when given from Lua, so 1 picks the second frame, blue.png.
    ASSERT_EQ(run("s = cc.Sprite:create(); s:setDisplayFrameWithAnimationName('walk', 1)"), "");
    EXPECT_EQ(eval("s:isFrameDisplayed(cache:getSpriteFrame('blue.png'))"), "true");
    // Index 5 is past the end of the two frames and 'run' names no animation. Neither call raises
    // an error and neither changes the sprite, so blue.png is still displayed afterwards.
    ASSERT_EQ(run("s:setDisplayFrameWithAnimationName('walk', 5); s:setDisplayFrameWithAnimationName('run', 0)"), "");
    EXPECT_EQ(eval("s:isFrameDisplayed(cache:getSpriteFrame('blue.png'))"), "true");
    // The fixture's TearDown does not name the AnimationCache, so the test takes out its own
    // entry, which would otherwise hold on to the two frames.
    engine::AnimationCache::getInstance()->removeAnimation("walk");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace bindings_test
