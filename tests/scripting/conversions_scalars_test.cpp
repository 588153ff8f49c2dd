/*
 * Tests the readers that turn one Lua value into a C++ number, boolean or string, and those that
 * fill a vector from a Lua list. Most tests are tables of Lua expressions with the expected answer
 * and output, run by one shared loop that reads each value by positive and by negative index. The
 * output starts as a sentinel, so a row that expects refusal also proves that nothing was written.
 * The last tests cover null arguments and lists with entries that do not convert.
 */
#include <climits>
#include <string>
#include <vector>

#include "conversions_fixture.h"
#include "scripting/conversions/LuaBasicConversions.h"

using namespace conversions_test;

namespace {

template <class T>
struct ScalarCase {
    // This is Lua source that the fixture evaluates, so a row such as 0/0 or 2^63 reaches the
    // reader as a computed number.
    const char* expression;
    bool accepted;
    T expected; // the output after the call (the sentinel when refused)
};

// Reads each case's value at a positive index, then at -1, and checks the
// answer, the output and that the stack is as it was.
template <class T, class Reader>
void checkCases(ConversionsTest* test, lua_State* L, Reader reader, const std::vector<ScalarCase<T>>& cases, T sentinel,
                void (ConversionsTest::*push)(const std::string&)) {
    for (const auto& c : cases) {
        // The value is pushed anew for each kind of index, because a reader may change the slot it
        // reads: the string reader turns a number into text there.
        for (bool relative : {false, true}) {
            (test->*push)(c.expression);
            const int top = lua_gettop(L);
            T out = sentinel;
            const bool ok = reader(L, relative ? -1 : top, &out, "test");
            EXPECT_EQ(ok, c.accepted) << c.expression;
            EXPECT_EQ(out, c.expected) << c.expression;
            EXPECT_EQ(lua_gettop(L), top) << c.expression;
            lua_pop(L, 1);
        }
    }
}

class ScalarReaders : public ConversionsTest {
protected:
    // Callers name T themselves. Deduced from the sentinel it would be int for 5 and const char*
    // for "keep", which does not fit the cases.
    template <class T, class Reader>
    void check(Reader reader, const std::vector<ScalarCase<T>>& cases, T sentinel) {
        // Taking the address through ScalarReaders also works for a protected member of the base,
        // which the free function could not name itself.
        checkCases(this, L, reader, cases, sentinel, &ScalarReaders::pushExpression);
    }
};

} // namespace

TEST_F(ScalarReaders, Int32TruncatesAndMapsOutOfRangeToMinimum) {
    // The fraction goes first, towards zero, and a result outside int then becomes INT_MIN at
    // either end; it is not clamped, so 3e9 does not give INT_MAX. NaN and infinity count as
    // accepted numbers too, so a true answer does not promise a meaningful value.
    check<int>(luaval_to_int32,
               {{"2147483648", true, INT_MIN},
                {"3e9", true, INT_MIN},
                {"-2147483649", true, INT_MIN},
                {"-2147483648.5", true, INT_MIN},
                {"2147483647", true, INT_MAX},
                {"7.9", true, 7},
                {"-7.9", true, -7},
                {"'12'", true, 12},
                {"0/0", true, INT_MIN},
                {"1/0", true, INT_MIN},
                {"'abc'", false, 99},
                {"nil", false, 99},
                {"true", false, 99},
                {"{}", false, 99}},
               99);
}

TEST_F(ScalarReaders, LongAndSignedIndexKeepTheir32BitMeaning) {
    // The outputs may be 64 bits wide, yet 3e9 still becomes INT_MIN. Widening these readers would
    // change what scripts get for large numbers.
    const std::vector<ScalarCase<long>> cases = {
        {"3e9", true, INT_MIN}, {"-7.9", true, -7}, {"2147483647", true, 2147483647L}, {"'x'", false, 5}};
    check<long>(luaval_to_long, cases, 5);
    check<ssize_t>(luaval_to_ssize,
                   {{"3e9", true, INT_MIN}, {"-7.9", true, -7}, {"2147483647", true, 2147483647}, {"'x'", false, 5}},
                   5);
}

TEST_F(ScalarReaders, Uint32KeepsTheLow32BitsOfThe64BitTruncation) {
    // The number is truncated to 64 bits and then cut to its low 32: -1 gives 4294967295, and
    // 4294967297, which is 2^32 + 1, gives 1. NaN and 2^63, which do not fit a signed 64-bit
    // integer, are expected as 0.
    check<unsigned int>(luaval_to_uint32,
                        {{"-1", true, 4294967295u},
                         {"4294967296", true, 0u},
                         {"4294967297", true, 1u},
                         {"4294967295.9", true, 4294967295u},
                         {"2^63", true, 0u},
                         {"-(2^63)", true, 0u},
                         {"0/0", true, 0u},
                         {"'771'", true, 771u},
                         {"{}", false, 8u}},
                        8u);
}

TEST_F(ScalarReaders, UshortKeepsTheLow16Bits) {
    // 65537 is 65536 + 1 and leaves 1, while -1 has all 16 bits set and gives 65535.
    check<unsigned short>(luaval_to_ushort,
                          {{"65537", true, 1}, {"-1", true, 65535}, {"300", true, 300}, {"false", false, 4}}, 4);
}

TEST_F(ScalarReaders, ByteReaderKeepsTheLow8Bits) {
    // The output is 16 bits wide but receives only 0 to 255: 300 gives 44. 3e9 is a multiple of
    // 256, so its low byte is 0.
    check<uint16_t>(luaval_to_uint16,
                    {{"300", true, 44},
                     {"256", true, 0},
                     {"-1", true, 255},
                     {"255.9", true, 255},
                     {"3e9", true, 0},
                     {"'x'", false, 6}},
                    6);
}

TEST_F(ScalarReaders, NumberAcceptsNumericStringsOnly) {
    check<double>(luaval_to_number,
                  {{"'12'", true, 12.0},
                   {"-0.25", true, -0.25},
                   {"'1e3'", true, 1000.0},
                   {"'abc'", false, -1.0},
                   {"nil", false, -1.0},
                   {"true", false, -1.0}},
                  -1.0);
}

TEST_F(ScalarReaders, BooleanAcceptsBooleansAndNil) {
    // Lua's rule of truth does not apply: 0 and {} are refused, though a condition would take them
    // as true. The sentinel is true, so the rows for false and nil prove that the output was
    // written.
    check<bool>(luaval_to_boolean,
                {{"true", true, true},
                 {"false", true, false},
                 {"nil", true, false},
                 {"0", false, true},
                 {"'true'", false, true},
                 {"{}", false, true}},
                true);
}

TEST_F(ScalarReaders, StdStringReadsNilAsEmptyAndNumbersAsText) {
    // The explicit length 3 is needed because a std::string built from the bare literal would end
    // at the zero byte. The nil row must replace "keep" with an empty string, not leave it.
    check<std::string>(luaval_to_std_string,
                       {{"nil", true, ""},
                        {"12", true, "12"},
                        {"'a\\0b'", true, std::string("a\0b", 3)},
                        {"2.5", true, "2.5"},
                        {"{}", false, "keep"},
                        {"true", false, "keep"}},
                       "keep");

    // A number's stack slot becomes its text.
    lua_pushnumber(L, 12);
    std::string out;
    ASSERT_TRUE(luaval_to_std_string(L, 1, &out));
    // Since the slot itself changes, a key being walked with lua_next has to be copied before this
    // reader sees it, or the walk would continue from a string key.
    EXPECT_EQ(lua_type(L, 1), LUA_TSTRING);
    lua_pop(L, 1);
}

TEST_F(ScalarReaders, NullStateOrOutputIsRefused) {
    int value = 1;
    EXPECT_FALSE(luaval_to_int32(nullptr, 1, &value));
    lua_pushnumber(L, 5);
    // Slot 1 holds a valid number here, so only the null output can cause the refusal.
    EXPECT_FALSE(luaval_to_int32(L, 1, nullptr));
    EXPECT_FALSE(luaval_to_std_string(L, 1, nullptr));
    EXPECT_FALSE(luaval_to_vec2(L, 1, nullptr));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(ScalarReaders, ListReadersSkipWhatTheyCannotConvert) {
    pushExpression("{'a', 2, {}, true, 'b', print, 'c'}");
    // The reader appends, so "kept" stays in front. Entries that do not convert leave no gap, and
    // positions in the result need not match those in the Lua list.
    std::vector<std::string> strings{"kept"};
    ASSERT_TRUE(luaval_to_std_vector_string(L, 1, &strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"kept", "a", "2", "b", "c"}));
    lua_pop(L, 1);

    pushExpression("{1.5, '2', 'x', 3e9, -7.9}");
    std::vector<float> floats;
    std::vector<int> ints;
    ASSERT_TRUE(luaval_to_std_vector_float(L, 1, &floats));
    ASSERT_TRUE(luaval_to_std_vector_int(L, 1, &ints));
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f, 3e9f, -7.9f}));
    // Each entry follows the int32 rules above: 1.5 becomes 1, 3e9 becomes INT_MIN and -7.9
    // becomes -7. Only 'x' is left out.
    EXPECT_EQ(ints, (std::vector<int>{1, 2, INT_MIN, -7}));
    // The numbers in the table stay numbers.
    EXPECT_EQ(inspectTop("type(v[4])"), "number");

    lua_pushnumber(L, 3);
    EXPECT_FALSE(luaval_to_std_vector_string(L, 1, &strings));
    EXPECT_FALSE(luaval_to_std_vector_int(L, 2, &ints)); // beyond the top
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}
