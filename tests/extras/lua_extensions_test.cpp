// The Lua extension modules preloaded at start-up: cjson, zlib, lfs, the
// LuaSocket family (with a TCP round trip) and our own `pb`.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "extras/openers/lua_extensions.h"
#include "scripting/LuaStack.h"
#include "tests/support/lua_test_support.h"

using lua_test_support::globalNumber;
using lua_test_support::globalString;
using lua_test_support::runLua;

namespace {

// Gives each test its own Lua state with the modules preloaded. Test scripts hand results to the
// C++ side through plain globals such as `v1` or `reply`, and those disappear when TearDown closes
// the state, so names can be reused between tests.
class LuaExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        stack = LuaStack::create();
        // `create` returns an autoreleased object, so the fixture takes its own reference. Without
        // it, a pool drain during a test would destroy the stack and leave `L` dangling. TearDown
        // gives the reference back.
        stack->retain();
        L = stack->getLuaState();
        preload_luasocket_modules(L);
        preload_lua_extensions(L);
        // Nothing may come from the file system.
        runLua(L, "package.path = ''; package.cpath = ''");
    }

    void TearDown() override {
        // This has to come first, because `L` is dead once the stack is released and the pool
        // cleared.
        EXPECT_EQ(0, lua_gettop(L)) << "a test left values on the stack";
        stack->release();
        // The stack was created autoreleased: drain the pool so the state closes
        // now (its finalizers free what modules like cjson hold outside Lua).
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Pastes the text inside a `tostring(...)` call, so it must be one Lua expression; anything
    // that needs statements is wrapped in a function called on the spot. Booleans and nil come
    // back as "true", "false" and "nil", and values after the first are ignored.
    std::string eval(const std::string& expression) {
        runLua(L, "__result = tostring(" + expression + ")");
        return globalString(L, "__result");
    }

    LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

TEST_F(LuaExtensionsTest, PreloadsEveryModuleAndOpensPb) {
    // Checks only that a loader is registered under each name; no loader runs here.
    for (const char* name :
         {"socket.core", "mime.core", "ltn12", "mime", "socket.ftp", "socket.headers", "socket.http", "socket.mbox",
          "socket.smtp", "socket.tp", "socket.url", "socket", "cjson", "zlib", "pack", "lfs", "lsqlite3"}) {
        EXPECT_EQ("function", eval(std::string("type(package.preload['") + name + "'])")) << name;
    }
    // Unlike the modules above, `pb` is already open: it is a global table, and `package.loaded`
    // holds that same table, so a later `require 'pb'` would return it.
    EXPECT_EQ("table", eval("type(pb)"));
    EXPECT_EQ("true", eval("package.loaded.pb == pb"));
}

// With both search paths empty, the file searchers find nothing, so a `require` that succeeds must
// have used a preloaded loader. Each line then calls or inspects something in the module, to show
// that the loader really filled it.
TEST_F(LuaExtensionsTest, RequireWorksWithEmptyPaths) {
    EXPECT_EQ("[1,\"a\",{\"b\":true}]", eval("require('cjson').encode({1, 'a', {b = true}})"));
    EXPECT_EQ("x", eval("require('cjson').decode('{\"k\":[\"x\"]}').k[1]"));
    // `zlib.deflate()` returns a stream function, and 'finish' makes it flush everything in one
    // call. The `sub(1, -2)` drops the trailing space of the third repeat. The parentheses around
    // the inflate call keep its first result, the text, and discard the others.
    EXPECT_EQ("hello hello hello", eval(R"((function()
        local zlib = require 'zlib'
        local packed = zlib.deflate()(string.rep('hello ', 3):sub(1, -2), 'finish')
        return (zlib.inflate()(packed))
    end)())"));
    EXPECT_EQ("directory", eval("require('lfs').attributes('/tmp', 'mode')"));
    EXPECT_EQ("table", eval("type(require('socket').tcp and require('socket'))"));
    EXPECT_EQ("function", eval("type(require('socket.http').request)"));
    EXPECT_EQ("aGVsbG8=", eval("(require('mime').b64('hello'))"));
    EXPECT_EQ("function", eval("type(require('ltn12').pump.all)"));
    EXPECT_EQ("example.com", eval("require('socket.url').parse('http://example.com/x').host"));
    EXPECT_EQ("functionfunction",
              eval("(function() require 'pack' return type(string.pack) .. type(string.unpack) end)()"));
    // Yields 'table' only when `open_memory` is a function; otherwise the comparison gives false
    // and the text is "false".
    EXPECT_EQ("table", eval("type(require('lsqlite3').open_memory)=='function' and 'table'"));
}

TEST_F(LuaExtensionsTest, TcpRoundTripOnLoopback) {
    // Port 0 lets the system choose a free port, which `getsockname` then reports. One thread can
    // play both ends because the listening socket queues the connection until `accept`. The
    // timeouts turn a lost message into a failed assert instead of a hang. Reading with '*l'
    // strips the newline, so the server adds one before replying.
    runLua(L, R"(
        local socket = require 'socket'
        local server = assert(socket.bind('127.0.0.1', 0))
        local _, port = server:getsockname()
        server:settimeout(5)
        local client = assert(socket.connect('127.0.0.1', port))
        client:settimeout(5)
        local peer = assert(server:accept())
        peer:settimeout(5)
        assert(client:send('ping\n'))
        local line = assert(peer:receive('*l'))
        assert(peer:send(line:upper() .. '\n'))
        reply = assert(client:receive('*l'))
        client:close(); peer:close(); server:close()
    )");
    EXPECT_EQ("PING", globalString(L, "reply"));
}

// ---- pb ------------------------------------------------------------------------

std::string hexOf(lua_State* L, const std::string& expression) {
    // Packed bytes may be zero or unprintable, so they are compared as hex, two digits per byte.
    // The outer parentheses drop the replacement count that `gsub` also returns.
    runLua(L, "local s = " + expression +
                  " __hex = (s:gsub('.', function(c) return string.format('%02x', c:byte()) end))");
    return globalString(L, "__hex");
}

TEST_F(LuaExtensionsTest, PbVarintsMatchTheWireFormat) {
    // The encoders hand their bytes to a writer callback instead of returning them, so `encoded`
    // gathers the pieces and joins them. It is global because the cases below run as separate
    // chunks.
    runLua(L, R"(
        function encoded(encoder, value)
            local out = {}
            encoder(function(bytes) out[#out + 1] = bytes end, value)
            return table.concat(out)
        end
    )");
    // A varint stores seven bits per byte, lowest first, with the top bit set while more follow.
    // 300 is 2 * 128 + 44, giving 44 + 128 = ac, then 02. A negative signed value is written as 64
    // bits, so -1 takes ten bytes.
    struct Case {
        const char* expression;
        const char* hex;
    } cases[] = {
        {"encoded(pb.varint_encoder, 0)", "00"},
        {"encoded(pb.varint_encoder, 1)", "01"},
        {"encoded(pb.varint_encoder, 127)", "7f"},
        {"encoded(pb.varint_encoder, 128)", "8001"},
        {"encoded(pb.varint_encoder, 300)", "ac02"},
        {"encoded(pb.varint_encoder, 4294967295)", "ffffffff0f"},
        {"encoded(pb.signed_varint_encoder, -1)", "ffffffffffffffffff01"},
        {"encoded(pb.signed_varint_encoder, 150)", "9601"},
        {"encoded(function(w, v) pb.struct_pack(w, string.byte('I'), v) end, 1)", "01000000"},
        {"encoded(function(w, v) pb.struct_pack(w, string.byte('i'), v) end, -2)", "feffffff"},
        {"encoded(function(w, v) pb.struct_pack(w, string.byte('q'), v) end, -1)", "ffffffffffffffff"},
        {"encoded(function(w, v) pb.struct_pack(w, string.byte('d'), v) end, 1)", "000000000000f03f"},
        {"encoded(function(w, v) pb.struct_pack(w, '<f', v) end, 1.5)", "0000c03f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hex, hexOf(L, c.expression)) << c.expression;
}

TEST_F(LuaExtensionsTest, PbDecodersAndZigZag) {
    // Offsets are zero-based, and the decoders return the offset after what they read. Starting at
    // 1 skips the leading zero byte; 172 and 2 then give 44 + 2 * 128 = 300, and the next offset
    // is 3.
    runLua(L, R"(
        v1, p1 = pb.varint_decoder('\0\172\2\0', 1)
        v2, p2 = pb.signed_varint_decoder('\255\255\255\255\255\255\255\255\255\1', 0)
        tag, p3 = pb.read_tag('\8\150\1', 0)
        f = pb.struct_unpack(string.byte('i'), 'xx\254\255\255\255', 2)
        d = pb.struct_unpack('<d', '\0\0\0\0\0\0\240\63', 0)
        z = table.concat({pb.zig_zag_encode32(0), pb.zig_zag_encode32(-1), pb.zig_zag_encode32(1),
                          pb.zig_zag_encode32(-2), pb.zig_zag_encode32(2147483647), pb.zig_zag_encode32(-2147483648)}, ',')
        zd = table.concat({pb.zig_zag_decode32(0), pb.zig_zag_decode32(1), pb.zig_zag_decode32(2),
                           pb.zig_zag_decode32(4294967295), pb.zig_zag_decode64(3), pb.zig_zag_encode64(-3)}, ',')
        truncated_ok, truncated = pcall(pb.varint_decoder, '\128', 0)
    )");
    EXPECT_EQ(300, globalNumber(L, "v1"));
    EXPECT_EQ(3, globalNumber(L, "p1"));
    EXPECT_EQ(-1, globalNumber(L, "v2"));
    // `read_tag` returns the raw tag bytes, not a decoded number.
    EXPECT_EQ("\x08", globalString(L, "tag"));
    EXPECT_EQ(1, globalNumber(L, "p3"));
    EXPECT_EQ(-2, globalNumber(L, "f"));
    EXPECT_EQ(1, globalNumber(L, "d"));
    // Zigzag maps n to 2n when it is not negative and to -2n - 1 otherwise, so -2 becomes 3 and
    // the lowest 32-bit value becomes 4294967295.
    EXPECT_EQ("0,1,2,3,4294967294,4294967295", globalString(L, "z"));
    EXPECT_EQ("0,-1,1,-2147483648,-2,5", globalString(L, "zd"));
    // The single byte 128 promises another byte that never comes, which raises an error that
    // `pcall` catches.
    EXPECT_NE(std::string::npos, globalString(L, "truncated").find("truncated varint"));
}

TEST_F(LuaExtensionsTest, PbIOStringCollectsBytes) {
    runLua(L, R"(
        local s = pb.new_iostring()
        s:write('ab')
        s:write('\0cd')
        whole = tostring(s)
        length = #s
        middle = s:sub(2, 4)
        tail = s:sub(-2)
        s:clear()
        cleared = #s
        kind = getmetatable(s) == debug.getregistry()['protobuf.IOString']
    )");
    // The length is given explicitly because building from the bare literal would stop at the zero
    // byte.
    EXPECT_EQ(std::string("ab\0cd", 5), globalString(L, "whole"));
    EXPECT_EQ(5, globalNumber(L, "length"));
    EXPECT_EQ(std::string("b\0c", 3), globalString(L, "middle"));
    EXPECT_EQ("cd", globalString(L, "tail"));
    EXPECT_EQ(0, globalNumber(L, "cleared"));
}

} // namespace
