// Font descriptions: TTF configurations and font definitions.
#include "scripting/conversions/LuaBasicConversions.h"

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

namespace {
// Nil, booleans and tables fail this test, which sends the callers to their fallback text.
bool isText(lua_State* L, int lo) { return lua_type(L, lo) == LUA_TSTRING || lua_type(L, lo) == LUA_TNUMBER; }

// The text of a string or number field (read from a copy: the table keeps its number).
std::string textOnTop(lua_State* L) {
    lua_pushvalue(L, -1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Built with the length, so embedded zero bytes survive, and before the pop, because the
    // collector may free the text once nothing refers to it.
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
}

int integerFieldOr(lua_State* L, int table, const char* key, int fallback) {
    pushField(L, table, key);
    // lua_isnumber also accepts numeric strings, so "12" reads 12. Anything else, nil included,
    // takes the fallback, while a real 0 is kept.
    const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

std::string textFieldOr(lua_State* L, int table, const char* key, const char* fallback) {
    pushField(L, table, key);
    // A value of the wrong type is treated like a missing one: a table or boolean also gives the
    // fallback.
    std::string value = isText(L, -1) ? textOnTop(L) : std::string(fallback);
    lua_pop(L, 1);
    return value;
}

// Lets a caller tell a missing field from a stored 0, which numberField alone reports alike.
bool fieldIsNil(lua_State* L, int table, const char* key) {
    pushField(L, table, key);
    const bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    return isNil;
}

// Runs a record reader on a field that is not nil.
template <class T, class Reader>
void readFieldWith(lua_State* L, int table, const char* key, T* out, Reader reader) {
    pushField(L, table, key);
    // The nil test matters for readers that accept nil: luaval_to_boolean would overwrite a
    // default with false. The reader's result is dropped, so a field it refuses leaves *out
    // holding the default set beforehand.
    if (!lua_isnil(L, -1))
        reader(L, lua_gettop(L), out, "");
    lua_pop(L, 1);
}
} // namespace

bool luaval_to_ttfconfig(lua_State* L, int lo, engine::TTFConfig* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    // Once the table test has passed nothing below can fail, so the fields are written straight
    // into the output. Each one is assigned, and no earlier value survives.
    outValue->fontFilePath = textFieldOr(L, lo, "fontFilePath", "");
    outValue->fontSize = integerFieldOr(L, lo, "fontSize", 0);
    outValue->glyphs = static_cast<engine::GlyphCollection>(integerFieldOr(L, lo, "glyphs", 1));
    // Copied: the configuration must not point into a script string that may be collected.
    outValue->customGlyphs = textFieldOr(L, lo, "customGlyphs", "");
    // Only a real boolean true enables this. The type test is needed because Lua counts 0 and any
    // string as true.
    pushField(L, lo, "distanceFieldEnabled");
    outValue->distanceFieldEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1);
    lua_pop(L, 1);
    outValue->outlineSize = integerFieldOr(L, lo, "outlineSize", 0);
    return true;
}

bool luaval_to_fontdefinition(lua_State* L, int lo, engine::FontDefinition* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    engine::FontDefinition& font = *outValue;
    // Defaults go in first, since the later reads write only when a usable field exists. Members
    // without a default here, such as _dimensions, keep the caller's value when their field is
    // absent.
    font._shadow._shadowEnabled = false;
    font._stroke._strokeEnabled = false;
    font._fontFillColor = engine::Color3B::WHITE;

    pushField(L, lo, "fontName");
    // Three outcomes: text or a number is used as the name, a missing field gives "Arial", and any
    // other type gives an empty name.
    font._fontName = isText(L, -1) ? textOnTop(L) : std::string(lua_isnil(L, -1) ? "Arial" : "");
    lua_pop(L, 1);

    // The nil test keeps a missing size from reading 0. A fractional size is truncated, so 24.9
    // gives 24.
    font._fontSize = fieldIsNil(L, lo, "fontSize") ? 32 : toInt32(numberField(L, lo, "fontSize"));
    font._alignment = static_cast<engine::TextHAlignment>(toInt32(numberField(L, lo, "fontAlignmentH")));
    font._vertAlignment = static_cast<engine::TextVAlignment>(toInt32(numberField(L, lo, "fontAlignmentV")));
    // A missing colour, or one that is not a table, leaves the white set above.
    readFieldWith(L, lo, "fontFillColor", &font._fontFillColor, luaval_to_color3b);
    readFieldWith(L, lo, "fontDimensions", &font._dimensions, luaval_to_size);

    // Without "shadowEnabled" the whole group is ignored, even if "shadowOffset" or "shadowBlur"
    // is present. With an explicit false the details are still read, but get no defaults.
    if (!fieldIsNil(L, lo, "shadowEnabled")) {
        readFieldWith(L, lo, "shadowEnabled", &font._shadow._shadowEnabled, luaval_to_boolean);
        // These defaults must precede the reads below so that script values win: {shadowEnabled =
        // true, shadowBlur = 3} ends with offset 5 by 5, blur 3 and opacity 1.
        if (font._shadow._shadowEnabled) {
            font._shadow._shadowOffset = engine::Size(5, 5);
            font._shadow._shadowBlur = 1;
            font._shadow._shadowOpacity = 1;
        }
        readFieldWith(L, lo, "shadowOffset", &font._shadow._shadowOffset, luaval_to_size);
        if (!fieldIsNil(L, lo, "shadowBlur"))
            font._shadow._shadowBlur = static_cast<float>(numberField(L, lo, "shadowBlur"));
        if (!fieldIsNil(L, lo, "shadowOpacity"))
            font._shadow._shadowOpacity = static_cast<float>(numberField(L, lo, "shadowOpacity"));
    }

    if (!fieldIsNil(L, lo, "strokeEnabled")) {
        readFieldWith(L, lo, "strokeEnabled", &font._stroke._strokeEnabled, luaval_to_boolean);
        // Stricter than the shadow: the stroke's colour and size are read only when it is enabled,
        // and otherwise keep what the caller had.
        if (font._stroke._strokeEnabled) {
            font._stroke._strokeSize = 1;
            font._stroke._strokeColor = engine::Color3B::BLUE;
            readFieldWith(L, lo, "strokeColor", &font._stroke._strokeColor, luaval_to_color3b);
            if (!fieldIsNil(L, lo, "strokeSize"))
                font._stroke._strokeSize = static_cast<float>(numberField(L, lo, "strokeSize"));
        }
    }
    return true;
}

void ttfconfig_to_luaval(lua_State* L, const engine::TTFConfig& config) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setStringField(L, "fontFilePath", config.fontFilePath.c_str());
    setNumberField(L, "fontSize", config.fontSize);
    setNumberField(L, "glyphs", static_cast<int>(config.glyphs));
    // Pushed with its length and not as a C string, so glyph text holding a zero byte is not cut
    // short.
    lua_pushstring(L, "customGlyphs");
    lua_pushlstring(L, config.customGlyphs.data(), config.customGlyphs.size());
    lua_rawset(L, -3);
    setBooleanField(L, "distanceFieldEnabled", config.distanceFieldEnabled);
    setNumberField(L, "outlineSize", config.outlineSize);
}

void fontdefinition_to_luaval(lua_State* L, const engine::FontDefinition& font) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setStringField(L, "fontName", font._fontName.c_str());
    setNumberField(L, "fontSize", font._fontSize);
    setNumberField(L, "fontAlignmentH", static_cast<int>(font._alignment));
    setNumberField(L, "fontAlignmentV", static_cast<int>(font._vertAlignment));
    lua_pushstring(L, "fontFillColor");
    // The nested pusher must leave exactly one value. The key and that value then sit above the
    // table, which is why the raw set finds it at -3.
    color3b_to_luaval(L, font._fontFillColor);
    lua_rawset(L, -3);
    lua_pushstring(L, "fontDimensions");
    size_to_luaval(L, font._dimensions);
    lua_rawset(L, -3);
    // Shadow and stroke details go out even when disabled. Reading such a table back restores the
    // shadow's details but skips the stroke's.
    setBooleanField(L, "shadowEnabled", font._shadow._shadowEnabled);
    lua_pushstring(L, "shadowOffset");
    size_to_luaval(L, font._shadow._shadowOffset);
    lua_rawset(L, -3);
    setNumberField(L, "shadowBlur", font._shadow._shadowBlur);
    setNumberField(L, "shadowOpacity", font._shadow._shadowOpacity);
    setBooleanField(L, "strokeEnabled", font._stroke._strokeEnabled);
    lua_pushstring(L, "strokeColor");
    color3b_to_luaval(L, font._stroke._strokeColor);
    lua_rawset(L, -3);
    setNumberField(L, "strokeSize", font._stroke._strokeSize);
}
