// engine::network::HttpClient against a local server: methods and bodies,
// redirects, failures, time-outs, TLS trust, and the hand-over of each
// callback to the main thread, once, with every reference given back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "extras/http_test_server.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// What a callback saw, copied out because the test looks at it after the response may be gone. The
// code starts at -1 because a failed transfer reports 0, so the two cannot be confused.
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string headers;
    std::string error;
};

// Gives each test its own local server and a new client, and checks at the end that the number of
// live reference-counted objects is back where it began. The server is a member and is destroyed
// after TearDown, so it outlives the client that talks to it.
class NetworkHttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is created before the count is taken, so the objects it makes are not
        // mistaken for leaks.
        engine::Director::getInstance();
        liveAtStart_ = engine::liveRefCount();
        mainThread_ = std::this_thread::get_id();
    }
    void TearDown() override {
        // The order matters: destroying the client gives up the references it holds, clearing the
        // pool drops autoreleased objects, and only then is the count meaningful.
        HttpClient::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(engine::liveRefCount(), liveAtStart_) << "a request or response outlived the test";
    }

    // Sends a request whose callback writes into outcome; the test drops its own reference at once.
    void send(HttpRequest::Type type, const std::string& url, Outcome& outcome, const std::string& body = "",
              std::vector<std::string> headers = {}) {
        // The new request starts with one reference, held here. The client has to take its own
        // during sendImmediate, because this one is released straight afterwards.
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        if (!body.empty())
            request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        // The outcome is captured by reference, so it must stay alive until delivery or until the
        // client has been destroyed.
        request->setResponseCallback([this, &outcome](HttpClient*, HttpResponse* response) {
            ++outcome.calls;
            outcome.onMainThread = std::this_thread::get_id() == mainThread_;
            outcome.succeed = response->isSucceed();
            outcome.code = response->getResponseCode();
            // Copied by range rather than as a C string, so zero bytes in a body survive.
            outcome.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            outcome.headers.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
            outcome.error = response->getErrorBuffer();
        });
        HttpClient::getInstance()->sendImmediate(request);
        request->release();
    }

    void frame() {
        // Callbacks are delivered from the scheduler, on the thread that calls this. The step of
        // 1/60 is nominal; the short sleep gives the transfer real time to advance without a busy
        // loop.
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Ticks frames until every transfer was delivered (or the deadline passed), then a few more.
    void runUntilDelivered(int seconds = 8) {
        // Measured on a steady clock, so changes to the system time cannot shorten or stretch the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (HttpClient::getInstance()->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline)
            frame();
        // The extra frames give a wrongly repeated callback the chance to show up in the call
        // count.
        for (int i = 0; i < 3; ++i)
            frame();
        // A fatal check in a helper leaves just the helper; the test that called it goes on with
        // its own checks.
        ASSERT_EQ(HttpClient::getInstance()->pendingCount(), 0u) << "a transfer did not end in time";
    }

    http_test::Server server_;
    int liveAtStart_ = 0;
    std::thread::id mainThread_;
};

TEST_F(NetworkHttpClient, GetDeliversBodyAndRawHeadersOnceOnTheMainThread) {
    Outcome outcome;
    send(HttpRequest::Type::GET, server_.url("/hello"), outcome);
    EXPECT_EQ(outcome.calls, 0) << "never inside sendImmediate";
    runUntilDelivered();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_TRUE(outcome.succeed);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_EQ(outcome.body, "hello world");
    // rfind with position 0 can match only at the start, so the status line must come first.
    EXPECT_EQ(outcome.headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << outcome.headers;
    EXPECT_NE(outcome.headers.find("Content-Type: text/plain\r\n"), std::string::npos);
    // The empty line that ends the header block is kept in the raw headers.
    EXPECT_EQ(outcome.headers.substr(outcome.headers.size() - 4), "\r\n\r\n");
}

TEST_F(NetworkHttpClient, MethodsCarryTheirBodiesWholeAndHeaderLines) {
    // The explicit length of 5 is needed, as the literal would otherwise end at its first zero
    // byte. A client that treated bodies as C strings would send just "a".
    const std::string withZeros("a\0b\0\xff", 5);
    struct Case {
        HttpRequest::Type type;
        const char* method;
        std::string body;
        std::string expectedBody;
    };
    const Case cases[] = {
        {HttpRequest::Type::GET, "GET", "", ""},
        {HttpRequest::Type::POST, "POST", withZeros, withZeros},
        {HttpRequest::Type::PUT, "PUT", withZeros, withZeros},
        {HttpRequest::Type::DEL, "DELETE", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Outcome outcome;
        send(c.type, server_.url("/echo"), outcome, c.body, {"X-Test: one two", "Content-Type: application/x-test"});
        // The request must be finished before the server is asked what it received, as the next
        // case replaces that record.
        runUntilDelivered();
        EXPECT_EQ(outcome.code, 200);
        http_test::Received seen = server_.received();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.expectedBody);
        EXPECT_EQ(seen.testHeader, "one two");
    }
}

TEST_F(NetworkHttpClient, RedirectsAreFollowedAndEveryHopsHeadersKept) {
    Outcome outcome;
    send(HttpRequest::Type::GET, server_.url("/redirect"), outcome);
    runUntilDelivered();
    EXPECT_EQ(outcome.code, 200);
    // The body belongs to the final hop, while the headers hold both answers in the order they
    // came.
    EXPECT_EQ(outcome.body, http_test::binaryBody());
    std::size_t first = outcome.headers.find("HTTP/1.1 302");
    std::size_t last = outcome.headers.find("HTTP/1.1 200 OK\r\n");
    ASSERT_NE(first, std::string::npos) << outcome.headers;
    ASSERT_NE(last, std::string::npos) << outcome.headers;
    EXPECT_LT(first, last);
}

TEST_F(NetworkHttpClient, StatusCodesOtherThan200StillSucceedWithTheirCode) {
    Outcome outcome;
    send(HttpRequest::Type::GET, server_.url("/missing"), outcome);
    runUntilDelivered();
    // Success means that the transfer completed; judging the status code is left to the caller.
    EXPECT_TRUE(outcome.succeed);
    EXPECT_EQ(outcome.code, 404);
    EXPECT_EQ(outcome.body, "nope");
}

TEST_F(NetworkHttpClient, FailuresReportCodeZeroOnceAndLogWhy) {
    http_test::Socket refusing(false);
    http_test::Socket silent(true);
    // Keeps the case of the silent server to about a second, well within the 6 seconds allowed for
    // each case below.
    HttpClient::getInstance()->setTimeoutForRead(1);
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be removed before that vector goes out of
    // scope.
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::string url;
        std::string logged; // the one line, up to libcurl's own words
    };
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    // The line break in the last url must appear as a question mark in the log, so that a url
    // cannot split one entry into two lines.
    const Case cases[] = {
        {"refused port", HttpRequest::Type::GET, refusedUrl,
         "HttpClient: GET " + refusedUrl + " failed: Couldn't connect to server"},
        {"refused port, other method", HttpRequest::Type::DEL, refusedUrl,
         "HttpClient: DELETE " + refusedUrl + " failed: Couldn't connect to server"},
        {"server that never answers", HttpRequest::Type::POST, silentUrl,
         "HttpClient: POST " + silentUrl + " failed: Timeout was reached"},
        {"bad url", HttpRequest::Type::GET, "nonsense://x",
         "HttpClient: GET nonsense://x failed: Unsupported protocol"},
        {"unknown method", HttpRequest::Type::UNKNOWN, server_.url("/echo"),
         "HttpClient: (unknown method) " + server_.url("/echo") + " failed: unknown request method"},
        {"control characters in the url", HttpRequest::Type::GET, "nonsense://x\ny",
         "HttpClient: GET nonsense://x?y failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Outcome outcome;
        send(c.type, c.url, outcome);
        runUntilDelivered(6);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.succeed);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_FALSE(outcome.error.empty());
        ASSERT_EQ(lines.size(), 1u);
        // Only the beginning is compared, since libcurl may add details after its general message.
        EXPECT_EQ(lines[0].substr(0, c.logged.size()), c.logged) << lines[0];
    }
    // In the loop, just the unknown method was aimed at this server, so a blank record proves that
    // nothing reached it.
    EXPECT_EQ(server_.received().method, "") << "an unknown method sends nothing";

    lines.clear();
    Outcome answered;
    send(HttpRequest::Type::GET, server_.url("/missing"), answered);
    runUntilDelivered();
    EXPECT_EQ(answered.calls, 1);
    EXPECT_TRUE(lines.empty()) << "a server's answer, even an error status, is no failure of the transfer";
    engine::removeLogSink(sink);
}

TEST_F(NetworkHttpClient, SelfSignedCertificateIsRefusedUntilTrusted) {
    http_test::SelfSignedTlsServer tls;
    // Without a running server the first request would fail for the wrong reason and still look
    // like a refusal.
    ASSERT_TRUE(tls.running()) << "openssl s_server did not start";
    Outcome refused, trusted;
    send(HttpRequest::Type::GET, tls.url(), refused);
    runUntilDelivered();
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(refused.code, 0);

    // The same server and url are used again, so the added certificate is what turns the failure
    // into a success.
    HttpClient::getInstance()->setSSLVerification(tls.certificate());
    send(HttpRequest::Type::GET, tls.url(), trusted);
    runUntilDelivered();
    EXPECT_TRUE(trusted.succeed) << trusted.error;
    EXPECT_EQ(trusted.code, 200);
}

TEST_F(NetworkHttpClient, ShutdownCancelsJoinsAndDropsPendingCallbacks) {
    // Both outcomes stay in scope past the shutdown, so a late callback would be counted rather
    // than write to dead memory.
    Outcome running, finished;
    send(HttpRequest::Type::GET, server_.url("/slow"), running);
    send(HttpRequest::Type::GET, server_.url("/binary"), finished);
    // Let the quick one end and post its delivery, but never tick it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // The bound shows that shutdown cuts the slow transfer short instead of waiting for its
    // ordinary time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // These frames would run a delivery still queued in the scheduler. runUntilDelivered is not
    // used, because it asks for the client and would bring a new one into being.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(running.calls, 0);
    EXPECT_EQ(finished.calls, 0);
}

} // namespace
