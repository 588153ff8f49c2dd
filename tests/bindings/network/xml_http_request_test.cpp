// cc.XMLHttpRequest against a local server, through the real script host:
// what scripts see of replies and failures, what the server receives, and
// the object's life around its one transfer.
#include "tests/bindings/manual_fixture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "extras/http_test_server.h"
#include "bindings/ModuleRegistrars.h"

namespace manual_test {
namespace {

using engine::network::HttpClient;

// Drives cc.XMLHttpRequest from Lua snippets and compares what comes back as text: run gives an
// empty string or an error message, eval the printed value. SetUp leaves a global onReady that
// logs its calls in handled, openRequest puts a new request in the global xhr, and
// runUntilDelivered ticks frames until HttpClient has nothing pending. A test of a reply therefore
// opens, sends and ticks before it reads xhr. These steps share the Lua globals and the HttpClient
// singleton, so TearDown clears both.
class NetworkXhrScript : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        // Registers only when the name reads as nil, so a state that already holds the class is
        // left as it is.
        if (eval("cc.XMLHttpRequest") == "nil")
            registerNetworkClasses(L);
        // handled(): how often the handler ran, and what it was given.
        ASSERT_EQ("", run("handled = {} function onReady(...) handled[#handled + 1] = select('#', ...) .. ':' .. "
                          "tostring((...)) end"));
    }
    void TearDown() override {
        // Script references go first, then the client with the settings a test made on it, such as
        // a read timeout or a certificate, so they do not reach the next test.
        run("xhr = nil handled = nil onReady = nil");
        HttpClient::destroyInstance();
        ManualTest::TearDown();
    }

    // Ticks frames until every transfer was delivered, then a couple more.
    void runUntilDelivered() {
        // The limit is real time: a transfer that does not end fails the check below after eight
        // seconds instead of hanging the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (HttpClient::getInstance()->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            tick(1.0f / 60.0f);
            // A tick passes the engine a fixed frame time however fast the loop spins; the sleep
            // gives the network real time to progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One further frame after the count reached zero lets a stray second handler call show up
        // in handled.
        tick(1.0f / 60.0f);
        ASSERT_EQ(HttpClient::getInstance()->pendingCount(), 0u) << "a transfer did not end in time";
    }

    // A new request in global xhr, opened with method and url, its handler registered.
    void openRequest(const std::string& method, const std::string& url) {
        // Method and url are pasted into Lua text between single quotes, so neither may hold a
        // quote or a backslash.
        ASSERT_EQ("", run("xhr = cc.XMLHttpRequest:new() xhr:registerScriptHandler(onReady)"
                          " xhr:open('" +
                          method + "', '" + url + "')"));
    }

    // GoogleTest builds a new fixture for each test, so the record of received requests starts
    // afresh. As a member, the server also outlives TearDown and the client destroyed there.
    http_test::Server server_;
};

TEST_F(NetworkXhrScript, GetFillsStatusHeadersAndBodyThenCallsTheHandlerOnce) {
    openRequest("GET", server_.url("/hello"));
    ASSERT_EQ("", run("xhr:send()"));
    EXPECT_EQ("1", eval("xhr.readyState"));
    EXPECT_EQ("0", eval("#handled")) << "never inside send";
    runUntilDelivered();
    // The entry means one argument that prints as an empty string; a call without arguments would
    // log 0:nil. A second call would add another entry after a space.
    EXPECT_EQ("1:", eval("table.concat(handled, ' ')"));
    EXPECT_EQ("4 200", eval("xhr.readyState .. ' ' .. xhr.status"));
    EXPECT_EQ("true", eval("xhr.statusText == '200 OK\\r'"));
    // Values are not trimmed: the space after the colon and the line's carriage return are part of
    // them.
    EXPECT_EQ("true", eval("xhr:getResponseHeader('Content-Type') == ' text/plain\\r'"));
    // Names match by exact case, and a header that is not found gives an empty string rather than
    // nil.
    EXPECT_EQ("", eval("xhr:getResponseHeader('content-type')"));
    EXPECT_EQ("true", eval("xhr:getAllResponseHeaders():find('Content-Type:  text/plain\\r\\n', 1, true) ~= nil"));
    EXPECT_EQ("hello world", eval("xhr.responseText"));
    EXPECT_EQ("hello world", eval("xhr.response"));
}

TEST_F(NetworkXhrScript, BodiesReachTheServerWholeOnlyForPostAndPut) {
    // The length is passed because the constructor would otherwise stop at the zero byte. The
    // script below spells the same four bytes with Lua escapes.
    const std::string sent("a\0b\xff", 4);
    struct Case {
        const char* method;
        const char* seenMethod;
        std::string expectedBody;
    };
    const Case cases[] = {
        {"GET", "GET", ""},
        {"post", "POST", sent},
        {"PUT", "PUT", sent},
        {"DELETE", "DELETE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        openRequest(c.method, server_.url("/echo"));
        // Setting a header again adds to it instead of replacing it: '1' and ' 2' reach the server
        // as 1, 2. The body is passed for every method, so the empty ones in the table show that
        // it was dropped.
        ASSERT_EQ("", run("xhr:setRequestHeader('X-Test', '1') xhr:setRequestHeader('X-Test', ' 2')"
                          " xhr:send('a\\0b\\255')"));
        runUntilDelivered();
        EXPECT_EQ("200", eval("xhr.status"));
        http_test::Received seen = server_.received();
        EXPECT_EQ(seen.method, c.seenMethod);
        EXPECT_EQ(seen.body, c.expectedBody);
        EXPECT_EQ(seen.testHeader, "1, 2");
    }
}

TEST_F(NetworkXhrScript, ResponseTypesShapeTheBody) {
    openRequest("GET", server_.url("/binary"));
    // Set after open, because open picks a type from the URL, as the .json case below shows.
    ASSERT_EQ("", run("xhr.responseType = 1"));
    EXPECT_EQ("nil", eval("xhr.response")) << "no table before the reply";
    ASSERT_EQ("", run("xhr:send()"));
    runUntilDelivered();
    EXPECT_EQ("{97,98,0,99,100,0,255,1}", eval("describe(xhr.response)"));
    // The length counts zero bytes too, so the text form holds the same eight bytes as the table.
    EXPECT_EQ("8", eval("#xhr.responseText"));

    // A URL ending in .json asks for text, given only after a successful reply.
    openRequest("GET", server_.url("/data/list.json"));
    EXPECT_EQ("4", eval("xhr.responseType"));
    EXPECT_EQ("nil", eval("xhr.response"));
    // The suffix alone, with nothing before it, does not select the text type.
    openRequest("GET", ".json");
    EXPECT_EQ("0", eval("xhr.responseType"));
}

TEST_F(NetworkXhrScript, FailedRepliesKeepTheDocumentedFieldsAndCallOnce) {
    http_test::Socket refusing(false);
    http_test::Socket silent(true);
    // The stalled case ends only through this timeout, which must stay well below the eight
    // seconds runUntilDelivered allows.
    HttpClient::getInstance()->setTimeoutForRead(1);
    struct Case {
        const char* name;
        std::string method;
        std::string url;
        const char* statusText;
    };
    const Case cases[] = {
        {"not found", "GET", server_.url("/missing"), "404 Not Found\r"},
        {"refused port", "GET", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", ""},
        {"stalled server", "GET", "http://127.0.0.1:" + std::to_string(silent.port()) + "/", ""},
        {"method differing in case", "Get", server_.url("/echo"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("", run("handled = {}"));
        openRequest(c.method, c.url);
        ASSERT_EQ("", run("xhr.responseType = 1 xhr:send()"));
        runUntilDelivered();
        EXPECT_EQ("1:", eval("table.concat(handled, ' ')"));
        // A 404 leaves the same state and status as a lost connection; of the fields read here
        // only statusText tells them apart.
        EXPECT_EQ("1 0", eval("xhr.readyState .. ' ' .. xhr.status"));
        EXPECT_EQ(c.statusText, eval("xhr.statusText"));
        EXPECT_EQ("nil", eval("xhr.response"));
        EXPECT_EQ("", eval("xhr.responseText"));
    }
    // This works because the /missing case leaves no record either; a request that got through to
    // /echo would show its method.
    EXPECT_EQ(server_.received().method, "") << "an unknown method sends nothing";
}

TEST_F(NetworkXhrScript, AFailedTransferLogsItsMethodUrlAndReasonOnce) {
    http_test::Socket refusing(false);
    const std::string url = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/score";
    std::vector<std::string> lines;
    // The sink writes into lines by reference, so it has to be removed before that vector goes out
    // of scope.
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    openRequest("POST", url);
    ASSERT_EQ("", run("xhr:send('points=3')"));
    runUntilDelivered();
    engine::removeLogSink(sink);
    EXPECT_EQ("1 0 ", eval("xhr.readyState .. ' ' .. xhr.status .. ' ' .. xhr.statusText"));
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected = "HttpClient: POST " + url + " failed: Couldn't connect to server";
    // Compares only the length of the expected text, so whatever follows the reason on the line is
    // left open.
    EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << lines[0];
}

TEST_F(NetworkXhrScript, AbortSilencesTheCompletion) {
    openRequest("GET", server_.url("/hello"));
    ASSERT_EQ("", run("xhr:send() xhr:abort()"));
    EXPECT_EQ("0", eval("xhr.readyState"));
    // Waits until nothing is pending, so that a completion arriving after abort would have had its
    // chance to call the handler.
    runUntilDelivered();
    EXPECT_EQ("0", eval("#handled"));
    EXPECT_EQ("0", eval("xhr.readyState"));
}

TEST_F(NetworkXhrScript, SendHoldsTheObjectUntilItsHandlerHasRun) {
    // The baseline is taken before the request exists; the count must be back to it once the
    // handler has run.
    const int liveBefore = engine::liveRefCount();
    ASSERT_EQ("", run("local request = cc.XMLHttpRequest:new()"
                      " box = request"
                      " request:registerScriptHandler(function() seen = box.readyState .. ' ' .. box.status end)"
                      " request:open('GET', '" +
                      server_.url("/hello") +
                      "')"
                      " request:send()"));
    drain(); // the autorelease reference is gone: only send holds it now
    EXPECT_EQ("1", eval("box.readyState"));
    runUntilDelivered();
    EXPECT_EQ("4 200", eval("seen"));
    drain();
    // The Lua variable outlives the native object, so reading it gives an error text and not a
    // stale value.
    EXPECT_NE(std::string::npos, run("return box.readyState").find("destroyed"));
    EXPECT_EQ(liveBefore, engine::liveRefCount());
    run("box = nil seen = nil");
}

TEST_F(NetworkXhrScript, SendAgainNeedsANewOpen) {
    openRequest("GET", server_.url("/hello"));
    // The second send is ignored without an error, as the single handler call shows.
    ASSERT_EQ("", run("xhr:send() xhr:send()"));
    runUntilDelivered();
    EXPECT_EQ("1", eval("#handled"));
    // A new open readies the same object again, and the handler registered earlier still serves
    // it.
    ASSERT_EQ("", run("xhr:open('POST', '" + server_.url("/echo") + "') xhr:send('again')"));
    runUntilDelivered();
    EXPECT_EQ("2", eval("#handled"));
    EXPECT_EQ(server_.received().body, "again");
}

TEST_F(NetworkXhrScript, HttpsIsRefusedUntilItsCertificateIsTrusted) {
    http_test::SelfSignedTlsServer tls;
    ASSERT_TRUE(tls.running()) << "openssl s_server did not start";
    openRequest("GET", tls.url());
    ASSERT_EQ("", run("xhr:send()"));
    runUntilDelivered();
    EXPECT_EQ("1 0", eval("xhr.readyState .. ' ' .. xhr.status"));

    // The certificate is set on the client, not on a request, so the second request to the same
    // server needs nothing else changed.
    HttpClient::getInstance()->setSSLVerification(tls.certificate());
    openRequest("GET", tls.url());
    ASSERT_EQ("", run("xhr:send()"));
    runUntilDelivered();
    EXPECT_EQ("4 200", eval("xhr.readyState .. ' ' .. xhr.status"));
}

TEST_F(NetworkXhrScript, PropertiesStoreAndSaturate) {
    ASSERT_EQ("", run("xhr = cc.XMLHttpRequest:new()"));
    struct Case {
        const char* assignment;
        const char* read;
        const char* expected;
    };
    // Fractions are cut off, values out of range stop at the ends of a signed 32-bit range for
    // responseType and an unsigned one for timeout, and 0/0 becomes 0. Rows with an empty
    // assignment read a value as it stands.
    const Case cases[] = {
        {"", "xhr.withCredentials", "true"},
        {"xhr.withCredentials = nil", "xhr.withCredentials", "false"},
        {"xhr.responseType = 2.9", "xhr.responseType", "2"},
        {"xhr.responseType = 1e20", "xhr.responseType", "2147483647"},
        {"xhr.responseType = -1e20", "xhr.responseType", "-2147483648"},
        {"xhr.responseType = 0/0", "xhr.responseType", "0"},
        {"xhr.timeout = 1e20", "xhr.timeout", "4294967295"},
        {"xhr.timeout = -5", "xhr.timeout", "0"},
        {"xhr.timeout = 3000.7", "xhr.timeout", "3000"},
        {"", "xhr.readyState .. xhr.status .. '[' .. xhr.statusText .. ']'", "00[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        ASSERT_EQ("", run(c.assignment));
        EXPECT_EQ(c.expected, eval(c.read));
    }
}

TEST_F(NetworkXhrScript, BadArgumentsRaiseScriptErrors) {
    ASSERT_EQ("", run("xhr = cc.XMLHttpRequest:new()"));
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"cc.XMLHttpRequest:new(1)", "XMLHttpRequest has wrong number of arguments: 1, was expecting 0 \n"},
        {"xhr:open('GET')", "'open' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n"},
        {"xhr:setRequestHeader('A')",
         "'setRequestHeader' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n"},
        {"xhr:getAllResponseHeaders(1)",
         "'getAllResponseHeaders' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0\n"},
        {"xhr:getResponseHeader()",
         "'getResponseHeader' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1\n"},
        {"xhr:registerScriptHandler()",
         "'registerScriptHandler' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1\n"},
        {"xhr:unregisterScriptHandler(1)",
         "'unregisterScriptHandler' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0\n"},
        {"xhr:setRequestHeader('A', 'x\\r\\nB: y')",
         "cc.XMLHttpRequest:setRequestHeader: a header may not hold CR, LF or a zero byte"},
        {"xhr:setRequestHeader('A\\n', 'x')",
         "cc.XMLHttpRequest:setRequestHeader: a header may not hold CR, LF or a zero byte"},
        {"xhr:setRequestHeader('A', 'x\\0')",
         "cc.XMLHttpRequest:setRequestHeader: a header may not hold CR, LF or a zero byte"},
    };
    // Messages are compared whole, so trailing spaces and newlines in the table count.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // Calling with a dot passes self by hand, which is how nil and an object of another class get
    // there.
    EXPECT_NE(std::string::npos, run("cc.XMLHttpRequest.open(nil, 'GET', 'x')").find("invalid 'self'"));
    EXPECT_NE(std::string::npos, run("cc.XMLHttpRequest.send(cc.Node:create())").find("invalid 'self'"));
    EXPECT_EQ("0", eval("xhr.readyState")) << "a refused call changes nothing";
}

TEST_F(NetworkXhrScript, HandlerIsReplacedAndFreedWithItsObject) {
    const int before = handlerCount();
    ASSERT_EQ("", run("xhr = cc.XMLHttpRequest:new() xhr:registerScriptHandler(function() end)"
                      " xhr:registerScriptHandler(onReady)"));
    EXPECT_EQ(before + 1, handlerCount()) << "the first handler was freed";
    // Registering a non-function still frees the handler that was set, which brings the count back
    // to the start.
    ASSERT_EQ("", run("xhr:registerScriptHandler(42)"));
    EXPECT_EQ(before, handlerCount()) << "a value that is not a function leaves no handler";
    ASSERT_EQ("", run("xhr:registerScriptHandler(onReady) xhr = nil"));
    drain();
    EXPECT_EQ(before, handlerCount());
}

} // namespace
} // namespace manual_test
