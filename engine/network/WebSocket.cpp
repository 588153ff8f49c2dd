/*
 * Runs WebSocket client connections on one libwebsockets service thread while the sockets and
 * their delegates stay on the main thread. A socket and the service share a Connection: init fills
 * it and hands it over, then send and close leave frames or a close code in it under its mutex and
 * wake the service, which writes when libwebsockets reports the connection writable. Results
 * travel back as Events posted to the scheduler, through a SocketLink, into dispatch, which alone
 * calls the delegate. The service starts with the first usable init and ends in
 * closeAllConnections, which first cuts each live socket off from its connection.
 */
#include "engine/network/WebSocket.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <libwebsockets.h>
#include <openssl/x509.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ShutdownHooks.h"

namespace engine {
namespace network {

namespace {

constexpr const char* kProtocolName = "varnokt-websocket";
// Upper size of the pieces in which libwebsockets hands over received data, so a larger message
// takes several receive callbacks and has to be put together.
constexpr std::size_t kReceiveChunk = 65536;
// At shutdown, how long the service may take to send the close frames of
// the sockets still open.
constexpr lws_usec_t kShutdownGrace = 300 * LWS_US_PER_MS;
// After a message past its bound, how long the close frame may wait to be sent.
constexpr int kTooBigCloseGraceSeconds = 5;

// One whole outgoing message. lws_write puts the frame header into the bytes just before the
// payload, so the head room must belong to the same buffer.
struct Frame {
    std::vector<unsigned char> buffer; // LWS_PRE bytes of head room, then the payload
    bool binary = false;
};

// The pieces of a ws:// or wss:// URL.
struct Address {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;
};

bool parseUrl(const std::string& url, Address& address) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "ws" && scheme != "wss")
        return false;
    address.secure = scheme == "wss";
    std::size_t hostStart = schemeEnd + 3;
    std::size_t pathStart = url.find('/', hostStart);
    std::string authority =
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    address.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    address.port = address.secure ? 443 : 80;
    std::size_t portStart = std::string::npos;
    // An IPv6 host has colons of its own, so its brackets mark where it ends. In "[::1]:9000" the
    // bracket closes at index 4, the host is the three characters "::1" and the port starts at
    // index 6. Anything but a colon after the bracket is refused.
    if (!authority.empty() && authority[0] == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        address.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return false;
            portStart = close + 2;
        }
    } else {
        std::size_t colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portStart = colon + 1;
    }
    if (portStart != std::string::npos) {
        std::string digits = authority.substr(portStart);
        // A colon with nothing after it is refused too. Five digits at most keep std::stoi from
        // overflowing: 99999 still converts and is then turned down by the range check.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        address.port = std::stoi(digits);
        if (address.port < 1 || address.port > 65535)
            return false;
    }
    // Control bytes would end up in the handshake's header lines.
    auto unsafe = [](unsigned char c) { return c < 0x21 || c == 0x7f; };
    return !address.host.empty() && std::none_of(address.host.begin(), address.host.end(), unsafe) &&
           std::none_of(address.path.begin(), address.path.end(), unsafe);
}

std::string g_defaultCaFile;
// Read by the service thread.
std::atomic<std::size_t> g_maxTextMessageBytes{WebSocket::kDefaultMaxMessageBytes};
std::atomic<std::size_t> g_maxBinaryMessageBytes{WebSocket::kDefaultMaxBinaryMessageBytes};

// OpenSSL's bundle of trusted certificates (SSL_CERT_FILE overrides it, as in OpenSSL).
const char* systemCaFile() {
    const char* fromEnvironment = std::getenv(X509_get_default_cert_file_env());
    return fromEnvironment && *fromEnvironment ? fromEnvironment : X509_get_default_cert_file();
}

// The log level belongs to the whole process, so it is set once, from init, before the first
// context is created.
void quietLibraryLogs() {
    static std::once_flag once;
    std::call_once(once, [] { lws_set_log_level(LLL_ERR, nullptr); });
}

} // namespace

// What the service thread hands to the main thread.
struct WebSocket::Event {
    // What the other fields mean depends on the kind: bytes is filled for MESSAGE, error is read
    // for ERROR, and binary goes with a MESSAGE or with an ERROR for a message that was too big.
    // Each ERROR posted in this code is followed by a CLOSE.
    enum Kind { OPEN, MESSAGE, ERROR, CLOSE } kind;
    std::string bytes;
    bool binary = false;
    WebSocket::ErrorCode error = WebSocket::ErrorCode::CONNECTION_FAILURE;
};

// Main-thread pointer from a connection back to its socket; emptied when the
// socket goes, so events still queued in the scheduler find nobody.
struct SocketLink {
    // Set by init and emptied by abandon, both on the main thread where deliver also runs, so it
    // needs no lock. Queued events hold the link itself, which therefore outlives the socket as
    // long as one is waiting.
    WebSocket* socket = nullptr;
    void deliver(const WebSocket::Event& event) {
        if (socket)
            socket->dispatch(event);
    }
};

// One socket's connection, shared by the socket (main thread) and the service.
struct WebSocket::Connection {
    // Set before the service sees it, then only read.
    Address address;
    std::string protocolHeader;
    std::string caFile;
    std::shared_ptr<SocketLink> link;

    // Guarded by mutex.
    std::mutex mutex;
    // Whole messages in sending order; the main thread adds at the back, the service takes from
    // the front.
    std::deque<Frame> outgoing;
    // 1000 after close(), 1001 after abandon(). Frames still queued go out ahead of it unless the
    // connection is abandoned.
    int closeCode = 0; // 0 until a close is asked for
    // The socket has let go: unsent frames are dropped, and a handshake still under way is stopped
    // instead of being completed.
    bool abandoned = false;

    // Service thread only.
    lws* wsi = nullptr; // until libwebsockets destroyed it
    bool opened = false;
    // Once set, nothing more is posted for this connection. The failure, close and destroy
    // callbacks can all come for one connection, and this flag keeps the socket from getting a
    // second close.
    bool ended = false; // close (or error and close) posted
    // True between the first and the last piece of a message; the first piece decides whether the
    // message is binary.
    bool receiving = false;
    bool receivingBinary = false;
    bool discarding = false; // a message went past its bound: all the rest is dropped until the close
    bool closeSent = false;  // the 1009 close frame
    std::string received;
};

namespace {

using ConnectionPtr = std::shared_ptr<WebSocket::Connection>;

struct ShutdownTimer {
    lws_sorted_usec_list_t sul; // first: the timer callback gets its address
    bool over = false;
};

int serviceCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t len);

// The one libwebsockets context and the thread that runs it. Made on the
// main thread with the first socket, ended by closeAllConnections.
class Service {
public:
    explicit Service(Scheduler* scheduler) : _scheduler(scheduler) {
        _scheduler->retain();
        _protocols[0].name = kProtocolName;
        _protocols[0].callback = serviceCallback;
        _protocols[0].rx_buffer_size = kReceiveChunk;
        // Started last and in the body: run reads _protocols and members declared after _thread,
        // which must all be built by then.
        _thread = std::thread([this] { run(); });
    }

    // Main thread: lets open connections send their close frames (briefly),
    // then drops everything and joins the thread.
    ~Service() {
        {
            // If the context does not exist yet, the wake below does nothing, but run calls
            // onWakeUp itself once the context is there and finds the flag then.
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        wake();
        _thread.join();
        // Released after the join, because the service thread posts into the scheduler until it
        // ends.
        _scheduler->release();
    }

    // Main thread.
    void connect(const ConnectionPtr& connection) {
        {
            // run sets _dead and takes the remaining _pending under this same lock, so a
            // connection is either picked up by the thread or failed here; none is left waiting
            // without an answer.
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_dead) {
                _pending.push_back(connection);
                if (_context)
                    lws_cancel_service(_context);
                return;
            }
        }
        fail(*connection); // libwebsockets could not be set up
    }
    void wake() {
        // The lock keeps run from clearing _context between the test and the call.
        std::lock_guard<std::mutex> lock(_mutex);
        if (_context)
            lws_cancel_service(_context);
    }

    // Any thread.
    void post(const WebSocket::Connection& connection, WebSocket::Event event) {
        // Captures the link and not the connection, so an event waiting in the scheduler does not
        // keep the connection alive. The link's socket pointer is looked at when the function
        // runs, on the main thread.
        _scheduler->performFunctionInMainThread(
            [link = connection.link, event = std::move(event)] { link->deliver(event); });
    }

    // Service thread.
    int onCallback(lws* wsi, lws_callback_reasons reason, WebSocket::Connection* connection, void* in, std::size_t len);

private:
    void run();
    void onWakeUp();
    void start(const ConnectionPtr& connection);
    lws_vhost* vhostFor(const std::string& caFile);
    void fail(WebSocket::Connection& connection);
    int onWritable(lws* wsi, WebSocket::Connection& connection);
    void forget(WebSocket::Connection* connection);

    Scheduler* _scheduler; // retained: events are posted into it
    std::thread _thread;
    // The second entry stays zeroed: libwebsockets reads the list up to an entry without a name.
    lws_protocols _protocols[2] = {};

    // Guarded by _mutex.
    std::mutex _mutex;
    lws_context* _context = nullptr;
    std::vector<ConnectionPtr> _pending;
    bool _stopping = false;
    bool _dead = false; // the service has ended: nothing more is started

    // Service thread only.
    std::vector<ConnectionPtr> _connections;
    std::map<std::string, lws_vhost*> _vhosts; // by CA file
    ShutdownTimer _shutdownTimer{};
    bool _shutdownArmed = false;
};

Service* g_service = nullptr; // main thread

int serviceCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t len) {
    lws_context* context = lws_get_context(wsi);
    auto* service = context ? static_cast<Service*>(lws_context_user(context)) : nullptr;
    if (!service)
        return lws_callback_http_dummy(wsi, reason, nullptr, in, len);
    // The raw pointer given to libwebsockets in start; null for a wsi that was not made there.
    auto* connection = static_cast<WebSocket::Connection*>(lws_get_opaque_user_data(wsi));
    return service->onCallback(wsi, reason, connection, in, len);
}

// The cast holds because sul is the first member of ShutdownTimer, so both have the same address.
void onShutdownGraceOver(lws_sorted_usec_list_t* sul) { reinterpret_cast<ShutdownTimer*>(sul)->over = true; }

// Body of the service thread: creates the context, serves it until shutdown, then fails what was
// never started. Each libwebsockets object made here is also destroyed here. If there is no
// context, the loop is passed over and the waiting connections get their error and close at the
// end.
void Service::run() {
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = _protocols;
    info.gid = -1;
    info.uid = -1;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
    info.user = this;
    lws_context* context = lws_create_context(&info);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Published before vhostFor is called, since that reads _context.
        _context = context;
    }
    // Wake-ups reach the protocols of vhosts only: one must exist from the start.
    if (context && !vhostFor(systemCaFile())) {
        lws_context_destroy(context);
        context = nullptr;
        std::lock_guard<std::mutex> lock(_mutex);
        _context = nullptr;
    }
    if (context) {
        onWakeUp(); // sockets made before the context was there
        // Ends early once shutdown is asked for and no connection is left; otherwise the grace
        // timer ends it, so a peer that does not answer the close cannot hold up the join for
        // long.
        while (!_shutdownTimer.over) {
            if (lws_service(context, 0) < 0)
                break;
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping && _connections.empty() && _pending.empty())
                break;
        }
    }
    std::vector<ConnectionPtr> leftover;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _context = nullptr;
        _dead = true;
        leftover.swap(_pending);
    }
    for (const ConnectionPtr& connection : _connections)
        connection->ended = true; // what the destruction reports goes to nobody
    if (context)
        lws_context_destroy(context);
    // Cleared after the context is destroyed, because the callbacks made during the destruction
    // still use the raw connection pointers.
    _connections.clear();
    for (const ConnectionPtr& connection : leftover)
        fail(*connection); // never started: no context
}

// Woken by the main thread: new sockets, queued frames, closes, drops, shutdown.
void Service::onWakeUp() {
    std::vector<ConnectionPtr> starting;
    bool stopping = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Taken out under the lock and started after it is released: start and vhostFor lock
        // _mutex themselves, and it is not recursive.
        starting.swap(_pending);
        stopping = _stopping;
    }
    for (const ConnectionPtr& connection : starting)
        start(connection);
    if (stopping && !_shutdownArmed) {
        // Without the flag, each further wake-up would schedule the timer anew and push the end of
        // the grace back.
        _shutdownArmed = true;
        lws_context* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            context = _context;
        }
        lws_sul_schedule(context, 0, &_shutdownTimer.sul, onShutdownGraceOver, kShutdownGrace);
    }
    for (const ConnectionPtr& connection : _connections) {
        bool wantsWrite = false;
        bool abandoned = false;
        {
            std::lock_guard<std::mutex> lock(connection->mutex);
            wantsWrite = connection->closeCode != 0 || !connection->outgoing.empty();
            abandoned = connection->abandoned;
        }
        if (!connection->wsi || connection->ended)
            continue;
        // The kill must be the asynchronous one: closing at once would run the destroy callback
        // inside this loop, and forget would erase from _connections while it is being walked. An
        // abandoned connection that is already open takes the other branch, since abandon also
        // sets a close code.
        if (abandoned && !connection->opened)
            lws_set_timeout(connection->wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC); // stop connecting
        else if (wantsWrite && connection->opened)
            lws_callback_on_writable(connection->wsi);
    }
}

// One vhost for each CA file, as the client's trust store belongs to the vhost. The first is named
// "client0", the next "client1". A failure is not remembered, so the next connection with that
// file tries again. Returns null on failure.
lws_vhost* Service::vhostFor(const std::string& caFile) {
    auto found = _vhosts.find(caFile);
    if (found != _vhosts.end())
        return found->second;
    lws_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        context = _context;
    }
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = _protocols;
    info.gid = -1;
    info.uid = -1;
    // The trust store is named as a file, so libwebsockets loads exactly it.
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
    info.client_ssl_ca_filepath = caFile.c_str();
    std::string name = "client" + std::to_string(_vhosts.size());
    info.vhost_name = name.c_str();
    lws_vhost* vhost = lws_create_vhost(context, &info);
    if (vhost)
        _vhosts[caFile] = vhost;
    return vhost;
}

void Service::start(const ConnectionPtr& connection) {
    {
        std::lock_guard<std::mutex> lock(connection->mutex);
        if (connection->abandoned)
            return; // dropped before it got going
    }
    lws_vhost* vhost = vhostFor(connection->caFile);
    lws_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        context = _context;
    }
    if (!vhost) {
        fail(*connection);
        return;
    }
    // Must come before the connect call, which can already run callbacks that use the raw pointer
    // or forget the connection. The caller's own shared pointer keeps it alive through such a
    // call.
    _connections.push_back(connection);
    const Address& address = connection->address;
    lws_client_connect_info request{};
    request.context = context;
    request.vhost = vhost;
    request.address = address.host.c_str();
    request.port = address.port;
    request.ssl_connection = address.secure ? LCCSCF_USE_SSL : 0;
    request.path = address.path.c_str();
    request.host = address.host.c_str();
    request.origin = address.host.c_str();
    // Null leaves the subprotocol header out of the handshake. The local name below ties the
    // connection to serviceCallback whatever subprotocols are offered.
    request.protocol = connection->protocolHeader.empty() ? nullptr : connection->protocolHeader.c_str();
    request.local_protocol_name = kProtocolName;
    request.ietf_version_or_minus_one = -1;
    request.opaque_user_data = connection.get();
    request.pwsi = &connection->wsi;
    // A failed call may or may not have reported the error through a callback already. The ended
    // flag tells the two apart, so the socket gets one error and one close, and forget does
    // nothing if the entry is already gone.
    if (!lws_client_connect_via_info(&request)) {
        connection->wsi = nullptr;
        if (!connection->ended)
            fail(*connection);
        forget(connection.get());
    }
}

void Service::fail(WebSocket::Connection& connection) {
    post(connection, {WebSocket::Event::ERROR, {}, false});
    post(connection, {WebSocket::Event::CLOSE, {}, false});
    connection.ended = true;
}

// May drop the last reference and destroy the connection, so the pointer must not be used
// afterwards.
void Service::forget(WebSocket::Connection* connection) {
    auto found = std::find_if(_connections.begin(), _connections.end(),
                              [connection](const ConnectionPtr& held) { return held.get() == connection; });
    if (found != _connections.end())
        _connections.erase(found);
}

int Service::onCallback(lws* wsi, lws_callback_reasons reason, WebSocket::Connection* connection, void* in,
                        std::size_t len) {
    using Event = WebSocket::Event;
    // Handled before the null check below, because a wake-up belongs to no connection.
    if (reason == LWS_CALLBACK_EVENT_WAIT_CANCELLED) {
        onWakeUp();
        return 0;
    }
    if (!connection)
        return lws_callback_http_dummy(wsi, reason, nullptr, in, len);
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            connection->opened = true;
            post(*connection, {Event::OPEN, {}, false});
            {
                std::lock_guard<std::mutex> lock(connection->mutex);
                // A close() made while connecting was passed over by onWakeUp, as the connection
                // was not open yet, so it is picked up here. A frame can be waiting too, if the
                // main thread handled the open event posted just above and sent at once.
                if (connection->closeCode || !connection->outgoing.empty())
                    lws_callback_on_writable(wsi);
            }
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            if (connection->discarding)
                return 0;
            if (!connection->receiving) {
                connection->receiving = true;
                connection->receivingBinary = lws_frame_is_binary(wsi) != 0;
                connection->received.clear();
            }
            // Checked before appending, so received does not grow past the bound. With a bound of
            // 100000, pieces of 65536 and 34464 bytes make exactly 100000 and pass; one byte more
            // is refused. The bound is read for each piece, so a change also reaches a message
            // already on its way.
            if (connection->received.size() + len > WebSocket::getMaxMessageBytes(connection->receivingBinary)) {
                // Dropped as it comes: neither the bytes nor a table of them pile up.
                std::string().swap(connection->received);
                connection->receiving = false;
                // Closed for the script at once: a peer that sends this need not answer the close.
                if (!connection->ended) {
                    post(*connection,
                         {Event::ERROR, {}, connection->receivingBinary, WebSocket::ErrorCode::MESSAGE_TOO_BIG});
                    post(*connection, {Event::CLOSE, {}, false});
                    connection->ended = true;
                }
                connection->discarding = true;
                // Refusing here would leave libwebsockets mid-frame, writing the rest
                // of it past its buffer: the close frame goes out when writable, and a
                // peer that never lets it out is dropped after a grace.
                lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, kTooBigCloseGraceSeconds);
                lws_callback_on_writable(wsi);
                return 0;
            }
            connection->received.append(static_cast<const char*>(in), len);
            // Both tests are needed: a message may span several frames, and one frame may arrive
            // in several pieces. The message is complete at the last piece of its last frame.
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                connection->receiving = false;
                if (!connection->ended)
                    post(*connection, {Event::MESSAGE, std::move(connection->received), connection->receivingBinary});
                // A moved-from string has no specified content, so it is emptied explicitly.
                connection->received.clear();
            }
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return onWritable(wsi, *connection);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            if (!connection->ended)
                fail(*connection);
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            // The wsi still exists here; the connection is let go in the destroy callback that
            // follows.
            if (!connection->ended) {
                post(*connection, {Event::CLOSE, {}, false});
                connection->ended = true;
            }
            return 0;
        case LWS_CALLBACK_WSI_DESTROY:
            // An older or different wsi must not end the connection. forget comes last, since it
            // may destroy the connection.
            if (wsi == connection->wsi) {
                // Gone without a word: a failed handshake, or a drop after open.
                if (!connection->ended) {
                    if (!connection->opened)
                        post(*connection, {Event::ERROR, {}, false});
                    post(*connection, {Event::CLOSE, {}, false});
                    connection->ended = true;
                }
                connection->wsi = nullptr;
                forget(connection);
            }
            return 0;
        default:
            return lws_callback_http_dummy(wsi, reason, nullptr, in, len);
    }
}

// Writes at most one frame for each call, as libwebsockets expects, and asks to be called again
// while more is waiting. Returning -1 makes libwebsockets close the connection.
int Service::onWritable(lws* wsi, WebSocket::Connection& connection) {
    if (connection.discarding) {
        if (connection.closeSent)
            return 0; // sent: libwebsockets waits for the answer
        connection.closeSent = true;
        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
        return -1;
    }
    Frame frame;
    bool haveFrame = false;
    bool more = false;
    int code = 0;
    {
        std::lock_guard<std::mutex> lock(connection.mutex);
        if (!connection.outgoing.empty() && !connection.abandoned) {
            // Moved out so that the mutex is free during lws_write and the main thread can go on
            // queueing. Frames go before the close code, so messages sent before close() still
            // leave; with two frames and a close waiting, three calls are needed.
            frame = std::move(connection.outgoing.front());
            connection.outgoing.pop_front();
            haveFrame = true;
            more = !connection.outgoing.empty() || connection.closeCode != 0;
        } else {
            code = connection.closeCode;
        }
    }
    if (haveFrame) {
        // Cannot wrap around: queueFrame gives each buffer at least LWS_PRE bytes, and an empty
        // message gives length 0.
        std::size_t length = frame.buffer.size() - LWS_PRE;
        if (lws_write(wsi, frame.buffer.data() + LWS_PRE, length, frame.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) < 0)
            return -1;
        if (more)
            lws_callback_on_writable(wsi);
        return 0;
    }
    if (code) {
        lws_close_reason(wsi, static_cast<lws_close_status>(code), nullptr, 0);
        return -1; // libwebsockets sends the close frame and waits for the answer
    }
    return 0;
}

} // namespace

// ---- Main thread ------------------------------------------------------------

namespace {

std::set<WebSocket*>& liveSockets() {
    static std::set<WebSocket*> sockets;
    return sockets;
}

// Error then close for a connection the service never saw.
void postFailureFromMain(const std::shared_ptr<SocketLink>& link) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto kind : {WebSocket::Event::ERROR, WebSocket::Event::CLOSE})
        scheduler->performFunctionInMainThread([link, kind] { link->deliver({kind, {}, false}); });
}

// Creates the service on first use. Returns null if the thread could not be started; g_service
// then stays null and a later init tries again.
Service* service() {
    if (!g_service) {
        try {
            g_service = new Service(Director::getInstance()->getScheduler());
        } catch (const std::system_error& error) {
            engine::log("WebSocket: no service thread (%s)", error.what());
        }
    }
    return g_service;
}

} // namespace

WebSocket::WebSocket() {
    liveSockets().insert(this);
    // Sockets close with the game; the director knows no network.
    addShutdownHook(&WebSocket::closeAllConnections);
}

// Does not wait for the connection to close: the service holds its own reference and sends the
// close frame after the socket is gone.
WebSocket::~WebSocket() {
    liveSockets().erase(this);
    abandon();
}

// Cuts the socket off from its connection without calling the delegate. Emptying the link silences
// events already queued and those still to come; the close code and the flag tell the service to
// say goodbye or stop connecting. _readyState is left to the caller.
void WebSocket::abandon() {
    _delegate = nullptr;
    if (!_connection)
        return;
    _connection->link->socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        _connection->abandoned = true;
        _connection->closeCode = 1001; // going away
        _connection->outgoing.clear();
    }
    _connection.reset();
    if (g_service)
        g_service->wake();
}

// On false the delegate still gets onError and onClose later, so a caller must not report the
// failure twice. The delegate is kept as a plain pointer and must outlive the socket or its
// connection.
bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFile) {
    quietLibraryLogs();
    abandon(); // a second init starts afresh
    _delegate = &delegate;
    _url = url;
    _readyState = State::CONNECTING;

    auto connection = std::make_shared<Connection>();
    connection->link = std::make_shared<SocketLink>();
    connection->link->socket = this;
    // The CA file given here wins, then the default one, then the system's.
    connection->caFile = !caFile.empty() ? caFile : !g_defaultCaFile.empty() ? g_defaultCaFile : systemCaFile();
    if (protocols) {
        for (const std::string& protocol : *protocols) {
            // "chat" and "v2" become "chat, v2", the list form of the subprotocol header. Line
            // breaks in a name are refused below, as they would start new header lines.
            if (!connection->protocolHeader.empty())
                connection->protocolHeader += ", ";
            connection->protocolHeader += protocol;
        }
    }
    _connection = connection;

    bool usable =
        parseUrl(url, connection->address) && connection->protocolHeader.find_first_of("\r\n") == std::string::npos;
    if (!usable)
        engine::log("WebSocket: cannot connect to \"%s\"", url.c_str());
    Service* running = usable ? service() : nullptr;
    if (!running) {
        postFailureFromMain(connection->link);
        return false;
    }
    // From here on the service thread may read the connection, so its address, header, CA file and
    // link must be complete and stay unchanged.
    running->connect(connection);
    return true;
}

// Copies the bytes, so the caller's buffer may go at once. An empty message is queued as well. The
// state turns OPEN when the open event is dispatched, so a send while still connecting is dropped
// with a log line.
void WebSocket::queueFrame(const char* bytes, std::size_t length, bool binary) {
    if (_readyState != State::OPEN || !_connection) {
        engine::log("WebSocket: send ignored, the socket is not open");
        return;
    }
    Frame frame;
    frame.binary = binary;
    frame.buffer.resize(LWS_PRE + length);
    if (length)
        std::copy(bytes, bytes + length, frame.buffer.begin() + LWS_PRE);
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        _connection->outgoing.push_back(std::move(frame));
    }
    if (g_service)
        g_service->wake();
}

void WebSocket::send(const std::string& message) { queueFrame(message.data(), message.size(), false); }

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len) {
    queueFrame(reinterpret_cast<const char*>(binaryMsg), binaryMsg ? len : 0, true);
}

// May be called while connecting: the handshake then goes on, the open event is ignored, and the
// close frame is sent once the connection is up. onClose comes later, when the service reports the
// end.
void WebSocket::close() {
    if (_readyState == State::CLOSING || _readyState == State::CLOSED || !_connection)
        return;
    _readyState = State::CLOSING;
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        _connection->closeCode = 1000;
    }
    if (g_service)
        g_service->wake();
}

// Runs on the main thread. The delegate is called as the last step of each case, after the state
// has changed, so one that destroys the socket leaves nothing here that would still touch it.
void WebSocket::dispatch(const Event& event) {
    Delegate* delegate = _delegate;
    switch (event.kind) {
        case Event::OPEN:
            if (_readyState != State::CONNECTING)
                return; // closed by the script before it opened
            _readyState = State::OPEN;
            if (delegate)
                delegate->onOpen(this);
            return;
        case Event::MESSAGE: {
            // Messages that arrive while CLOSING are still delivered, since the peer may have sent
            // them before it saw the close.
            if (!delegate || _readyState == State::CLOSED)
                return;
            Data data;
            // Points into the event, which lives as long as this call; a delegate that wants the
            // bytes later must copy them.
            data.bytes = const_cast<char*>(event.bytes.data());
            data.len = static_cast<ssize_t>(event.bytes.size());
            data.issued = data.len;
            data.isBinary = event.binary;
            delegate->onMessage(this, data);
            return;
        }
        case Event::ERROR:
            if (event.error == ErrorCode::MESSAGE_TOO_BIG)
                log("WebSocket %s: a message over %zu bytes; closed with status 1009", _url.c_str(),
                    getMaxMessageBytes(event.binary));
            if (delegate)
                delegate->onError(this, event.error);
            return;
        case Event::CLOSE:
            _readyState = State::CLOSED;
            if (delegate)
                delegate->onClose(this);
            return;
    }
}

void WebSocket::setDefaultCaFile(const std::string& caFile) { g_defaultCaFile = caFile; }

// The two bounds are separate atomics, so the service thread may for a moment see one new and one
// old value.
void WebSocket::setMaxMessageBytes(std::size_t text, std::size_t binary) {
    g_maxTextMessageBytes = text;
    g_maxBinaryMessageBytes = binary;
}

std::size_t WebSocket::getMaxMessageBytes(bool binary) {
    return binary ? g_maxBinaryMessageBytes.load() : g_maxTextMessageBytes.load();
}

const std::string& WebSocket::getDefaultCaFile() { return g_defaultCaFile; }

// Each socket is marked CLOSED without an onClose, as abandon has dropped its delegate. Abandoning
// comes first so that the service finds the 1001 codes to send while it shuts down. The delete
// blocks until the thread has ended, normally about 300 ms at most; a later init starts a new
// service.
void WebSocket::closeAllConnections() {
    std::set<WebSocket*> sockets = liveSockets();
    for (WebSocket* socket : sockets) {
        socket->abandon();
        socket->_readyState = State::CLOSED;
    }
    delete g_service;
    g_service = nullptr;
}

} // namespace network
} // namespace engine
