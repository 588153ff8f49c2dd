/*
 * Runs HTTPRequest against a local server and checks its events, states, response data and
 * reference counts. The fixture installs an event hook that stores each event with the request's
 * state at that moment, grouped by request pointer. Tests usually build a request with get(),
 * which adds a reference of their own, configure and start it, then tick the scheduler with
 * frame() or runToEnd(), because final events are delivered from there, and drop the reference
 * with finish(). Setters have to come before start(), as later calls are ignored. TearDown then
 * compares live object counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "extras/http/HTTPRequest.h"
#include "extras/http/HTTPRequestEvents.h"
#include "http_test_server.h"

using namespace engine::extra;

namespace {

struct SeenEvent {
    HTTPRequestEvent event;
    int state;
};

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance(); // made once, outside the count
        liveAtStart_ = engine::liveRefCount();
        // The lambda captures this, so TearDown has to remove it. The state is read here because
        // it can have moved on by the time a test inspects the event.
        setHTTPRequestEventHook([this](HTTPRequest* request, int, const HTTPRequestEvent& event) {
            events_[request].push_back({event, request->getState()});
            if (!event.isProgress() && onFinal_)
                onFinal_(request);
        });
    }
    void TearDown() override {
        // The hook goes first so that nothing can reach the fixture any more; then the pool is
        // drained, since an autoreleased request still holds one reference that would show up in
        // the count.
        setHTTPRequestEventHook(nullptr);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        // Every started request gave back its retain: nothing outlives the test.
        EXPECT_EQ(engine::liveRefCount(), liveAtStart_);
    }

    HTTPRequest* get(const std::string& url, int method = kCCHTTPRequestMethodGET) {
        HTTPRequest* request = HTTPRequest::createWithUrl(kListener, url.c_str(), method);
        request->retain(); // the test's own reference, dropped by finish()
        return request;
    }

    // Advances the scheduler by a nominal 1/60 s, then sleeps 5 ms of real time so the worker and
    // server threads can make progress between ticks.
    void frame() {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Ticks frames until the request sent its final event and its worker is done.
    void runToEnd(HTTPRequest* request) {
        // Both conditions matter: the final event can come before the worker has stopped, as after
        // cancel(), and a worker can be done before a frame has delivered its event. After 8
        // seconds the loop gives up and the assertion below reports it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline &&
               (finalEvents(request) == 0 || request->isTransferRunning()))
            frame();
        // One more frame lets waitForTransfer give back the start retain.
        frame();
        // ASSERT_EQ leaves only this helper, so the calling test goes on with its own checks after
        // a timeout.
        ASSERT_EQ(finalEvents(request), 1) << "no final event in time";
    }

    void finish(HTTPRequest* request) { request->release(); }

    // Looking up with operator[] adds an empty entry for an unknown request. Calling this,
    // finalName() or progressEvents() thus makes events_ non-empty, which matters to a test that
    // expects the whole map to be empty.
    int finalEvents(HTTPRequest* request) {
        int count = 0;
        for (const auto& seen : events_[request])
            count += seen.event.isProgress() ? 0 : 1;
        return count;
    }

    std::string finalName(HTTPRequest* request) {
        for (const auto& seen : events_[request])
            if (!seen.event.isProgress())
                return seen.event.name;
        return "";
    }

    int progressEvents(HTTPRequest* request) {
        return static_cast<int>(events_[request].size()) - finalEvents(request);
    }

    static constexpr int kListener = 4242;
    std::map<HTTPRequest*, std::vector<SeenEvent>> events_;
    std::function<void(HTTPRequest*)> onFinal_;
    int liveAtStart_ = 0;
    http_test::Server server_;
};

TEST_F(HttpRequestTest, GetReportsProgressThenCompletedOnce) {
    HTTPRequest* request = get(server_.url("/hello"));
    EXPECT_EQ(request->getRequestUrl(), ""); // the creation URL goes to libcurl only
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateIdle);
    ASSERT_TRUE(request->start());
    EXPECT_FALSE(request->start()); // one transfer per request
    runToEnd(request);

    // /hello waits 60 ms before answering and a frame sleeps 5 ms, so roughly a dozen frames can
    // report progress before the end.
    ASSERT_GE(progressEvents(request), 1);
    const auto& seen = events_[request];
    // Each event but the last must have been seen in progress. Writing i + 1 < size() rather than
    // i < size() - 1 keeps the unsigned arithmetic from wrapping if the list is empty.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i].state, kCCHTTPRequestStateInProgress);
    EXPECT_EQ(seen.back().event.name, "completed");
    EXPECT_EQ(seen.back().state, kCCHTTPRequestStateCompleted);
    EXPECT_EQ(request->getResponseStatusCode(), 200);
    EXPECT_EQ(request->getResponseString(), "hello world");
    EXPECT_EQ(request->getErrorCode(), 0);
    EXPECT_EQ(request->getErrorMessage(), "");
    std::string headers = request->getResponseHeadersString();
    EXPECT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers;
    EXPECT_NE(headers.find("Content-Length: 11\r\n"), std::string::npos);
    // Nothing after the final event.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(finalEvents(request), 1);
    finish(request);
}

TEST_F(HttpRequestTest, BinaryBodyKeepsZeroBytesAndSavesToFile) {
    HTTPRequest* request = get(server_.url("/redirect")); // followed to /binary
    request->start();
    runToEnd(request);
    EXPECT_EQ(finalName(request), "completed");
    EXPECT_EQ(request->getResponseStatusCode(), 200);
    EXPECT_EQ(request->getResponseData(), http_test::binaryBody());
    EXPECT_EQ(request->getResponseDataLength(), http_test::binaryBody().size());
    // The body is 8 bytes with a zero at index 2, so the string getter ends after "ab" while
    // getResponseData() keeps all 8.
    EXPECT_EQ(request->getResponseString(), "ab");

    std::string path = std::string(VARNOKT_BINARY_DIR) + "/http_saved_body.bin";
    EXPECT_EQ(request->saveResponseData(path.c_str()), http_test::binaryBody().size());
    std::ifstream saved(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, http_test::binaryBody());
    std::remove(path.c_str());
    EXPECT_EQ(request->saveResponseData("/nonexistent-dir/body.bin"), 0u);
    finish(request);
}

// An HTTP error status is still a finished transfer: "failed" is kept for transfers that curl
// itself could not carry out, so callers have to check the status code.
TEST_F(HttpRequestTest, NotFoundCompletesWithItsStatus) {
    HTTPRequest* request = get(server_.url("/missing"));
    request->start();
    runToEnd(request);
    EXPECT_EQ(finalName(request), "completed");
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCompleted);
    EXPECT_EQ(request->getResponseStatusCode(), 404);
    EXPECT_EQ(request->getResponseString(), "nope");
    finish(request);
}

TEST_F(HttpRequestTest, CookiesGoOutAndComeBackOneLineEach) {
    HTTPRequest* request = get(server_.url("/cookies"));
    request->setCookieString("sent=9");
    request->start();
    runToEnd(request);
    EXPECT_EQ(server_.received().cookie, "sent=9");
    std::string cookies = request->getCookieString();
    ASSERT_FALSE(cookies.empty());
    EXPECT_EQ(cookies.back(), '\n');
    // The server sets two cookies, so two newline-ended lines are expected; the cookie sent with
    // the request isn't listed. Each line has tab-separated fields ending in name and value, hence
    // "\ta\t1\n" for a=1.
    int lines = 0;
    for (char c : cookies)
        lines += c == '\n';
    EXPECT_EQ(lines, 2) << cookies;
    EXPECT_NE(cookies.find("\ta\t1\n"), std::string::npos) << cookies;
    EXPECT_NE(cookies.find("\tb\t2\n"), std::string::npos) << cookies;
    finish(request);
}

TEST_F(HttpRequestTest, AcceptEncodingAsksAndDecodes) {
    // /gzip compresses only if the request header names gzip. The first case therefore proves that
    // the body is decoded, while deflate gets plain text back, and the unknown kind 5 falls back
    // to identity.
    const struct {
        int kind;
        const char* sent;
        const char* body;
    } cases[] = {
        {kCCHTTPRequestAcceptEncodingGzip, "gzip", "decoded text"},
        {kCCHTTPRequestAcceptEncodingDeflate, "deflate", "plain text"},
        {5, "identity", "plain text"},
    };
    for (const auto& c : cases) {
        HTTPRequest* request = get(server_.url("/gzip"));
        request->setAcceptEncoding(c.kind);
        request->start();
        runToEnd(request);
        EXPECT_EQ(server_.received().acceptEncoding, c.sent);
        EXPECT_EQ(request->getResponseString(), c.body) << c.kind;
        finish(request);
    }
}

TEST_F(HttpRequestTest, PostBodyComesFromFieldsOrData) {
    // The length 3 is given because a plain C string would end at the zero byte after "x".
    const std::string withZero("x\0y", 3);
    const struct {
        const char* name;
        std::function<void(HTTPRequest*)> configure;
        std::string body;
    } cases[] = {
        {"fields in key order, escaped, trailing ampersand",
         [](HTTPRequest* r) {
             r->addPOSTValue("b", "2");
             r->addPOSTValue("a", "x y");
         },
         "a=x%20y&b=2&"},
        {"fields replace an earlier body",
         [](HTTPRequest* r) {
             // The discarded body is longer than the four characters of "k=v&", so leftover text
             // or a stale length would show in the comparison.
             r->setPOSTData("a much longer body than the fields", 0);
             r->addPOSTValue("k", "v");
         },
         "k=v&"},
        {"a body replaces earlier fields, zero bytes kept",
         [&](HTTPRequest* r) {
             r->addPOSTValue("k", "v");
             r->setPOSTData(withZero.data(), withZero.size());
         },
         withZero},
        {"a repeated key keeps the last value",
         [](HTTPRequest* r) {
             r->addPOSTValue("k", "1");
             r->addPOSTValue("k", "2");
         },
         "k=2&"},
        {"POST without a body sends an empty one", [](HTTPRequest*) {}, ""},
    };
    for (const auto& c : cases) {
        HTTPRequest* request = get(server_.url("/echo"), kCCHTTPRequestMethodPOST);
        c.configure(request);
        request->start();
        runToEnd(request);
        http_test::Received received = server_.received();
        EXPECT_EQ(received.method, "POST") << c.name;
        EXPECT_EQ(received.body, c.body) << c.name;
        finish(request);
    }
}

TEST_F(HttpRequestTest, FormPartsAndHeadersReachTheServer) {
    std::string path = std::string(VARNOKT_BINARY_DIR) + "/http_form_file.txt";
    {
        std::ofstream file(path, std::ios::binary);
        file << "file content";
    }
    HTTPRequest* request = get(server_.url("/echo"), kCCHTTPRequestMethodPOST);
    request->addRequestHeader("X-Test: yes");
    request->addFormContents("field", "value");
    request->addFormFile("upload", path.c_str());
    request->addFormFile("typed", path.c_str(), "text/plain");
    request->start();
    runToEnd(request);
    std::remove(path.c_str());

    http_test::Received received = server_.received();
    EXPECT_EQ(received.testHeader, "yes");
    EXPECT_EQ(received.contentType.rfind("multipart/form-data", 0), 0u) << received.contentType;
    std::map<std::string, httplib::MultipartFormData> parts;
    for (const auto& part : received.parts)
        parts[part.name] = part;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts["field"].content, "value");
    EXPECT_EQ(parts["upload"].content, "file content");
    EXPECT_EQ(parts["upload"].filename, "http_form_file.txt");
    EXPECT_EQ(parts["upload"].content_type, "application/octet-stream");
    EXPECT_EQ(parts["typed"].content_type, "text/plain");
    finish(request);
}

TEST_F(HttpRequestTest, TransferErrorsFailWithCurlsCode) {
    http_test::Socket silent(true);
    http_test::Socket refusing(false); // bound, not listening: held for the test, so nobody else takes it
    // The listening socket lets the kernel complete the connection but no reply follows, so the
    // timeout ends it; the other port has no listener, so connecting fails. No response arrives in
    // either case, which is why the status stays 0.
    const struct {
        std::string url;
        int code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(silent.port()) + "/", CURLE_OPERATION_TIMEDOUT},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/", CURLE_COULDNT_CONNECT},
    };
    for (const auto& c : cases) {
        HTTPRequest* request = get(c.url);
        request->setTimeout(1);
        request->start();
        runToEnd(request);
        EXPECT_EQ(finalName(request), "failed");
        EXPECT_EQ(request->getState(), kCCHTTPRequestStateFailed);
        EXPECT_EQ(request->getErrorCode(), c.code);
        EXPECT_EQ(request->getErrorMessage(), curl_easy_strerror(static_cast<CURLcode>(c.code)));
        EXPECT_EQ(request->getResponseStatusCode(), 0);
        finish(request);
    }
}

TEST_F(HttpRequestTest, SelfSignedCertificateIsRefused) {
    http_test::SelfSignedTlsServer tls;
    ASSERT_TRUE(tls.running()) << "openssl s_server did not start";
    HTTPRequest* request = get(tls.url());
    request->start();
    runToEnd(request);
    EXPECT_EQ(finalName(request), "failed");
    EXPECT_EQ(request->getErrorCode(), CURLE_PEER_FAILED_VERIFICATION);
    finish(request);
}

TEST_F(HttpRequestTest, CancelDuringSlowBodyEndsCancelled) {
    HTTPRequest* request = get(server_.url("/slow"));
    request->start();
    // /slow sends 1 KiB about every 20 ms, up to 200 times, so it lasts around 4 seconds. Waiting
    // for downloaded > 0 makes the cancel land in the middle of the body.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool receiving = false;
    while (!receiving && std::chrono::steady_clock::now() < deadline) {
        frame();
        for (const auto& seen : events_[request])
            receiving = receiving || seen.event.downloaded > 0;
    }
    ASSERT_TRUE(receiving);
    request->cancel();
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCancelled);
    frame();
    EXPECT_EQ(finalName(request), "cancelled"); // at the next frame, worker or not
    // The worker may still be running although the final event is out; runToEnd() waits for it and
    // checks that no second one followed. libcurl gives the error code below when a callback
    // aborts the transfer.
    runToEnd(request);
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCancelled);
    EXPECT_EQ(events_[request].back().event.name, "cancelled");
    EXPECT_EQ(request->getErrorCode(), CURLE_ABORTED_BY_CALLBACK);
    finish(request);
}

TEST_F(HttpRequestTest, CancelAfterTheEndOrBeforeTheStart) {
    HTTPRequest* done = get(server_.url("/binary"));
    done->start();
    runToEnd(done);
    done->cancel();
    EXPECT_EQ(done->getState(), kCCHTTPRequestStateCompleted);
    EXPECT_EQ(finalName(done), "completed");
    finish(done);

    HTTPRequest* idle = get(server_.url("/binary"));
    idle->cancel();
    EXPECT_EQ(idle->getState(), kCCHTTPRequestStateCancelled);
    EXPECT_FALSE(idle->start());
    frame();
    EXPECT_TRUE(events_[idle].empty());
    finish(idle);
}

// Cancel racing the end of the transfer: whichever wins, exactly one final
// event, and a request that was cancelled stays cancelled.
TEST_F(HttpRequestTest, CancelRacingTheEndKeepsOneConsistentOutcome) {
    for (int round = 0; round < 10; ++round) {
        HTTPRequest* request = get(server_.url("/binary"));
        request->start();
        // Delays grow from 0 to 1800 microseconds in steps of 200, so cancel() hits different
        // points of the short transfer. No frame runs before it, so Completed here means that the
        // state can change without a scheduler tick.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        request->cancel();
        int afterCancel = request->getState();
        runToEnd(request);
        ASSERT_TRUE(afterCancel == kCCHTTPRequestStateCancelled || afterCancel == kCCHTTPRequestStateCompleted);
        // The state read right after cancel() is the reference: later frames may not change it,
        // and the event name must agree.
        EXPECT_EQ(request->getState(), afterCancel);
        EXPECT_EQ(finalName(request), afterCancel == kCCHTTPRequestStateCancelled ? "cancelled" : "completed");
        finish(request);
    }
}

TEST_F(HttpRequestTest, SettersAfterStartAreIgnored) {
    HTTPRequest* request = get(server_.url("/echo"));
    request->start();
    request->setRequestUrl(server_.url("/missing").c_str());
    request->addPOSTValue("late", "1");
    runToEnd(request);
    EXPECT_EQ(request->getRequestUrl(), "");
    EXPECT_EQ(request->getResponseStatusCode(), 200);
    EXPECT_EQ(server_.received().method, "GET");
    finish(request);
}

// Records native callbacks by name. The vector has no lock, so this relies on the callbacks
// arriving on the thread that ticks the frames.
class RecordingObserver : public HTTPRequestObserver {
public:
    void onRequestFinished(HTTPRequest*) override { calls.push_back("finished"); }
    void onRequestFailed(HTTPRequest*) override { calls.push_back("failed"); }
    std::vector<std::string> calls;
};

TEST_F(HttpRequestTest, ObserverHearsTheEndOnly) {
    RecordingObserver observer;
    HTTPRequest* ok = HTTPRequest::createWithUrl(&observer, server_.url("/binary").c_str(), kCCHTTPRequestMethodGET);
    ok->retain();
    // Before start() a new URL does replace the creation one, which the 404 below confirms:
    // /binary would have given 200. Such a response still counts as finished.
    ok->setRequestUrl(server_.url("/missing").c_str());
    EXPECT_EQ(ok->getRequestUrl(), server_.url("/missing"));
    ok->start();
    http_test::Socket refusing(false);
    HTTPRequest* bad =
        HTTPRequest::createWithUrl(&observer, ("http://127.0.0.1:" + std::to_string(refusing.port()) + "/").c_str(), 0);
    bad->retain();
    bad->start();
    // Waits by hand rather than with runToEnd(), which counts hook events that never come here and
    // would also add entries to events_. Both workers should have stopped before the local
    // observer goes out of scope.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((observer.calls.size() < 2 || ok->isTransferRunning() || bad->isTransferRunning()) &&
           std::chrono::steady_clock::now() < deadline)
        frame();
    frame();
    std::sort(observer.calls.begin(), observer.calls.end());
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failed", "finished"}));
    EXPECT_EQ(ok->getResponseStatusCode(), 404);
    EXPECT_TRUE(events_.empty()); // no listener, no script events
    ok->release();
    bad->release();
}

} // namespace
