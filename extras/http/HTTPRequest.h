#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "engine/base/Ref.h"
#include "engine/network/CurlTransfer.h"

namespace engine {
namespace extra {

enum HTTPRequestMethod { kCCHTTPRequestMethodGET = 0, kCCHTTPRequestMethodPOST = 1 };

enum HTTPRequestAcceptEncoding {
    kCCHTTPRequestAcceptEncodingIdentity = 0,
    kCCHTTPRequestAcceptEncodingGzip = 1,
    kCCHTTPRequestAcceptEncodingDeflate = 2,
};

enum HTTPRequestState {
    kCCHTTPRequestStateIdle = 0,
    kCCHTTPRequestStateCleared = 1,
    kCCHTTPRequestStateInProgress = 2,
    kCCHTTPRequestStateCompleted = 3,
    kCCHTTPRequestStateCancelled = 4,
    kCCHTTPRequestStateFailed = 5,
};

class HTTPRequest;

// Native receiver of the end of a transfer.
class HTTPRequestObserver {
public:
    virtual ~HTTPRequestObserver() = default;
    virtual void onRequestFinished(HTTPRequest* request) = 0;
    virtual void onRequestFailed(HTTPRequest* request) = 0;
};

// One HTTP transfer on a libcurl easy handle, run once on a worker thread of
// its own. The main thread polls it every frame through the director's
// scheduler; that poll is the only place events are sent.
//
// Hand-over: the worker writes the response members, then publishes the final
// state and, as its very last touch of the request, the transfer flag. The
// main thread reads the response only once it has seen one of those, so a
// request cancelled mid-transfer reads as empty until its worker is done.
class HTTPRequest : public Ref {
public:
    static HTTPRequest* createWithUrl(int listener, const char* url, int method);
    static HTTPRequest* createWithUrl(HTTPRequestObserver* observer, const char* url, int method);

    ~HTTPRequest() override;
    // Per-frame poll (main thread); dt is not used.
    virtual void update(float dt);

    bool initWithUrl(const char* url, int method);

    void setRequestUrl(const char* url);
    std::string getRequestUrl() const { return _url; }
    void addRequestHeader(const char* line);
    void addPOSTValue(const char* key, const char* value);
    // A length of 0 means the length of the zero-terminated text.
    void setPOSTData(const char* data, std::size_t length = 0);
    void addFormFile(const char* name, const char* filePath, const char* contentType = "application/octet-stream");
    void addFormContents(const char* name, const char* value);
    void setCookieString(const char* cookie);
    std::string getCookieString() const;
    void setAcceptEncoding(int acceptEncoding);
    void setTimeout(int seconds);

    // Starts the transfer of an idle request; false (nothing done) otherwise.
    bool start();
    void cancel();

    int getState() const { return _state.load(std::memory_order_acquire); }
    int getResponseStatusCode() const;
    std::string getResponseHeadersString() const;
    std::string getResponseString() const;
    // The whole body, zero bytes included.
    std::string getResponseData() const;
    std::size_t getResponseDataLength() const;
    // Writes the body to the file; the body length, or 0 when the file cannot be opened.
    std::size_t saveResponseData(const char* path) const;
    int getErrorCode() const;
    std::string getErrorMessage() const;

    int getListener() const { return _listener; }
    bool isTransferRunning() const { return _transferState.load(std::memory_order_acquire) == 1; }

private:
    HTTPRequest() = default;

    bool canConfigure(const char* what) const;
    bool responseReady() const;
    void runTransfer();
    void applyPostFields();
    void finishTransfer(CURLcode result);
    void waitForTransfer();
    void sendProgressEvent();
    void sendFinalEvent();
    void cleanup();

    std::string _url;
    HTTPRequestObserver* _observer = nullptr;
    int _listener = 0;
    std::atomic<int> _transferState{0}; // 0 not started, 1 running, 2 finished
    // Handle, body, header lines and progress; the handle is freed by the worker.
    std::unique_ptr<network::CurlTransfer> _transfer;
    curl_mime* _form = nullptr;
    std::atomic<int> _state{kCCHTTPRequestStateIdle};
    int _errorCode = 0;
    std::string _errorMessage;
    std::map<std::string, std::string> _postFields;
    std::vector<std::string> _requestHeaders;
    char* _postData = nullptr;
    std::size_t _postDataLength = 0;
    long _responseCode = 0;
    std::string _responseCookies;
};

} // namespace extra
} // namespace engine
