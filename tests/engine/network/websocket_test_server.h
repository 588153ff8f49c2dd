#pragma once
// A WebSocket echo server on 127.0.0.1 (libwebsockets' server role, own
// thread), plain or TLS with a self-signed certificate made for the run.
// It echoes each whole message with its type, closes (1000) when it receives
// the text "close-me", answers "fragments-forever" with a text message whose
// fragments never end, and writes down what it saw: the offered protocols of
// each handshake and the close code of each close frame from a client.

#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extras/http_test_server.h"

// LeakSanitizer's switches, when it is linked in.
extern "C" {
__attribute__((weak)) void __lsan_disable();
__attribute__((weak)) void __lsan_enable();
}

namespace ws_test {

// libwebsockets' server role keeps a few kilobytes of TLS state of its first
// accepted connection past the end of its context. Only the test server
// runs that role, so its thread's allocations are not leak-checked.
struct LeakCheckPause {
    LeakCheckPause() {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~LeakCheckPause() {
        if (__lsan_enable)
            __lsan_enable();
    }
};

// A key and a certificate for 127.0.0.1, signed by itself; removed with the object.
class SelfSignedCertificate {
public:
    SelfSignedCertificate() {
        char folder[] = "/tmp/varnokt_wss_XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        ok_ = http_test::runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key(), "-out", certificate(),
                                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days",
                                     "1"}) == 0;
    }
    ~SelfSignedCertificate() {
        if (!folder_.empty())
            http_test::runCommand({"rm", "-rf", folder_});
    }
    bool ok() const { return ok_; }
    std::string key() const { return folder_ + "/key.pem"; }
    std::string certificate() const { return folder_ + "/cert.pem"; }

private:
    std::string folder_;
    bool ok_ = false;
};

class EchoServer {
public:
    // With a certificate the server speaks wss.
    explicit EchoServer(const SelfSignedCertificate* tls = nullptr) : secure_(tls != nullptr) {
        static const char* names[] = {"echo", "chat", "superchat"};
        for (int i = 0; i < 3; ++i) {
            protocols_[i].name = names[i];
            protocols_[i].callback = &EchoServer::callback;
            protocols_[i].rx_buffer_size = 65536;
        }
        lws_set_log_level(LLL_ERR, nullptr);
        port_ = http_test::freePort();
        lws_context_creation_info info{};
        info.port = port_;
        info.iface = "127.0.0.1";
        info.protocols = protocols_;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        // Never a client: no trust store for outgoing connections.
        info.options = LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
        if (tls) {
            info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            certificate_ = tls->certificate();
            key_ = tls->key();
            info.ssl_cert_filepath = certificate_.c_str();
            info.ssl_private_key_filepath = key_.c_str();
        }
        {
            LeakCheckPause pause;
            context_ = lws_create_context(&info);
        }
        if (context_)
            thread_ = std::thread([this] {
                LeakCheckPause pause;
                while (!stopping_)
                    lws_service(context_, 0);
            });
    }

    ~EchoServer() {
        if (!context_)
            return;
        stopping_ = true;
        lws_cancel_service(context_);
        thread_.join();
        LeakCheckPause pause;
        lws_context_destroy(context_);
    }

    bool running() const { return context_ != nullptr; }
    std::string url(const std::string& path = "/") const {
        return std::string(secure_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Offered protocols (the handshake's header, "" when none) of each connection so far.
    std::vector<std::string> offeredProtocols() {
        std::lock_guard<std::mutex> lock(mutex_);
        return offered_;
    }
    // Close codes received from clients, in order.
    std::vector<int> closeCodes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return closeCodes_;
    }
    // Messages received (all connections).
    int messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    // Connections whose socket has closed.
    int closedConnections() {
        std::lock_guard<std::mutex> lock(mutex_);
        return closed_;
    }

private:
    struct Frame {
        std::vector<unsigned char> buffer; // LWS_PRE head room, then payload
        bool binary = false;
        bool close = false;
    };
    struct Session {
        std::string received;
        bool binary = false;
        bool receiving = false;
        std::deque<Frame> outgoing;
        int fragmentsSent = -1; // counting once "fragments-forever" came
    };

    static int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
        auto* server = static_cast<EchoServer*>(lws_context_user(lws_get_context(wsi)));
        return server ? server->onCallback(wsi, reason, in, len) : 0;
    }

    int onCallback(lws* wsi, lws_callback_reasons reason, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_ESTABLISHED: {
                char offered[256] = {};
                int length = lws_hdr_copy(wsi, offered, sizeof offered, WSI_TOKEN_PROTOCOL);
                std::lock_guard<std::mutex> lock(mutex_);
                offered_.push_back(length > 0 ? std::string(offered, length) : std::string());
                sessions_[wsi] = Session();
                return 0;
            }
            case LWS_CALLBACK_RECEIVE: {
                Session& session = sessions_[wsi];
                if (!session.receiving) {
                    session.receiving = true;
                    session.binary = lws_frame_is_binary(wsi) != 0;
                    session.received.clear();
                }
                session.received.append(static_cast<const char*>(in), len);
                if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0)
                    return 0;
                session.receiving = false;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    ++messages_;
                }
                Frame frame;
                frame.binary = session.binary;
                frame.close = !session.binary && session.received == "close-me";
                if (!session.binary && session.received == "fragments-forever") {
                    session.fragmentsSent = 0;
                    lws_callback_on_writable(wsi);
                    return 0;
                }
                frame.buffer.resize(LWS_PRE + session.received.size());
                std::copy(session.received.begin(), session.received.end(), frame.buffer.begin() + LWS_PRE);
                session.outgoing.push_back(std::move(frame));
                lws_callback_on_writable(wsi);
                return 0;
            }
            case LWS_CALLBACK_SERVER_WRITEABLE: {
                Session& session = sessions_[wsi];
                if (session.fragmentsSent >= 0 && session.outgoing.empty()) {
                    std::vector<unsigned char> piece(LWS_PRE + 4096, 'f');
                    const int kind = session.fragmentsSent++ == 0 ? LWS_WRITE_TEXT : LWS_WRITE_CONTINUATION;
                    if (lws_write(wsi, piece.data() + LWS_PRE, 4096,
                                  static_cast<lws_write_protocol>(kind | LWS_WRITE_NO_FIN)) < 0)
                        return -1;
                    lws_callback_on_writable(wsi);
                    return 0;
                }
                if (session.outgoing.empty())
                    return 0;
                Frame frame = std::move(session.outgoing.front());
                session.outgoing.pop_front();
                if (frame.close) {
                    lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                    return -1;
                }
                if (lws_write(wsi, frame.buffer.data() + LWS_PRE, frame.buffer.size() - LWS_PRE,
                              frame.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) < 0)
                    return -1;
                if (!session.outgoing.empty() || session.fragmentsSent >= 0)
                    lws_callback_on_writable(wsi);
                return 0;
            }
            case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
                const auto* payload = static_cast<const unsigned char*>(in);
                std::lock_guard<std::mutex> lock(mutex_);
                closeCodes_.push_back(len >= 2 ? (payload[0] << 8) | payload[1] : 0);
                return 0;
            }
            case LWS_CALLBACK_CLOSED: {
                sessions_.erase(wsi);
                std::lock_guard<std::mutex> lock(mutex_);
                ++closed_;
                return 0;
            }
            default:
                return 0;
        }
    }

    bool secure_;
    int port_ = 0;
    std::string certificate_, key_;
    lws_protocols protocols_[4] = {};
    lws_context* context_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::map<lws*, Session> sessions_; // server thread only
    std::mutex mutex_;
    std::vector<std::string> offered_;
    std::vector<int> closeCodes_;
    int messages_ = 0;
    int closed_ = 0;
};

} // namespace ws_test
