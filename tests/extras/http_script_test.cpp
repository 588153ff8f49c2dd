/*
 * Drives HTTP requests from Lua through the cc bindings and checks what a script sees: events,
 * results, binary strings and error texts. Typically a test hands run() a chunk that creates a
 * request and sets the global done to false; the listener sets it to true on the final event, and
 * runUntilDone() ticks the scheduler until then. Later chunks read the globals left behind.
 * Requests from createHTTPRequest are already started, while those from createWithUrl need
 * start().
 */
#include <chrono>
#include <thread>

#include "engine/base/Scheduler.h"
#include "http_test_server.h"
#include "native_lua_fixture.h"

namespace {

class HttpScriptTest : public ExtrasLuaTest {
protected:
    void frame() {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Ticks frames until the script global `done` is true and a few frames more
    // (the request lets go of its worker's retain one frame after its final event).
    void runUntilDone() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // done is polled by running a small chunk between frames, as the listener is called from
        // within a frame.
        while (run("return done == true") != "true" && std::chrono::steady_clock::now() < deadline)
            frame();
        for (int i = 0; i < 3; ++i)
            frame();
        ASSERT_EQ(run("return done == true"), "true") << "no final event in time";
    }

    http_test::Server server_;
};

TEST_F(HttpScriptTest, NetworkRequestSendsProgressThenOneFinalEvent) {
    std::string url = server_.url("/hello");
    // State 2, in progress, is returned although the script never calls start(). The trailing
    // comma in the expected text comes from the empty request URL.
    ASSERT_EQ(run("done = false events = {}"
                  " req = cc.Network:createHTTPRequest(function(event)"
                  "   events[#events + 1] = event"
                  "   if event.name ~= 'progress' then done = true end"
                  " end, '" +
                  url +
                  "')"
                  " return tolua.type(req), req:getState(), req:getRequestUrl()"),
              "HTTPRequest,2,");
    runUntilDone();
    // Progress events must carry numeric totals and the final one no total; a failed assert would
    // replace the expected text.
    EXPECT_EQ(run("local progress, names = 0, {}"
                  " for _, e in ipairs(events) do"
                  "   assert(e.request == req)"
                  "   if e.name == 'progress' then"
                  "     progress = progress + 1 assert(type(e.total) == 'number' and type(e.dltotal) == 'number')"
                  "   else names[#names + 1] = e.name assert(e.total == nil) end"
                  " end"
                  " return progress > 0, table.concat(names, ' ')"),
              "true,completed");
    EXPECT_EQ(
        run("return req:getResponseStatusCode(), req:getResponseString(), req:getResponseDataLength(),"
            " req:getErrorCode(), req:getErrorMessage() == '', req:getState() == cc.kCCHTTPRequestStateCompleted"),
        "200,hello world,11,0,true,true");
    // Once the frame's autorelease pool is drained, nothing holds the request:
    // it let go of its own retain after the final event, and its box is empty.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_NE(run("return req:getState()").find("destroyed"), std::string::npos);
    run("req = nil events = nil");
}

TEST_F(HttpScriptTest, PostBinaryDataAndReadBinaryBody) {
    std::string echo = server_.url("/echo");
    // The doubled backslash leaves \0 for Lua to turn into a zero byte, so three bytes are posted.
    // The listener assigns done on each event, and progress ones just set it to false again.
    ASSERT_EQ(run("done = false"
                  " req = cc.HTTPRequest:createWithUrl(function(e) done = e.name ~= 'progress' end, '" +
                  echo +
                  "',"
                  " cc.kCCHTTPRequestMethodPOST)"
                  " req:setPOSTData('a\\0b') req:addRequestHeader('X-Test: lua')"
                  " return req:start()"),
              "true");
    runUntilDone();
    http_test::Received received = server_.received();
    EXPECT_EQ(received.body, std::string("a\0b", 3));
    EXPECT_EQ(received.testHeader, "lua");

    std::string binary = server_.url("/binary");
    // The response is read inside the listener, which shows that the data is already there when
    // the final event fires.
    ASSERT_EQ(run("done = false result = nil"
                  " req = cc.HTTPRequest:createWithUrl(function(e)"
                  "   if e.name ~= 'progress' then"
                  "     done = true"
                  "     result = {e.request:getResponseData(), e.request:getResponseString(),"
                  "               e.request:getResponseDataLength()}"
                  "   end"
                  " end, '" +
                  binary +
                  "', 0)"
                  " return tostring(req:start())"),
              "true");
    runUntilDone();
    EXPECT_EQ(run("return #result[1], result[1] == 'ab\\0cd\\0\\255\\1', result[2], result[3]"), "8,true,ab,8");
    run("req = nil result = nil");
}

TEST_F(HttpScriptTest, RequestWithoutListenerRunsSilently) {
    // The server answers once the request was seen in progress.
    std::string url = server_.url("/held");
    // With no listener nothing sets done, so this test polls the state. /held doesn't answer until
    // releaseHeld(), which makes the first reading of 2 certain rather than a race; 3 is
    // completed.
    ASSERT_EQ(run("silent = cc.Network:createHTTPRequest(nil, '" + url + "') return silent:getState()"), "2");
    server_.releaseHeld();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (run("return silent:getState()") == "2" && std::chrono::steady_clock::now() < deadline)
        frame();
    EXPECT_EQ(run("return silent:getState()"), "3");
    run("silent = nil");
}

TEST_F(HttpScriptTest, ForeignOrMissingSelfIsAScriptError) {
    // run() hands back the script error as text, so the message can be searched for; an empty
    // table is refused like nil.
    EXPECT_NE(run("return cc.HTTPRequest.getState(nil)").find("invalid 'self'"), std::string::npos);
    EXPECT_NE(run("return cc.HTTPRequest.start({})").find("invalid 'self'"), std::string::npos);
}

} // namespace
