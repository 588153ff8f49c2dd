#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace engine {
namespace network {

// curl_global_init, once per process, before the first handle.
void initCurlOnce();

// The last values libcurl reported to the progress callback.
struct CurlProgress {
    double dltotal = 0;
    double dlnow = 0;
    double ultotal = 0;
    double ulnow = 0;
};

// One libcurl easy handle whose response is collected in memory: the body
// (followed by one zero byte, grown in 32 KiB steps), every raw header line
// of every hop in arrival order, and the progress values. Set up on the main
// thread, performed once on a worker, read on the main thread only after the
// worker has published its end (the owner's hand-over orders that).
class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Null when libcurl could not make a handle; every setter is then skipped.
    CURL* handle() const { return _curl; }

    // Peer and host checks stay on; caFile (when not empty) replaces the system's trust store.
    void setTls(const std::string& caFile);
    // Body, header and progress callbacks into this object.
    void installCollectors();

    // Worker thread: runs the transfer once, then reads the response code.
    CURLcode perform(curl_slist* headers);
    // Frees the handle (worker, after perform; or the destructor).
    void releaseHandle();

    // Thread-safe: the transfer stops at libcurl's next progress call.
    void cancel() { _cancelled.store(true, std::memory_order_release); }
    bool cancelled() const { return _cancelled.load(std::memory_order_acquire); }
    CurlProgress progress() const;

    long responseCode() const { return _responseCode; }
    const char* body() const { return _body; }
    std::size_t bodyLength() const { return _bodyLength; }
    const std::vector<std::string>& headerLines() const { return _headerLines; }
    std::string rawHeaders() const;

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* userdata);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* userdata);
    static int onProgress(void* userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    CURL* _curl = nullptr;
    std::atomic<bool> _cancelled{false};
    long _responseCode = 0;
    char* _body = nullptr;
    std::size_t _bodyCapacity = 0;
    std::size_t _bodyLength = 0;
    std::vector<std::string> _headerLines;
    mutable std::mutex _progressMutex;
    CurlProgress _progress;
};

} // namespace network
} // namespace engine
