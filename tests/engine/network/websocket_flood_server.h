/*
 * Runs the server on one accept thread, which takes a connection, answers the upgrade request and
 * then does the sending itself, while a reader thread lives as long as that connection. The two
 * meet through closeSeen_ and readerDone_, guarded by mutex_ and announced on changed_: the sender
 * polls them between pieces and waits on them once it has no more to send. Blocking socket calls
 * are ended by shutting the socket down, after which the threads can be joined. Tests read the
 * results through accessors that take the same lock.
 */
#pragma once
// A hostile WebSocket server on 127.0.0.1, written on plain sockets so that it
// sends what libwebsockets' server role would buffer or refuse: after the
// handshake it sends what the request's path asks for, as fast as the client
// takes it, while another thread reads the client's frames.
//   /text/N, /binary/N      one frame of N bytes of that type
//   /fragments/text, /fragments/binary
//                           a message of 100 KB fragments that never ends
// It stops sending when the client's close frame arrives, writes down its
// code, and then closes the connection. One connection at a time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ws_test {

class FloodServer {
public:
    // Port 0 lets the system pick a free port, and getsockname then tells which one. If a call in
    // the chain fails, port_ stays 0, no thread is started and running() answers false.
    FloodServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(listener_, 4) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Started in the constructor's body, when the members declared after thread_ are already
        // initialised, because the loop uses them.
        thread_ = std::thread([this] { acceptLoop(); });
    }

    ~FloodServer() {
        // Set before the sockets are shut down, so that a thread woken by the shutdown finds the
        // flag already up.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        {
            // The accept thread closes the descriptor under this same lock, so the number cannot
            // have been closed and reused between the check and the shutdown.
            std::lock_guard<std::mutex> lock(mutex_);
            if (connection_ >= 0)
                ::shutdown(connection_, SHUT_RDWR);
        }
        // Not joinable if the constructor gave up early.
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }

    bool running() const { return port_ != 0; }
    std::string url(const std::string& path) const { return "ws://127.0.0.1:" + std::to_string(port_) + path; }

    // Close codes received from clients, in order (0: a close frame without one).
    std::vector<int> closeCodes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return closeCodes_;
    }
    // Connections that have ended.
    int finishedConnections() {
        std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            // Blocks until a client connects; shutting down the listener makes it return an error,
            // which ends the loop.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                connection_ = fd;
                // Reset before the reader starts, or the close of the previous connection would
                // stop this one at once.
                closeSeen_ = readerDone_ = false;
            }
            std::string path;
            if (handshake(fd, path)) {
                // Started after the handshake, which reads from the same socket, so the two never
                // compete for bytes.
                std::thread reader([this, fd] { readFrames(fd); });
                sendAsked(fd, path);
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    // The sender may finish long before the client closes. A reader that stops for
                    // any reason sets one of the flags and notifies, so a dropped connection ends
                    // the wait too.
                    changed_.wait(lock, [this] { return closeSeen_ || readerDone_ || stopping_; });
                }
                ::shutdown(fd, SHUT_RDWR);
                // The descriptor may be closed only once the reader has stopped using it; the
                // shutdown just before wakes a reader still blocked in recv.
                reader.join();
            }
            // Closing and clearing connection_ under one lock keeps the destructor from touching a
            // stale descriptor. A connection whose handshake failed is counted as finished too.
            std::lock_guard<std::mutex> lock(mutex_);
            ::close(fd);
            connection_ = -1;
            ++finished_;
        }
    }

    static bool handshake(int fd, std::string& path) {
        std::string request;
        char buffer[1024];
        // The request may arrive in several parts, so reading goes on until the empty line. The
        // size limit stops a request that never ends.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // The path lies between the first two spaces: "GET /text/5 HTTP/1.1" gives "/text/5".
        const std::size_t pathStart = request.find(' ') + 1;
        path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        // Header names ignore case but the key does not. The name is therefore sought in a
        // lower-case copy, and the value is cut from the original at the same offset.
        std::string lower = request;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::size_t keyAt = lower.find("sec-websocket-key:");
        if (keyAt == std::string::npos)
            return false;
        // 18 is the length of "sec-websocket-key:".
        std::size_t keyStart = request.find_first_not_of(' ', keyAt + 18);
        const std::string key = request.substr(keyStart, request.find("\r\n", keyStart) - keyStart);
        // The WebSocket protocol fixes this suffix; the SHA-1 of key and suffix, in Base64, proves
        // to the client that the server understood the upgrade.
        const std::string accepted = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(accepted.data()), accepted.size(), digest);
        // The 20-byte digest becomes 28 characters and a terminating zero, so 64 bytes are ample.
        unsigned char encoded[64] = {};
        EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
        const std::string answer =
            std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n") +
            "Connection: Upgrade\r\nSec-WebSocket-Accept: " + reinterpret_cast<const char*>(encoded) + "\r\n\r\n";
        return sendAll(fd, answer.data(), answer.size());
    }

    static bool sendAll(int fd, const char* bytes, std::size_t size) {
        while (size > 0) {
            // One call may take just part of the data, hence the loop. MSG_NOSIGNAL turns a
            // vanished client into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    // Sizes below 126 fit in the second byte; 126 announces two length bytes and 127 eight,
    // highest first. A size of 300 gives 126, 0x01, 0x2c. The mask bit stays clear, as frames from
    // a server are not masked.
    static std::string frameHeader(bool final, int opcode, std::uint64_t size) {
        std::string header(1, static_cast<char>((final ? 0x80 : 0) | opcode));
        if (size < 126) {
            header += static_cast<char>(size);
        } else if (size < 65536) {
            header += static_cast<char>(126);
            for (int shift = 8; shift >= 0; shift -= 8)
                header += static_cast<char>((size >> shift) & 0xff);
        } else {
            header += static_cast<char>(127);
            for (int shift = 56; shift >= 0; shift -= 8)
                header += static_cast<char>((size >> shift) & 0xff);
        }
        return header;
    }

    bool keepSending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !closeSeen_ && !readerDone_ && !stopping_;
    }

    // Payload in pieces, each only once the last is taken, until the client closes.
    void sendAsked(int fd, const std::string& path) {
        // Plain ASCII, so the payload is valid UTF-8 wherever a text message is cut.
        const std::string chunk(65536, 'f');
        if (path.rfind("/fragments/", 0) == 0) {
            const int opcode = path == "/fragments/binary" ? 2 : 1;
            const std::size_t kFragment = 100000;
            for (bool first = true; keepSending(); first = false) {
                // The first fragment carries the message type and later ones opcode 0, for
                // continuation. The final bit is never set, so the client cannot complete the
                // message.
                const std::string header = frameHeader(false, first ? opcode : 0, kFragment);
                if (!sendAll(fd, header.data(), header.size()))
                    return;
                // Each fragment goes out as 65536 and then 34464 bytes. A close seen in between
                // leaves the fragment incomplete.
                for (std::size_t left = kFragment; left > 0 && keepSending();) {
                    const std::size_t piece = std::min(left, chunk.size());
                    if (!sendAll(fd, chunk.data(), piece))
                        return;
                    left -= piece;
                }
            }
            return;
        }
        const bool binary = path.rfind("/binary/", 0) == 0;
        // For any other path nothing is sent, and the connection just waits for the client to
        // close.
        if (!binary && path.rfind("/text/", 0) != 0)
            return;
        // 8 and 6 are the lengths of the two prefixes. What follows must be a number, since
        // std::stoull throws otherwise.
        std::uint64_t left = std::stoull(path.substr(binary ? 8 : 6));
        // The header announces the full size before any payload, so the client can judge the
        // message by its length alone.
        const std::string header = frameHeader(true, binary ? 2 : 1, left);
        if (!sendAll(fd, header.data(), header.size()))
            return;
        while (left > 0 && keepSending()) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
            if (!sendAll(fd, chunk.data(), piece))
                return;
            left -= piece;
        }
    }

    // Fills the whole buffer or fails: recv may return fewer bytes than asked, and 0 means that
    // the peer has closed.
    bool receive(int fd, unsigned char* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t got = ::recv(fd, bytes, size, 0);
            if (got <= 0)
                return false;
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // The client's frames (masked, as clients must): only the close matters.
    void readFrames(int fd) {
        for (;;) {
            unsigned char head[2];
            if (!receive(fd, head, 2))
                break;
            std::uint64_t size = head[1] & 0x7f;
            const int extra = size == 126 ? 2 : size == 127 ? 8 : 0;
            if (extra) {
                unsigned char longer[8];
                if (!receive(fd, longer, static_cast<std::size_t>(extra)))
                    break;
                size = 0;
                for (int i = 0; i < extra; ++i)
                    size = (size << 8) | longer[i];
            }
            // Left at zero for an unmasked frame, so the XOR below changes nothing.
            unsigned char mask[4] = {};
            if ((head[1] & 0x80) && !receive(fd, mask, 4))
                break;
            // Checked before the allocation, so a huge announced length ends the reading instead
            // of claiming memory.
            if (size > (1u << 20))
                break;
            std::vector<unsigned char> payload(static_cast<std::size_t>(size));
            if (size && !receive(fd, payload.data(), payload.size()))
                break;
            for (std::size_t i = 0; i < payload.size(); ++i)
                payload[i] ^= mask[i & 3];
            if ((head[0] & 0x0f) == 8) {
                std::lock_guard<std::mutex> lock(mutex_);
                // The code is the first two bytes, high byte first: 0x03 0xe8 is 1000. It is
                // stored under the same lock as the flag, so whoever sees the flag can also find
                // the code.
                closeCodes_.push_back(payload.size() >= 2 ? (payload[0] << 8) | payload[1] : 0);
                closeSeen_ = true;
                changed_.notify_all();
                return;
            }
        }
        // Reached when the connection ends or a frame is too large, without a close frame having
        // been read.
        std::lock_guard<std::mutex> lock(mutex_);
        readerDone_ = true;
        changed_.notify_all();
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Atomic because the destructor sets it, and the accept loop tests it, without holding the
    // mutex.
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int connection_ = -1;
    bool closeSeen_ = false;
    bool readerDone_ = false;
    std::vector<int> closeCodes_;
    int finished_ = 0;
};

} // namespace ws_test
