/*
 * Checks how font settings travel between Lua tables and the C++ structs FontDefinition and
 * TTFConfig, in both directions. The reading tests prefill the struct with values that differ from
 * the presets, so they can tell a field the reader resets from one it leaves alone. The pushing
 * tests inspect the Lua table and also read it back. The stack is kept level throughout: a read
 * leaves its table at index 1 for the test to pop, while inspectTop pops the value itself.
 */
#include <string>

#include "conversions_fixture.h"
#include "scripting/conversions/LuaBasicConversions.h"

using namespace conversions_test;
using namespace engine;

namespace {
class FontConversions : public ConversionsTest {
protected:
    // Takes a Lua table expression, reads it at index 1 and hands back the struct; a refused table
    // just records a failure, so later checks in the test still run.
    FontDefinition readFont(const char* table) {
        pushExpression(table);
        FontDefinition font;
        font._shadow._shadowEnabled = true; // presets must turn these off
        font._stroke._strokeEnabled = true;
        font._stroke._strokeSize = 9;
        font._fontAlpha = 77;
        font._dimensions = Size(11, 12);
        EXPECT_TRUE(luaval_to_fontdefinition(L, 1, &font)) << table;
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
        return font;
    }
};
} // namespace

TEST_F(FontConversions, EmptyTableGivesThePresets) {
    const FontDefinition font = readFont("{}");
    EXPECT_EQ(font._fontName, "Arial");
    EXPECT_EQ(font._fontSize, 32);
    EXPECT_EQ(static_cast<int>(font._alignment), 0);
    EXPECT_EQ(static_cast<int>(font._vertAlignment), 0);
    EXPECT_EQ(font._fontFillColor, Color3B::WHITE);
    EXPECT_FALSE(font._shadow._shadowEnabled);
    EXPECT_FALSE(font._stroke._strokeEnabled);
    // Fields the reader does not own stay as the caller set them.
    EXPECT_EQ(font._dimensions, Size(11, 12));
    EXPECT_EQ(font._fontAlpha, 77);
    EXPECT_EQ(font._stroke._strokeSize, 9);
}

TEST_F(FontConversions, ShadowAndStrokeRules) {
    FontDefinition font = readFont("{shadowEnabled = true}");
    EXPECT_TRUE(font._shadow._shadowEnabled);
    EXPECT_EQ(font._shadow._shadowOffset, Size(5, 5));
    EXPECT_EQ(font._shadow._shadowBlur, 1);
    EXPECT_EQ(font._shadow._shadowOpacity, 1);

    // A false shadowEnabled still lets the other shadow keys be read: the blur arrives while the
    // shadow stays off.
    font = readFont("{shadowEnabled = false, shadowBlur = 3}");
    EXPECT_FALSE(font._shadow._shadowEnabled);
    EXPECT_EQ(font._shadow._shadowBlur, 3);

    font = readFont("{shadowEnabled = true, shadowOffset = {width = 2, height = -2}, shadowOpacity = 0.5}");
    EXPECT_EQ(font._shadow._shadowOffset, Size(2, -2));
    // A missing key falls back by itself: the blur gets its preset 1 while offset and opacity come
    // from the table.
    EXPECT_EQ(font._shadow._shadowBlur, 1);
    EXPECT_EQ(font._shadow._shadowOpacity, 0.5f);

    font = readFont("{shadowEnabled = 1}"); // not a boolean: stays off
    EXPECT_FALSE(font._shadow._shadowEnabled);

    font = readFont("{strokeSize = 4}"); // no strokeEnabled: untouched
    EXPECT_FALSE(font._stroke._strokeEnabled);
    EXPECT_EQ(font._stroke._strokeSize, 9);

    font = readFont("{strokeEnabled = true}");
    EXPECT_TRUE(font._stroke._strokeEnabled);
    EXPECT_EQ(font._stroke._strokeSize, 1);
    EXPECT_EQ(font._stroke._strokeColor, Color3B::BLUE);

    font = readFont("{strokeEnabled = true, strokeColor = {r = 1, g = 2, b = 3}, strokeSize = 2.5}");
    EXPECT_EQ(font._stroke._strokeColor, Color3B(1, 2, 3));
    EXPECT_EQ(font._stroke._strokeSize, 2.5f);
}

TEST_F(FontConversions, NamesSizesAndColours) {
    FontDefinition font =
        readFont("{fontName = 'Marker Felt', fontSize = 18.9, fontAlignmentH = 2, fontAlignmentV = 1,"
                 " fontFillColor = {r = 10, g = 20, b = 30}, fontDimensions = {width = 100, height = 50}}");
    EXPECT_EQ(font._fontName, "Marker Felt");
    // 18.9 loses its fraction instead of being rounded to 19.
    EXPECT_EQ(font._fontSize, 18);
    EXPECT_EQ(font._alignment, TextHAlignment::RIGHT);
    EXPECT_EQ(font._vertAlignment, TextVAlignment::CENTER);
    EXPECT_EQ(font._fontFillColor, Color3B(10, 20, 30));
    EXPECT_EQ(font._dimensions, Size(100, 50));

    // A name of the wrong type becomes empty, not the preset Arial, while a bad colour falls back
    // to white.
    font = readFont("{fontName = {}, fontFillColor = 5}");
    EXPECT_EQ(font._fontName, "");
    EXPECT_EQ(font._fontFillColor, Color3B::WHITE);
    // Lua turns numbers into strings on request, so 12 is taken as a name.
    font = readFont("{fontName = 12}");
    EXPECT_EQ(font._fontName, "12");

    pushExpression("'not a table'");
    FontDefinition untouched;
    untouched._fontName = "keep";
    // A value that is not a table is refused without even the preset name being written.
    EXPECT_FALSE(luaval_to_fontdefinition(L, 1, &untouched));
    EXPECT_EQ(untouched._fontName, "keep");
    lua_pop(L, 1);
}

TEST_F(FontConversions, FontDefinitionPusherWritesEveryKey) {
    FontDefinition font;
    font._fontName = "Arial";
    font._fontSize = 20;
    font._shadow._shadowEnabled = true;
    font._shadow._shadowOffset = Size(3, 4);
    font._stroke._strokeEnabled = false;
    font._stroke._strokeColor = Color3B(1, 2, 3);
    fontdefinition_to_luaval(L, font);
    // table.concat refuses booleans, hence the tostring calls. Fields not set above show the
    // struct's own defaults, such as alignment 1 and fill red 255; the reader's preset alignment
    // is 0 instead.
    EXPECT_EQ(
        inspectTop("table.concat({v.fontName, v.fontSize, v.fontAlignmentH, v.fontAlignmentV,"
                   " v.fontFillColor.r, v.fontDimensions.width, tostring(v.shadowEnabled), v.shadowOffset.height,"
                   " v.shadowBlur, v.shadowOpacity, tostring(v.strokeEnabled), v.strokeColor.b, v.strokeSize}, ',')"),
        "Arial,20,1,0,255,0,true,4,0,0,false,3,0");

    // What the pusher writes, the reader takes back.
    fontdefinition_to_luaval(L, font);
    FontDefinition back;
    ASSERT_TRUE(luaval_to_fontdefinition(L, 1, &back));
    lua_pop(L, 1);
    EXPECT_EQ(back._fontName, "Arial");
    EXPECT_EQ(back._fontSize, 20);
    EXPECT_TRUE(back._shadow._shadowEnabled);
    EXPECT_EQ(back._shadow._shadowOffset, Size(3, 4));
    EXPECT_FALSE(back._stroke._strokeEnabled);
}

TEST_F(FontConversions, TtfConfig) {
    pushExpression("{}");
    // Each field starts away from its preset, so the empty table has to overwrite them all.
    TTFConfig config("old.ttf", 40, GlyphCollection::ASCII, "xyz", true, 3);
    ASSERT_TRUE(luaval_to_ttfconfig(L, 1, &config));
    lua_pop(L, 1);
    EXPECT_EQ(config.fontFilePath, "");
    EXPECT_EQ(config.fontSize, 0);
    EXPECT_EQ(config.glyphs, GlyphCollection::NEHE);
    EXPECT_EQ(config.customGlyphs, "");
    EXPECT_FALSE(config.distanceFieldEnabled);
    EXPECT_EQ(config.outlineSize, 0);

    // The glyph text is a copy: it outlives the script string.
    pushExpression("{fontFilePath = 'a.ttf', fontSize = '24', glyphs = 3, customGlyphs = 'abc' .. 'def',"
                   " distanceFieldEnabled = 1, outlineSize = 2.7}");
    ASSERT_TRUE(luaval_to_ttfconfig(L, 1, &config));
    lua_pop(L, 1);
    // With its table popped, the script string can be freed by this full collection, so a stored
    // pointer would be left dangling.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(config.fontFilePath, "a.ttf");
    // Numbers are converted on the way in: the string '24' gives 24, and 2.7 is cut to 2.
    EXPECT_EQ(config.fontSize, 24);
    EXPECT_EQ(config.glyphs, GlyphCollection::CUSTOM);
    EXPECT_EQ(config.customGlyphs, "abcdef");
    EXPECT_FALSE(config.distanceFieldEnabled); // booleans only
    EXPECT_EQ(config.outlineSize, 2);

    ttfconfig_to_luaval(L, config);
    TTFConfig back;
    ASSERT_TRUE(luaval_to_ttfconfig(L, 1, &back));
    // Pops the table, which is why the struct is read back first.
    EXPECT_EQ(inspectTop("v.customGlyphs..','..tostring(v.distanceFieldEnabled)..','..v.glyphs"), "abcdef,false,3");
    EXPECT_EQ(back.fontFilePath, config.fontFilePath);
    EXPECT_EQ(back.customGlyphs, config.customGlyphs);
    EXPECT_EQ(back.outlineSize, config.outlineSize);

    ttfconfig_to_luaval(L, TTFConfig("f.ttf", 12, GlyphCollection::DYNAMIC, nullptr));
    // A null glyph text reaches Lua as an empty string, so scripts need no nil check.
    EXPECT_EQ(inspectTop("type(v.customGlyphs)..':'..v.customGlyphs"), "string:");

    lua_pushnumber(L, 1);
    EXPECT_FALSE(luaval_to_ttfconfig(L, 1, &back));
    lua_pop(L, 1);
}
