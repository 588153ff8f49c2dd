// string.pack / string.unpack: every code in both byte orders, short data,
// bad codes and the length-field limits.
#include "extras/pack/PackModule.h"
#include "tests/support/lua_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses a bare state with only the standard libraries and this module, new for each test. Requiring
// 'pack' yields just `true`, because its functions are added to the `string` table instead of a
// module table.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, luaopen_pack);
        lua_setfield(L, -2, "pack");
        // Removes `package` and `preload`, so each test starts with the empty stack that TearDown
        // checks for.
        lua_pop(L, 2);
        // Bytes of a string as "1 2 3", for comparing packed output.
        ASSERT_EQ(run("assert(require 'pack' == true)"
                      " function bytes(s) return (s:gsub('.', function(c) return c:byte() .. ' ' end):sub(1, -2)) end"),
                  "");
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0);
        lua_close(L);
    }

    // Results joined by ","; "error: <message>" when the chunk fails.
    std::string run(const std::string& code) { return lua_test_support::runJoined(L, code, "=test"); }

    lua_State* L = nullptr;
};

// Values are kept as text because `run` returns text: `value` is pasted into a script, and
// `unpacked` is what Lua prints for the number or string read back.
struct RoundTrip {
    const char* code;
    const char* value;    // Lua expression packed
    const char* little;   // bytes under "<"
    const char* unpacked; // value read back
    const char* readAs;   // unpack code when it differs ("A" counts a length there)
};

// The string codes differ in how the end is marked: `z` adds a zero byte, `p`, `P` and `a` put a
// length of one, two or four bytes in front, and `A` adds nothing. 4000000000 does not fit a
// signed 32-bit integer, so it shows that `I` reads back unsigned.
const RoundTrip kRoundTrips[] = {
    {"c", "-2", "254", "-2", nullptr},
    {"b", "200", "200", "200", nullptr},
    {"h", "-2", "254 255", "-2", nullptr},
    {"H", "258", "2 1", "258", nullptr},
    {"i", "-2", "254 255 255 255", "-2", nullptr},
    {"I", "4000000000", "0 40 107 238", "4000000000", nullptr},
    {"l", "-70000", "144 238 254 255", "-70000", nullptr},
    {"L", "16909060", "4 3 2 1", "16909060", nullptr},
    {"f", "1.5", "0 0 192 63", "1.5", nullptr},
    {"d", "-2.5", "0 0 0 0 0 0 4 192", "-2.5", nullptr},
    {"n", "0.1", "154 153 153 153 153 153 185 63", "0.1", nullptr},
    {"z", "'ab'", "97 98 0", "ab", nullptr},
    {"p", "'ab'", "2 97 98", "ab", nullptr},
    {"P", "'ab'", "2 0 97 98", "ab", nullptr},
    {"a", "'ab'", "2 0 0 0 97 98", "ab", nullptr},
    {"A", "'ab'", "97 98", "ab", "A2"},
};

TEST_F(PackTest, EveryCodeRoundTripsInBothByteOrders) {
    for (const RoundTrip& c : kRoundTrips) {
        std::string code = c.code;
        // When packing, a count on `A` is a number of strings; when unpacking, it is a number of
        // bytes. Reading 'ab' back therefore needs "A2".
        std::string readCode = c.readAs ? c.readAs : c.code;
        std::string pack = "string.pack('<" + code + "', " + c.value + ")";
        EXPECT_EQ(run("return bytes(" + pack + ")"), c.little) << code;
        // A position of `#s + 1` shows that every byte was consumed.
        EXPECT_EQ(
            run("local s = " + pack + " local pos, v = string.unpack(s, '<" + readCode + "') return pos == #s + 1, v"),
            std::string("true,") + c.unpacked)
            << code;

        // Big-endian: numbers reverse as a whole, length fields too, string bytes never.
        std::string big = "string.pack('>" + code + "', " + c.value + ")";
        EXPECT_EQ(
            run("local s = " + big + " local pos, v = string.unpack(s, '>" + readCode + "') return pos == #s + 1, v"),
            std::string("true,") + c.unpacked)
            << code;
    }
    // A round trip would also pass if both directions ignored the order mark, so exact bytes are
    // checked here. 258 is 1 * 256 + 2, giving 1 2 big-endian and 2 1 little-endian.
    EXPECT_EQ(run("return bytes(string.pack('>H', 258)), bytes(string.pack('<H', 258)), bytes(string.pack('H', 258))"),
              "1 2,2 1,2 1");
    EXPECT_EQ(run("return bytes(string.pack('>P', 'ab')), bytes(string.pack('>a', 'ab')), bytes(string.pack('=i', 1))"),
              "0 2 97 98,0 0 0 2 97 98,1 0 0 0");
    EXPECT_EQ(run("local x = math.pi return string.pack('>d', x) == string.pack('<d', x):reverse()"), "true");
}

TEST_F(PackTest, CountsRepeatCodes) {
    EXPECT_EQ(run("return string.pack('A3', 'ab', 'c', 'de')"), "abcde");
    EXPECT_EQ(run("return string.unpack('abc', 'A3')"), "4,abc");
    EXPECT_EQ(run("return string.unpack('abc', 'A0')"), "1,");
    // Spaces and commas between codes are skipped. Three single bytes and two 2-byte numbers make
    // 7 bytes, so the next position is 8.
    EXPECT_EQ(run("return string.unpack(string.pack('b3 , <h2', 1, 2, 3, -4, 5), 'b3h2')"), "8,1,2,3,-4,5");
    // A count of zero writes nothing and takes no argument, and a count after an order mark has no
    // effect, so the 1 goes to `b`.
    EXPECT_EQ(run("return #string.pack('i0 >5 b', 1)"), "1");
    // Fractions are cut towards zero, so -2.9 packs as -2, not -3.
    EXPECT_EQ(
        run("return string.pack('i', 2.9) == string.pack('i', 2), string.pack('i', -2.9) == string.pack('i', -2)"),
        "true,true");
    EXPECT_EQ(run("return type(('x').pack), ('\\7'):unpack('b')"), "function,2,7");
}

TEST_F(PackTest, ShortDataStopsQuietly) {
    EXPECT_EQ(run("return string.unpack('ab', 'i')"), "1");
    // The `i` needs four bytes and one is left, so reading stops there. The last `b` is not tried,
    // although it would fit.
    EXPECT_EQ(run("return string.unpack('\\1\\2\\3', 'b b i b')"), "3,1,2");
    // The length byte promises 5 bytes but 2 follow, so the position goes back to before the
    // length.
    EXPECT_EQ(run("return string.unpack('\\5ab', 'p')"), "1");
    EXPECT_EQ(run("return string.unpack('\\255\\255\\255\\255ab', 'a')"), "1");
    // Without a closing zero byte, `z` takes the rest of the string, and the position stops just
    // past its end.
    EXPECT_EQ(run("return string.unpack('ab', 'z')"), "3,ab");
    EXPECT_EQ(run("return string.unpack('ab', 'zz')"), "3,ab");
    EXPECT_EQ(run("return string.unpack('\\1\\2\\3', 'b', 3)"), "4,3");
    EXPECT_EQ(run("return string.unpack('\\1\\2\\3', 'b', 4)"), "4");
    // Start positions below 1 are returned unchanged with no values; they do not count from the
    // end.
    EXPECT_EQ(run("return string.unpack('\\1\\2\\3', 'b', 0)"), "0");
    EXPECT_EQ(run("return string.unpack('\\1\\2\\3', 'b', -5)"), "-5");
    // A count too large for an integer must not wrap; reading ends when the data does.
    EXPECT_EQ(run("return string.unpack('\\1', 'b999999999999999999999')"), "2,1");
}

TEST_F(PackTest, BadCodesAndArguments) {
    EXPECT_EQ(run("local s = string.pack('q', 1) return s"), "error: test:1: bad argument #1 to 'pack' (bad code `q')");
    EXPECT_EQ(run("local p, v = string.unpack('abc', 'b?') return p"),
              "error: test:1: bad argument #1 to 'unpack' (bad code `?')");
    // With a count of zero, even an unknown code is accepted.
    EXPECT_EQ(run("local s = string.pack('q0') return #s"), "0");
    EXPECT_EQ(run("local s = string.pack('i', 'x') return s"),
              "error: test:1: bad argument #2 to 'pack' (number expected, got string)");
    // Arguments are numbered with the format string as the first, so the missing second integer is
    // argument 3.
    EXPECT_EQ(run("local s = string.pack('ii', 1) return s"),
              "error: test:1: bad argument #3 to 'pack' (number expected, got no value)");
    EXPECT_EQ(run("local s = string.pack('i99999999999999999999', 1) return s"),
              "error: test:1: bad argument #3 to 'pack' (number expected, got no value)");
    EXPECT_EQ(run("return string.pack('z', 12)"), "12");
}

// A string too long for its length field raises an error instead of storing a wrapped length. The
// limits themselves still pass: 255 bytes plus one length byte make 256, and 65535 plus two make
// 65537.
TEST_F(PackTest, StringsLongerThanTheirLengthFieldAreRefused) {
    EXPECT_EQ(run("local s = string.pack('p', ('x'):rep(256)) return s"),
              "error: test:1: bad argument #2 to 'pack' (string too long for the length field of code `p')");
    EXPECT_EQ(run("local s = string.pack('bP', 1, ('x'):rep(65536)) return s"),
              "error: test:1: bad argument #3 to 'pack' (string too long for the length field of code `P')");
    EXPECT_EQ(run("local s = string.pack('p', ('x'):rep(255)) return #s, s:byte(1)"), "256,255");
    EXPECT_EQ(run("local s = string.pack('>P', ('x'):rep(65535)) return #s, s:byte(1), s:byte(2)"), "65537,255,255");
}

TEST_F(PackTest, OutOfRangeNumbersKeepTheirLowBytes) {
    // 300 is 256 + 44, so 44 remains, and 65537 is 65536 + 1, so the low two bytes are 1 and 0.
    EXPECT_EQ(run("return bytes(string.pack('b', 300)), bytes(string.pack('b', -1)), bytes(string.pack('H', 65537))"),
              "44,255,1 0");
    // Converting NaN or a huge double straight to an integer is undefined in C++, so these results
    // have to be chosen explicitly: zero bytes for NaN, and 255 for 1e300.
    EXPECT_EQ(run("return bytes(string.pack('i', 0/0)), bytes(string.pack('c', 1e300))"), "0 0 0 0,255");
    EXPECT_EQ(run("return string.unpack(string.pack('f', 1e300), 'f')"), "5,inf");
}

} // namespace
