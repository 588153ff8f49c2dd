/*
 * Supplies the request tests with real network peers on the loopback interface, on ports picked at
 * run time. Server registers its handlers, binds, then runs the httplib loop on its own thread;
 * handlers run on httplib's threads, so what they share with the test is guarded by one mutex for
 * the recorded request and another for stopping and release. Socket holds a port that stays silent
 * or refuses. SelfSignedTlsServer starts openssl as a child process on a port from freePort() and
 * polls it with canConnect(). All three clean up in their destructors.
 */
#pragma once
// A local HTTP server on 127.0.0.1 for the request tests, plus a listening
// socket that never answers, a port that refuses, and a TLS server with a
// self-signed certificate (openssl s_server).

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace http_test {

// What the server saw of the last request to /echo.
struct Received {
    // record() fills these for /cookies and /gzip as well as /echo; the other paths leave the last
    // values in place. A header the client did not send gives an empty string.
    std::string method;
    std::string body;
    std::string contentType;
    std::string cookie;
    std::string acceptEncoding;
    std::string testHeader;
    std::vector<httplib::MultipartFormData> parts;
};

inline std::string gzipped(const std::string& text) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of the
    // zlib ones.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() plus some room makes the buffer large enough for one deflate() call with
    // Z_FINISH, so no loop is needed; total_out then gives the real length to cut it to.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline const std::string& binaryBody() {
    // Length 8 is passed because the bytes contain zeros at index 2 and 5; without it the string
    // would end after "ab".
    static const std::string body("ab\0cd\0\xff\x01", 8);
    return body;
}

class Server {
public:
    Server() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            // Long enough for a few frames to see the transfer in progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(binaryBody(), "application/octet-stream");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Get("/cookies", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_header("Set-Cookie", "a=1");
            // headers is a multimap, so this second Set-Cookie becomes a header line of its own
            // beside the first.
            res.headers.emplace("Set-Cookie", "b=2; Path=/");
            res.set_content("cookies", "text/plain");
        });
        server_.Get("/gzip", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
                res.set_header("Content-Encoding", "gzip");
                // Not a text type: the server must not compress it a second time.
                res.set_content(gzipped("decoded text"), "application/octet-stream");
            } else {
                res.set_content("plain text", "text/plain");
            }
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/binary"); });
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("ok", "text/plain");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Delete("/echo", echo);
        server_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            // Answers only once the test lets it (or the server stops): the transfer is in progress till then.
            std::unique_lock<std::mutex> lock(stopMutex_);
            // The predicate keeps an early releaseHeld() from being lost. released_ is never
            // reset, so later requests to /held are answered at once.
            stopped_.wait(lock, [this] { return stopping_.load() || released_; });
            res.set_content(binaryBody(), "application/octet-stream");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // A body that trickles for a few seconds unless the client goes away.
                for (int i = 0; i < 200 && !stopping_ && sink.is_writable(); ++i) {
                    std::string chunk(1024, 'z');
                    if (!sink.write(chunk.data(), chunk.size()))
                        return false;
                    std::unique_lock<std::mutex> lock(stopMutex_);
                    // Waiting on the condition instead of sleeping lets the destructor end this at
                    // once; otherwise 200 chunks at 20 ms each take about 4 seconds.
                    stopped_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_.load(); });
                }
                sink.done();
                return true;
            });
        });
        // Binding first fixes the port before the thread starts, so url() is right from then on.
        // The loop below waits up to about a second (200 times 5 ms) for the server to run.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 200 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ~Server() {
        {
            // stopping_ is atomic, yet it is set under the lock: otherwise a handler could test
            // the predicate, miss the notification and then sleep on. A handler stuck in /held
            // would keep join() from returning, so waiters are woken before the server is stopped.
            std::lock_guard<std::mutex> lock(stopMutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Lets the requests to "/held" be answered.
    void releaseHeld() {
        {
            std::lock_guard<std::mutex> lock(stopMutex_);
            released_ = true;
        }
        stopped_.notify_all();
    }

    Received received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.method = req.method;
        received_.body = req.body;
        received_.contentType = req.get_header_value("Content-Type");
        received_.cookie = req.get_header_value("Cookie");
        received_.acceptEncoding = req.get_header_value("Accept-Encoding");
        received_.testHeader = req.get_header_value("X-Test");
        received_.parts.clear();
        for (const auto& entry : req.files)
            received_.parts.push_back(entry.second);
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    Received received_;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    std::atomic<bool> stopping_{false};
    bool released_ = false; // under stopMutex_
};

// A socket bound on 127.0.0.1. Listening ones take connections into the
// kernel's backlog and never answer; the others refuse connections.
class Socket {
public:
    explicit Socket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port was left at 0 in the zeroed address, so the kernel picked a free one;
        // getsockname() reads back which.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listening)
            ::listen(fd_, 8);
    }
    ~Socket() { close(); }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        // Resetting to -1 lets close() be called again, as the destructor does, without closing a
        // descriptor number that may since belong to something else.
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that was free a moment ago, for a server started by another process.
inline int freePort() {
    Socket socket(false);
    return socket.port();
}

inline bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Runs a program found through PATH, without a shell, with its output discarded. It returns the
// exit status, or -1 if the program could not be started or was ended by a signal. With background
// set it returns 0 right after the start, and the caller has to wait for the process itself.
inline int runCommand(const std::vector<std::string>& args, pid_t* background = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    if (background) {
        *background = pid;
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// openssl s_server with a certificate made for this run and signed by itself.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer() {
        // mkdtemp() replaces the X characters in place, so this must be a writable array.
        char folder[] = "/tmp/varnokt_tls_XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        std::string key = folder_ + "/key.pem", cert = folder_ + "/cert.pem";
        if (runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1", "-days", "1"}) != 0)
            return;
        port_ = freePort();
        runCommand({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key", key,
                    "-www", "-quiet"},
                   &pid_);
        // Polls for up to about 3 seconds (300 times 10 ms) until the server accepts connections;
        // a failed start leaves pid_ at -1 and skips the wait.
        for (int i = 0; i < 300 && pid_ > 0 && !canConnect(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SelfSignedTlsServer() {
        // The check matters: kill() with -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child and ensures it is gone before its folder is deleted.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!folder_.empty())
            runCommand({"rm", "-rf", folder_});
    }
    bool running() const { return pid_ > 0 && canConnect(port_); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    // The certificate, for clients told to trust it.
    std::string certificate() const { return folder_ + "/cert.pem"; }

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace http_test
