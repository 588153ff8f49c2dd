// engine::network::WebSocket against an echo server on 127.0.0.1: the order
// and thread of the delegate's events, frames of every size and kind,
// sub-protocols, both closing sides, failures and TLS trust, and sockets that
// go away while open.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/network/WebSocket.h"
#include "tests/engine/network/websocket_flood_server.h"
#include "tests/engine/network/websocket_test_server.h"

using engine::network::WebSocket;

namespace {

// Writes down every event as a short text, checking the thread each time.
class Recorder : public WebSocket::Delegate {
public:
    void onOpen(WebSocket* ws) override { note(ws, "open"); }
    void onMessage(WebSocket* ws, const WebSocket::Data& data) override {
        // The length is passed explicitly so that zero bytes inside a binary message survive; a
        // plain C string copy would stop at the first one.
        std::string bytes(data.bytes, static_cast<std::size_t>(data.len));
        // The type goes in front of the payload, so an empty text message is still visible as
        // "text:" and can't be confused with an empty binary one.
        messages.push_back((data.isBinary ? "bin:" : "text:") + bytes);
        note(ws, "message");
    }
    void onClose(WebSocket* ws) override { note(ws, "close"); }
    void onError(WebSocket* ws, const WebSocket::ErrorCode&) override { note(ws, "error"); }

    // Tests compare this whole string, for example "open message close", so an extra, missing or
    // reordered event fails the check. It is empty when nothing has arrived.
    std::string joined() const {
        std::string all;
        for (const std::string& event : events)
            all += (all.empty() ? "" : " ") + event;
        return all;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& event : events)
            n += event == name;
        return n;
    }

    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<int> statesSeen; // the ready state at each event
    bool offMainThread = false;
    // Taken when the recorder is built, so a recorder has to be created on the thread that ticks
    // the scheduler.
    std::thread::id mainThread = std::this_thread::get_id();

private:
    // Runs inside the callback, so statesSeen[i] is the state the delegate saw during events[i],
    // not a later one. offMainThread is sticky: one event on a wrong thread keeps it true.
    void note(WebSocket* ws, const char* name) {
        events.push_back(name);
        statesSeen.push_back(static_cast<int>(ws->getReadyState()));
        offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
    }
};

class NetworkWebSocket : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance(); }
    // The CA file and the size bounds are static settings shared by later tests, so both go back
    // to their defaults here. A test's local sockets and recorders are already destroyed when this
    // runs.
    void TearDown() override {
        WebSocket::setDefaultCaFile("");
        WebSocket::setMaxMessageBytes(WebSocket::kDefaultMaxMessageBytes, WebSocket::kDefaultMaxBinaryMessageBytes);
        WebSocket::closeAllConnections();
    }

    // Advances the scheduler by one 60 Hz frame, then sleeps 2 ms of real time so the network side
    // can make progress between frames. Scheduler time therefore runs faster than the clock.
    void tick() {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Ticks until done() holds or 8 seconds passed; the result of done().
    bool tickUntil(const std::function<bool()>& done, int seconds = 8) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The condition is tested before the first tick, so one that already holds costs no frame.
        while (!done() && std::chrono::steady_clock::now() < deadline)
            tick();
        // Evaluated once more after the loop, so a condition with side effects runs one time more
        // than the loop alone would run it.
        return done();
    }
    // Polls a server-side fact without ticking the main thread.
    static bool waitFor(const std::function<bool()>& done) {
        // Suited to facts that the server's thread records by itself. A condition that depends on
        // a delegate event needs tickUntil instead, because no frame runs here.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }

    // Returns after the first event of whatever kind: with an untrusted certificate that is
    // "error", and the caller still gets the socket. The check is EXPECT because ASSERT can't be
    // used in a function that returns a value. The socket is given the recorder by reference, so
    // callers declare the recorder first and it is destroyed last.
    std::unique_ptr<WebSocket> openSocket(const std::string& url, Recorder& recorder,
                                          const std::vector<std::string>* protocols = nullptr) {
        auto socket = std::make_unique<WebSocket>();
        socket->init(recorder, url, protocols);
        EXPECT_TRUE(tickUntil([&] { return !recorder.events.empty(); }));
        return socket;
    }
};

TEST_F(NetworkWebSocket, OpensOnTheMainThreadAndEchoesTextAndBinaryExactly) {
    ws_test::EchoServer server;
    ASSERT_TRUE(server.running());
    Recorder recorder;
    WebSocket socket;
    socket.init(recorder, server.url());
    // No tick has run since init, so the connection can't have been reported as open yet.
    EXPECT_EQ(socket.getReadyState(), WebSocket::State::CONNECTING);
    EXPECT_TRUE(recorder.events.empty()) << "nothing inside init";
    ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.joined(), "open");
    EXPECT_EQ(recorder.statesSeen[0], 1) << "open when its event arrives";

    // The explicit length 3 keeps the zero byte; without it the string would end after \x01 and
    // hold one byte.
    const std::string binary("\x01\x00\xfe", 3);
    socket.send("hello");
    socket.send(reinterpret_cast<const unsigned char*>(binary.data()), 3);
    // An empty message is still a message: the server echoes a frame with no payload, and it has
    // to be counted as the third one.
    socket.send("");
    ASSERT_TRUE(tickUntil([&] { return recorder.messages.size() == 3; }));
    EXPECT_EQ(recorder.messages[0], "text:hello");
    EXPECT_EQ(recorder.messages[1], "bin:" + binary);
    EXPECT_EQ(recorder.messages[2], "text:");
    EXPECT_FALSE(recorder.offMainThread);
}

TEST_F(NetworkWebSocket, LargeMessagesAndBurstsArriveWholeAndInOrder) {
    ws_test::EchoServer server;
    Recorder recorder;
    auto socket = openSocket(server.url(), recorder);
    // 1 MiB is sixteen times the server's 65536-byte receive buffer, so the message reaches it in
    // pieces that it joins before echoing.
    std::string large(1 << 20, '\0');
    // i * 7 alone repeats every 256 bytes, which would hide swapped blocks. Adding i / 251 shifts
    // the pattern: byte 0 is 0, byte 256 is 1 and byte 65536 is 5, so a misplaced chunk changes
    // the comparison.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    socket->send(reinterpret_cast<const unsigned char*>(large.data()), static_cast<unsigned>(large.size()));
    ASSERT_TRUE(tickUntil([&] { return recorder.messages.size() == 1; }));
    // Compared as a boolean so that a failure doesn't print two strings of a megabyte each.
    EXPECT_TRUE(recorder.messages[0] == "bin:" + large) << "1 MiB came back changed";

    // Clears the payloads but not the events, so the burst's messages are indexed from 0.
    recorder.messages.clear();
    for (int i = 0; i < 100; ++i)
        socket->send("m" + std::to_string(i));
    // Counts calls of the condition, not frames: tickUntil calls it before each frame, once when
    // it succeeds and once on return, so 3 frames give 5. One message per frame would need at
    // least 100 frames and miss the limit of 50.
    int ticks = 0;
    ASSERT_TRUE(tickUntil([&] {
        ++ticks;
        return recorder.messages.size() == 100;
    }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(recorder.messages[i], "text:m" + std::to_string(i));
    EXPECT_LT(ticks, 50) << "a burst is handed over many messages per frame";
}

TEST_F(NetworkWebSocket, OfferedProtocolsReachTheServer) {
    ws_test::EchoServer server;
    const std::vector<std::string> two = {"chat", "superchat"};
    const std::vector<std::string> none;
    struct Case {
        const std::vector<std::string>* protocols;
        const char* offered;
    };
    // An empty list and a null pointer must look the same to the server: no protocol header,
    // recorded as "".
    const Case cases[] = {{&two, "chat, superchat"}, {&none, ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder, c.protocols);
        EXPECT_EQ(recorder.joined(), "open");
        // The server files a handshake after answering it: the client may open first.
        const std::size_t handshakes = static_cast<std::size_t>(&c - cases) + 1;
        ASSERT_TRUE(waitFor([&] { return server.offeredProtocols().size() == handshakes; }));
        EXPECT_EQ(server.offeredProtocols().back(), c.offered);
    }
}

// A message past its bound, whole or as fragments that never end, is dropped
// as it arrives: an error, a close with status 1009, then the close event.
TEST_F(NetworkWebSocket, MessagesPastTheirBoundCloseWith1009) {
    ws_test::EchoServer server;
    // The first bound is for text and the second for binary. The 2000-byte binary message below is
    // past 1024 but under 4096, so it fails only if binary has a bound of its own.
    WebSocket::setMaxMessageBytes(4096, 1024);
    const std::string text(5000, 't'), binary(2000, 'b');
    const struct {
        const char* name;
        std::function<void(WebSocket&)> send;
    } cases[] = {
        {"text", [&](WebSocket& socket) { socket.send(text); }},
        {"binary",
         [&](WebSocket& socket) {
             socket.send(reinterpret_cast<const unsigned char*>(binary.data()), static_cast<unsigned>(binary.size()));
         }},
        {"fragments that never end", [](WebSocket& socket) { socket.send("fragments-forever"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder);
        // The echo of these 4000 bytes is the single "message" in the expected sequence. The
        // server starts its endless fragments only when its queue of echoes is empty, so this one
        // goes out first.
        socket->send(std::string(4000, 'w')); // within the bound: arrives
        c.send(*socket);
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; })) << recorder.joined();
        EXPECT_EQ(recorder.joined(), "open message error close");
        ASSERT_TRUE(waitFor([&] { return !server.closeCodes().empty(); }));
        EXPECT_EQ(server.closeCodes().back(), 1009);
    }
}

// Under the default bounds, a message of any size past them, as one frame
// still arriving or as fragments that never end, closes its socket with 1009:
// one error, then one close. The service goes on serving other sockets.
TEST_F(NetworkWebSocket, MessagesOfAnySizePastTheDefaultBoundsCloseWith1009) {
    ws_test::FloodServer server;
    ASSERT_TRUE(server.running());
    // The bounds are inclusive: a message of exactly this size must arrive, and one byte more must
    // close the socket.
    const std::size_t text = WebSocket::kDefaultMaxMessageBytes, binary = WebSocket::kDefaultMaxBinaryMessageBytes;
    const struct {
        std::string path;
        bool arrives;
    } cases[] = {
        {"/binary/" + std::to_string(binary), true},
        {"/text/" + std::to_string(text), true},
        {"/binary/" + std::to_string(binary + 1), false},
        {"/binary/2200000", false},
        {"/binary/" + std::to_string(3u << 20), false},
        {"/binary/50000000", false},
        {"/text/" + std::to_string(text + 1), false},
        {"/text/50000000", false},
        {"/fragments/text", false},
        {"/fragments/binary", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Close codes pile up across the cases, so each case waits for the list to grow past this
        // count before it reads the last entry.
        const std::size_t closesBefore = server.closeCodes().size();
        Recorder recorder;
        auto socket = openSocket(server.url(c.path), recorder);
        if (c.arrives) {
            ASSERT_TRUE(tickUntil([&] { return recorder.messages.size() == 1; })) << recorder.joined();
            // The character after the slash tells "/binary/" from "/text/". Only the two cases
            // that arrive get here, so the "/fragments/" paths needn't be handled.
            const bool isBinary = c.path[1] == 'b';
            EXPECT_EQ(recorder.messages[0], (isBinary ? "bin:" : "text:") + std::string(isBinary ? binary : text, 'f'));
            // Here the client ends the connection itself, hence status 1000. In the other cases
            // the broken bound ends it with 1009.
            socket->close();
        }
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; })) << recorder.joined();
        ASSERT_TRUE(waitFor([&] { return server.closeCodes().size() > closesBefore; }));
        EXPECT_EQ(server.closeCodes().back(), c.arrives ? 1000 : 1009);
        // A few more frames give a second error or close event the chance to show up before the
        // sequence is compared.
        for (int i = 0; i < 5; ++i)
            tick();
        EXPECT_EQ(recorder.joined(), c.arrives ? "open message close" : "open error close");
        EXPECT_EQ(socket->getReadyState(), WebSocket::State::CLOSED);
    }
    ws_test::EchoServer echo;
    Recorder later;
    auto socket = openSocket(echo.url(), later);
    socket->send("still served");
    ASSERT_TRUE(tickUntil([&] { return later.messages.size() == 1; })) << later.joined();
    EXPECT_EQ(later.messages[0], "text:still served");
}

TEST_F(NetworkWebSocket, ClosingFromEitherSideAnnouncesCloseOnce) {
    ws_test::EchoServer server;
    {
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder);
        socket->send("last words");
        ASSERT_TRUE(tickUntil([&] { return recorder.messages.size() == 1; }));
        socket->close();
        // close() changes the state at once, while the close event waits for a later frame.
        EXPECT_EQ(socket->getReadyState(), WebSocket::State::CLOSING);
        socket->close(); // a second close changes nothing
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; }));
        for (int i = 0; i < 5; ++i)
            tick();
        EXPECT_EQ(recorder.joined(), "open message close");
        // 3 is the closed state in the WebSocket API's numbering, so the state has already changed
        // when onClose runs.
        EXPECT_EQ(recorder.statesSeen.back(), 3);
        ASSERT_TRUE(waitFor([&] { return !server.closeCodes().empty(); }));
        EXPECT_EQ(server.closeCodes().back(), 1000);
    }
    {
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder);
        // The server answers this text with a close frame and no echo, which is why no "message"
        // appears in the sequence.
        socket->send("close-me");
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; }));
        for (int i = 0; i < 5; ++i)
            tick();
        EXPECT_EQ(recorder.joined(), "open close");
        EXPECT_EQ(socket->getReadyState(), WebSocket::State::CLOSED);
    }
}

TEST_F(NetworkWebSocket, ConnectionsThatCannotBeMadeGiveErrorThenClose) {
    http_test::Socket refusing(false);
    const std::string refused = "ws://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    // After the refused port come a wrong scheme, a missing host, a port above 65535 and a space
    // in the host name. Even addresses that could be rejected at once must report through later
    // frames, not from inside init.
    for (const std::string& url : {refused, std::string("http://127.0.0.1/"), std::string("ws://"),
                                   std::string("ws://127.0.0.1:99999/"), std::string("ws://bad host/")}) {
        SCOPED_TRACE(url);
        Recorder recorder;
        WebSocket socket;
        socket.init(recorder, url);
        EXPECT_TRUE(recorder.events.empty()) << "nothing inside init";
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; }));
        for (int i = 0; i < 5; ++i)
            tick();
        EXPECT_EQ(recorder.joined(), "error close");
        EXPECT_EQ(socket.getReadyState(), WebSocket::State::CLOSED);
    }
}

TEST_F(NetworkWebSocket, SecureSocketsTrustOnlyTheGivenCertificate) {
    // Declared before the server so that it outlives it: its destructor deletes the folder with
    // the key and certificate files.
    ws_test::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.ok()) << "openssl could not make a certificate";
    ws_test::EchoServer server(&certificate);
    ASSERT_TRUE(server.running());
    {
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder);
        // openSocket came back at the error event, and the close event may need further frames.
        ASSERT_TRUE(tickUntil([&] { return recorder.count("close") > 0; }));
        EXPECT_EQ(recorder.joined(), "error close");
    }
    WebSocket::setDefaultCaFile(certificate.certificate());
    {
        Recorder recorder;
        auto socket = openSocket(server.url(), recorder);
        EXPECT_EQ(recorder.joined(), "open");
        socket->send("over tls");
        ASSERT_TRUE(tickUntil([&] { return recorder.messages.size() == 1; }));
        EXPECT_EQ(recorder.messages[0], "text:over tls");
    }
}

TEST_F(NetworkWebSocket, SendOutsideTheOpenStateSendsNothing) {
    ws_test::EchoServer server;
    Recorder recorder;
    WebSocket socket;
    socket.init(recorder, server.url());
    // The three sends cover the connecting, closing and closed states. The server's count of 0
    // shows that the early one is dropped, not queued until the socket opens.
    socket.send("too early");
    ASSERT_TRUE(tickUntil([&] { return recorder.count("open") == 1; }));
    socket.close();
    socket.send("too late");
    ASSERT_TRUE(tickUntil([&] { return recorder.count("close") == 1; }));
    socket.send("after close");
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(server.messages(), 0);
    EXPECT_EQ(recorder.joined(), "open close");
}

TEST_F(NetworkWebSocket, ASocketDroppedWhileOpenClosesWith1001AndStaysSilent) {
    ws_test::EchoServer server;
    Recorder recorder;
    auto socket = openSocket(server.url(), recorder);
    socket->send("echo that nobody hears");
    // The socket is destroyed in the same frame as its send, before the echo can be delivered. The
    // recorder lives on, so a late message or close event would be noted and fail the last check.
    socket.reset();
    for (int i = 0; i < 20; ++i)
        tick();
    ASSERT_TRUE(waitFor([&] { return server.closedConnections() == 1; }));
    ASSERT_FALSE(server.closeCodes().empty());
    // 1001 is the "going away" status, which tells a dropped socket apart from one closed with
    // close(), which sends 1000.
    EXPECT_EQ(server.closeCodes().back(), 1001);
    EXPECT_EQ(recorder.joined(), "open");
}

TEST_F(NetworkWebSocket, ShutdownClosesEverySocketAndDeliversNothingMore) {
    ws_test::EchoServer server;
    Recorder open, connecting;
    auto first = openSocket(server.url(), open);
    WebSocket second;
    http_test::Socket silent(true); // accepts, never answers the handshake
    second.init(connecting, "ws://127.0.0.1:" + std::to_string(silent.port()) + "/");
    first->send("unheard");
    auto started = std::chrono::steady_clock::now();
    // Called with one socket open and one still waiting for its handshake. The time limit shows
    // that shutdown doesn't wait for the silent peer.
    WebSocket::closeAllConnections();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    for (int i = 0; i < 10; ++i)
        tick();
    // Both sockets end as CLOSED without a close event, unlike after close(), so code that relies
    // on onClose for its cleanup isn't told about a shutdown.
    EXPECT_EQ(first->getReadyState(), WebSocket::State::CLOSED);
    EXPECT_EQ(second.getReadyState(), WebSocket::State::CLOSED);
    EXPECT_EQ(open.joined(), "open");
    EXPECT_EQ(connecting.joined(), "");
    // The second socket never connected to this server, so a single closed connection is expected.
    ASSERT_TRUE(waitFor([&] { return server.closedConnections() == 1; }));
}

} // namespace
