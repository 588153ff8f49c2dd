// Colours and blend functions.
#include "scripting/conversions/LuaBasicConversions.h"

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

namespace {
// A colour component: 32-bit truncation, then the low 8 bits (256 reads 0, -1 reads 255).
uint8_t byteField(lua_State* L, int table, const char* key) {
    // Wraps instead of clamping: 300.7 truncates to 300 and leaves 44 after the mask, so a value
    // above 255 does not saturate.
    return static_cast<uint8_t>(static_cast<unsigned int>(toInt32(numberField(L, table, key))) & 0xFFu);
}

// Reads {r, g, b, a} in that order, each field through read.
template <class Color, class ReadField>
bool readRgba(lua_State* L, int lo, Color* outValue, ReadField read) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    // Fixed before the reads because each one pushes: with three slots in use, -1 becomes 3 and
    // keeps naming the table.
    lo = absoluteIndex(L, lo);
    // Separate statements fix the reading order, which constructor arguments would not, and the
    // output is assigned only once all four are held.
    const auto r = read(L, lo, "r");
    const auto g = read(L, lo, "g");
    const auto b = read(L, lo, "b");
    const auto a = read(L, lo, "a");
    *outValue = Color(r, g, b, a);
    return true;
}

// Pushes {r, g, b, a} for both colour types that carry alpha.
template <class Color>
void pushRgba(lua_State* L, const Color& color) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    // Components go out in the type's own scale: a byte of 255 is pushed as 255, not as 1.0.
    setNumberField(L, "r", color.r);
    setNumberField(L, "g", color.g);
    setNumberField(L, "b", color.b);
    setNumberField(L, "a", color.a);
}
} // namespace

bool luaval_to_color3b(lua_State* L, int lo, engine::Color3B* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    const uint8_t r = byteField(L, lo, "r");
    const uint8_t g = byteField(L, lo, "g");
    const uint8_t b = byteField(L, lo, "b");
    *outValue = engine::Color3B(r, g, b);
    return true;
}

bool luaval_to_color4b(lua_State* L, int lo, engine::Color4B* outValue, const char*) {
    return readRgba(L, lo, outValue, byteField);
}

bool luaval_to_color4f(lua_State* L, int lo, engine::Color4F* outValue, const char*) {
    return readRgba(L, lo, outValue, [](lua_State* state, int table, const char* key) {
        // No clamping or scaling, so 255 stays 255.0. A missing "a" reads 0, which is fully
        // transparent and not opaque.
        return static_cast<float>(numberField(state, table, key));
    });
}

bool luaval_to_blendfunc(lua_State* L, int lo, engine::BlendFunc* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    // Kept at full 32-bit width, unlike a colour component: 770 stays 770, where a byte mask would
    // leave 2.
    const unsigned int src = toUint32(numberField(L, lo, "src"));
    const unsigned int dst = toUint32(numberField(L, lo, "dst"));
    outValue->src = src;
    outValue->dst = dst;
    return true;
}

void color3b_to_luaval(lua_State* L, const engine::Color3B& color) {
    if (!L)
        return;
    // There is no "a" field, so a table made here and read back by luaval_to_color4b gets an alpha
    // of 0.
    lua_createtable(L, 0, 0);
    setNumberField(L, "r", color.r);
    setNumberField(L, "g", color.g);
    setNumberField(L, "b", color.b);
}

void color4b_to_luaval(lua_State* L, const engine::Color4B& color) { pushRgba(L, color); }

void color4f_to_luaval(lua_State* L, const engine::Color4F& color) { pushRgba(L, color); }

void blendfunc_to_luaval(lua_State* L, const engine::BlendFunc& func) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "src", func.src);
    setNumberField(L, "dst", func.dst);
}
