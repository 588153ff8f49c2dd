// cc.WebSocket through the real script host against an echo server on
// 127.0.0.1: what the four handlers receive and in which order, what the
// server sees, and what becomes of a socket whose box is collected.
#include "tests/bindings/manual_fixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/network/WebSocket.h"
#include "tests/engine/network/websocket_test_server.h"

namespace manual_test {
namespace {

using engine::network::WebSocket;

// Pairs a live echo server with a log kept in Lua: watch files a handler for each of the kinds 0
// to 3, each handler appends one entry to events, and seen joins the entries with spaces. Tests
// run a piece of script, tick the scheduler until the expected entries appear, and then compare
// the whole log, so order and surplus calls count too.
class NetworkWebSocketScript : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        // Registers the classes only if start-up has not already put them into the globals.
        if (eval("cc.WebSocket") == "nil")
            registerNetworkClasses(L);
        // watch(ws): files the four handlers, each writing into events.
        ASSERT_EQ("", run(R"(
            events = {}
            function note(text) events[#events + 1] = text end
            function watch(ws)
                ws:registerScriptHandler(function(arg) note('open[' .. arg .. ']') end, 0)
                ws:registerScriptHandler(function(m)
                    if type(m) == 'table' then note('bytes' .. describe(m)) else note('text:' .. m) end
                end, 1)
                ws:registerScriptHandler(function(arg) note('close[' .. arg .. ']') end, 2)
                ws:registerScriptHandler(function(arg) note('error[' .. arg .. ']') end, 3)
                return ws
            end
            function seen() return table.concat(events, ' ') end
        )"));
    }
    void TearDown() override {
        // The globals must go first, or the socket stays reachable. The first collection runs the
        // finalizers, the second frees the userdata they belonged to.
        run("ws = nil events = nil watch = nil note = nil seen = nil collectgarbage() collectgarbage()");
        // The setting is static and would otherwise carry over into later tests.
        WebSocket::setDefaultCaFile("");
        ManualTest::TearDown();
    }

    // Ticks frames until the script expression is true (8 s at most).
    bool tickUntil(const std::string& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // A condition that raises an error evaluates to "error: ...", not "true", so a mistyped
        // one waits out the full 8 seconds and then fails.
        while (eval(condition) != "true" && std::chrono::steady_clock::now() < deadline) {
            tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Evaluated once more, so a condition that the last tick made true still counts.
        return eval(condition) == "true";
    }
    // Ticks five more frames, so that a late or repeated handler call can show up before a test
    // asserts that there was none.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Polls without ticking, which suits conditions on the server's side; anything that needs the
    // scheduler belongs in tickUntil.
    static bool waitFor(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    // Returns at the first logged event, which may be an error as well as an open. The log must be
    // empty beforehand, so callers that reuse it clear events first. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void openSocket(const std::string& create) {
        ASSERT_EQ("", run("ws = watch(" + create + ")"));
        EXPECT_EQ("0", eval("ws:getReadyState()"));
        EXPECT_EQ("", eval("seen()")) << "nothing inside create";
        ASSERT_TRUE(tickUntil("#events > 0"));
    }

    // Built before SetUp and destroyed after TearDown, so it outlives the sockets that TearDown
    // collects.
    ws_test::EchoServer server_;
};

TEST_F(NetworkWebSocketScript, TextBinaryAndNumbersComeBackAsSent) {
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    EXPECT_EQ("open[]", eval("seen()"));
    EXPECT_EQ("1", eval("ws:getReadyState()"));
    // The doubled backslashes reach Lua as 'a\0\254', the bytes 97, 0 and 254. That message comes
    // back as a table, while the number 42 comes back as text.
    ASSERT_EQ("", run("events = {} ws:sendString('hello') ws:sendString('a\\0\\254') ws:sendString(42)"));
    ASSERT_TRUE(tickUntil("#events == 3"));
    EXPECT_EQ("text:hello bytes{97,0,254} text:42", eval("seen()"));
    // "text:" is 5 characters long, so an entry of 10 leaves exactly the 5 of hello, with no
    // hidden trailing byte.
    EXPECT_EQ("true", eval("#'hello' == #events[1] - 5"));
}

TEST_F(NetworkWebSocketScript, AMegabyteAndABurstArriveWholeAndInOrder) {
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    // 16 characters times 65536 make 1048576 bytes, which must arrive as a single event, not in
    // pieces.
    ASSERT_EQ("", run("events = {} big = string.rep('0123456789abcdef', 65536) ws:sendString(big)"));
    ASSERT_TRUE(tickUntil("#events == 1"));
    EXPECT_EQ("true", eval("events[1] == 'text:' .. big"));
    ASSERT_EQ("", run("big = nil events = {} for i = 1, 50 do ws:sendString('n' .. i) end"));
    ASSERT_TRUE(tickUntil("#events == 50"));
    // Compares each entry with its index, so a swapped pair fails even though the count is right.
    EXPECT_EQ("true", eval("(function() for i = 1, 50 do if events[i] ~= 'text:n' .. i then return false end end "
                           "return true end)()"));
}

TEST_F(NetworkWebSocketScript, TheServerSeesTheOfferedProtocols) {
    struct Case {
        std::string create;
        const char* offered;
    };
    // An array is offered as one list joined by a comma and a space; an empty array offers no
    // protocol at all.
    const Case cases[] = {
        {"cc.WebSocket:createByAProtocol('" + server_.url() + "', 'chat')", "chat"},
        {"cc.WebSocket:createByProtocolArray('" + server_.url() + "', {'chat', 'superchat'})", "chat, superchat"},
        {"cc.WebSocket:createByProtocolArray('" + server_.url() + "', {})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ASSERT_EQ("", run("events = {}"));
        openSocket(c.create);
        EXPECT_EQ("open[]", eval("seen()"));
        // The server files a handshake after answering it: the client may open first.
        const std::size_t handshakes = static_cast<std::size_t>(&c - cases) + 1;
        // The index of the case plus one is the number of handshakes so far: the second case waits
        // for 2. Without the wait, back() could still be the entry of the case before.
        ASSERT_TRUE(waitFor([&] { return server_.offeredProtocols().size() == handshakes; }));
        EXPECT_EQ(c.offered, server_.offeredProtocols().back());
    }
}

TEST_F(NetworkWebSocketScript, CloseFromEitherSideFiresCloseOnce) {
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    ASSERT_EQ("", run("ws:close()"));
    // close() only starts the closing: the state is 2 at once, and 3 is reached while ticking.
    EXPECT_EQ("2", eval("ws:getReadyState()"));
    ASSERT_TRUE(tickUntil("ws:getReadyState() == 3"));
    settle();
    EXPECT_EQ("open[] close[]", eval("seen()"));

    ASSERT_EQ("", run("events = {}"));
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    ASSERT_EQ("", run("ws:sendString('close-me')"));
    ASSERT_TRUE(tickUntil("ws:getReadyState() == 3"));
    // The state is already 3 here; the extra frames would expose a second close call.
    settle();
    EXPECT_EQ("open[] close[]", eval("seen()"));
    ASSERT_EQ("", run("ws:sendString('after close')"));
    settle();
    EXPECT_EQ(server_.messages(), 1) << "only close-me reached the server";
}

TEST_F(NetworkWebSocketScript, FailedConnectionsCallErrorThenCloseOnly) {
    http_test::Socket refusing(false);
    // Declared before the server that is given its address, and therefore destroyed after it.
    ws_test::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.ok());
    ws_test::EchoServer secure(&certificate);
    // The last element is wrapped in std::string because the braced list needs a single element
    // type.
    for (const std::string& url :
         {"ws://127.0.0.1:" + std::to_string(refusing.port()) + "/", secure.url(), std::string("not a url")}) {
        SCOPED_TRACE(url);
        ASSERT_EQ("", run("events = {}"));
        // Even the malformed address yields a socket in state 0; its error arrives through the
        // handler in a later tick, not from create.
        openSocket("cc.WebSocket:create('" + url + "')");
        ASSERT_TRUE(tickUntil("ws:getReadyState() == 3"));
        settle();
        EXPECT_EQ("error[] close[]", eval("seen()"));
    }
    // With the server's own certificate as CA file the same server is reachable, which shows that
    // the failure above was a matter of trust.
    WebSocket::setDefaultCaFile(certificate.certificate());
    ASSERT_EQ("", run("events = {}"));
    openSocket("cc.WebSocket:create('" + secure.url() + "')");
    ASSERT_EQ("", run("ws:sendString('trusted')"));
    ASSERT_TRUE(tickUntil("#events == 2"));
    EXPECT_EQ("open[] text:trusted", eval("seen()"));
}

TEST_F(NetworkWebSocketScript, ACollectedOpenSocketClosesWithGoingAwayAndFreesItsHandlers) {
    // Taken as a baseline, since the test cares only about the four handlers that watch adds.
    const int handlersBefore = handlerCount();
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    EXPECT_EQ(handlersBefore + 4, handlerCount());
    // The global ws is the script's only reference to the socket, so clearing it makes the box
    // collectable while the echo is still on its way.
    ASSERT_EQ("", run("ws:sendString('unheard') ws = nil collectgarbage() collectgarbage()"));
    // Checked before any tick: the handler ids are freed by the collection itself.
    EXPECT_EQ(handlersBefore, handlerCount());
    settle();
    ASSERT_TRUE(waitFor([&] { return server_.closedConnections() == 1; }));
    ASSERT_FALSE(server_.closeCodes().empty());
    // 1001 is the WebSocket close code for "going away".
    EXPECT_EQ(1001, server_.closeCodes().back());
    settle();
    // The echo of 'unheard' must not reach a handler that has been freed.
    EXPECT_EQ("open[]", eval("seen()"));
}

TEST_F(NetworkWebSocketScript, SendingBeforeOpenSendsNothing) {
    // The send happens in the same chunk as the create, with no tick between, so the socket cannot
    // have reported open yet. It raises no error.
    ASSERT_EQ("", run("ws = watch(cc.WebSocket:create('" + server_.url() + "')) ws:sendString('early')"));
    ASSERT_TRUE(tickUntil("ws:getReadyState() == 1"));
    // If the early message had been queued until the open, it would reach the server during these
    // frames.
    settle();
    EXPECT_EQ("open[]", eval("seen()"));
    EXPECT_EQ(server_.messages(), 0);
}

TEST_F(NetworkWebSocketScript, HandlerKindsAndArgumentsAreChecked) {
    openSocket("cc.WebSocket:create('" + server_.url() + "')");
    const int handlers = handlerCount();
    // A second open handler replaces the first, whose id is freed.
    ASSERT_EQ("", run("ws:registerScriptHandler(function() end, 0)"));
    EXPECT_EQ(handlers, handlerCount());
    ASSERT_EQ("", run("ws:unregisterScriptHandler(0)"));
    // One less than after opening, because kind 0 now has no handler.
    EXPECT_EQ(handlers - 1, handlerCount());

    struct Case {
        const char* code;
        const char* message;
    };
    // Each message is the expected beginning of the error, so entries that stop after the function
    // name leave the rest open.
    const Case cases[] = {
        {"cc.WebSocket:create(nil)", "error in function 'create'."},
        {"cc.WebSocket:create('ws://x', 1)", "error in function 'create'."},
        {"cc.WebSocket:createByAProtocol('ws://x', nil)", "error in function 'createByAProtocol'."},
        {"cc.WebSocket:createByProtocolArray('ws://x', 'chat')", "error in function 'createByProtocolArray'."},
        {"cc.WebSocket:createByProtocolArray('ws://x', {'chat', 7})",
         "error in function 'createByProtocolArray': protocol #2 is a number, not a string"},
        {"ws:registerScriptHandler(function() end, 4)", "error in function 'registerScriptHandler': handler kind 4"},
        {"ws:registerScriptHandler(function() end, -1)", "error in function 'registerScriptHandler': handler kind -1"},
        {"ws:registerScriptHandler(42, 0)", "error in function 'registerScriptHandler'."},
        {"ws:unregisterScriptHandler(9)", "error in function 'unregisterScriptHandler': handler kind 9"},
        {"ws:sendString({})", "error in function 'sendString'."},
        {"cc.WebSocket.getReadyState(cc.Node:create())", "error in function 'getReadyState'."},
        {"cc.WebSocket.close(cc.Node:create())", "error in function 'close'."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0u, run(c.code).find(c.message)) << c.code << " gave " << run(c.code);
    // The calls with kinds 4 and -1 pass real functions, so a reference taken before the kind was
    // checked would show up here.
    EXPECT_EQ(handlers - 1, handlerCount()) << "refused calls keep no handler";
    // A nil socket is no error: the state reads -1, and the other calls do nothing.
    EXPECT_EQ("-1", eval("cc.WebSocket.getReadyState(nil)"));
    EXPECT_EQ("", run("cc.WebSocket.close(nil) cc.WebSocket.sendString(nil, 'x')"
                      " cc.WebSocket.registerScriptHandler(nil, function() end, 0)"));
}

} // namespace
} // namespace manual_test
