#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {
namespace network {

struct SocketLink;

// A WebSocket client (ws and wss) on libwebsockets. One service thread runs
// every connection (libwebsockets is not thread-safe: only that thread
// touches it). Main-thread API: sends are queued under a lock, the service
// thread is woken and frames leave on the writable callback; open, message,
// error and close reach the delegate in order on the main thread through
// the director's scheduler, never inside init. The ready state changes on
// the main thread with the event that announces it.
class WebSocket {
public:
    enum class State { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode { TIME_OUT, CONNECTION_FAILURE, UNKNOWN, MESSAGE_TOO_BIG };

    // One whole message (fragments assembled).
    struct Data {
        char* bytes = nullptr;
        ssize_t len = 0;
        ssize_t issued = 0;
        bool isBinary = false;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    WebSocket();
    // Drops the delegate and pending events; an open connection is closed
    // with code 1001 without waiting for the peer.
    virtual ~WebSocket();

    // Starts connecting. protocols (may be null) go out as the offered
    // sub-protocols; caFile (or, when empty, the default CA file, or the
    // system's store) decides whom wss trusts. A URL that cannot be used
    // fails like a refused connection: error, then close, both later.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFile = "");

    // A text frame; ignored (with a log line) unless open.
    void send(const std::string& message);
    // A binary frame; ignored (with a log line) unless open.
    void send(const unsigned char* binaryMsg, unsigned int len);
    // Starts the closing handshake (code 1000); close is announced when the
    // peer answered or libwebsockets gave up waiting (5 seconds).
    void close();

    State getReadyState() const { return _readyState; }
    const std::string& getUrl() const { return _url; }

    // Trusted certificates (PEM) for wss sockets made without a CA file of their own.
    static void setDefaultCaFile(const std::string& caFile);
    static const std::string& getDefaultCaFile();
    // Bounds on what a server may send. A message (all its fragments, or the
    // fragments so far of one that never finishes) past its bound is dropped
    // as it arrives: the socket reports MESSAGE_TOO_BIG, closes with status
    // 1009 and then announces its close. Binary messages reach scripts as a
    // table of numbers, several times their size, hence their lower bound.
    static constexpr std::size_t kDefaultMaxMessageBytes = 16u << 20;
    static constexpr std::size_t kDefaultMaxBinaryMessageBytes = 2u << 20;
    static void setMaxMessageBytes(std::size_t text, std::size_t binary);
    static std::size_t getMaxMessageBytes(bool binary);

    // Shutdown: every connection closed at once, the service thread joined,
    // nothing pending delivered; sockets are left closed.
    static void closeAllConnections();

    struct Connection;
    struct Event;

private:
    friend struct SocketLink;
    void dispatch(const Event& event);
    void queueFrame(const char* bytes, std::size_t length, bool binary);
    void abandon();

    Delegate* _delegate = nullptr;
    std::string _url;
    State _readyState = State::CONNECTING;
    std::shared_ptr<Connection> _connection;
};

} // namespace network
} // namespace engine
