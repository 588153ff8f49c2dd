/*
 * Runs one HTTP transfer with libcurl on a detached worker thread and reports its end on the main
 * thread. Configuration calls fill the curl handle and some member lists until start hands both to
 * the worker. There runTransfer performs the transfer, copies out the results and ends in
 * finishTransfer, which publishes them through the atomics _state and _transferState. Meanwhile
 * update polls _state, sends progress and then the final event, and leaves waitForTransfer to drop
 * the reference that start took. The response getters give empty values until responseReady sees
 * the hand-over.
 */
#include "extras/http/HTTPRequest.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/base/AtomicFile.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "extras/http/HTTPRequestEvents.h"

namespace engine {
namespace extra {

namespace {

const char kWaitForTransferKey[] = "HTTPRequest::waitForTransfer";

Scheduler* frameScheduler() { return Director::getInstance()->getScheduler(); }

// Clamps instead of casting directly, because converting an out-of-range double to int is
// undefined: 1536.9 gives 1536, 3e9 gives INT_MAX and NaN gives 0.
int truncatedToInt(double value) {
    // The negated test is also true for NaN, which fails every ordered comparison.
    if (!(value > INT_MIN))
        return value != value ? 0 : INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

// The result is autoreleased, so a caller that keeps it must retain it. It is returned even when
// initWithUrl fails; canConfigure then refuses every setter and start returns false.
HTTPRequest* HTTPRequest::createWithUrl(int listener, const char* url, int method) {
    auto* request = new HTTPRequest();
    request->_listener = listener;
    request->initWithUrl(url, method);
    request->autorelease();
    return request;
}

// The observer is held as a plain pointer: it must stay alive until its callback has run or cancel
// has cleared it.
HTTPRequest* HTTPRequest::createWithUrl(HTTPRequestObserver* observer, const char* url, int method) {
    auto* request = new HTTPRequest();
    request->_observer = observer;
    request->initWithUrl(url, method);
    request->autorelease();
    return request;
}

bool HTTPRequest::initWithUrl(const char* url, int method) {
    _transfer = std::make_unique<network::CurlTransfer>();
    if (!_transfer->handle()) {
        engine::log("HTTPRequest: libcurl could not make a transfer handle");
        return false;
    }
    curl_easy_setopt(_transfer->handle(), CURLOPT_URL, url ? url : "");
    curl_easy_setopt(_transfer->handle(), CURLOPT_USERAGENT, "libcurl");
    curl_easy_setopt(_transfer->handle(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(_transfer->handle(), CURLOPT_TIMEOUT, 10L);
    // Keeps libcurl from using signals for its timeouts, which would not be safe with the transfer
    // on a worker thread.
    curl_easy_setopt(_transfer->handle(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_transfer->handle(), CURLOPT_FOLLOWLOCATION, 1L);
    _transfer->setTls("");
    // The empty body matters: a POST with no body set would make libcurl ask its read callback for
    // data.
    if (method == kCCHTTPRequestMethodPOST) {
        curl_easy_setopt(_transfer->handle(), CURLOPT_POST, 1L);
        curl_easy_setopt(_transfer->handle(), CURLOPT_COPYPOSTFIELDS, "");
    }
    return true;
}

// Cannot run while the worker is busy, since start's reference is still held then.
HTTPRequest::~HTTPRequest() {
    cleanup();
    if (_listener)
        releaseHTTPRequestListener(_listener);
}

void HTTPRequest::cleanup() {
    _state.store(kCCHTTPRequestStateCleared, std::memory_order_release);
    std::free(_postData);
    _postData = nullptr;
    _postDataLength = 0;
    _transfer.reset();
    // A form is left here only if no worker ran, because runTransfer frees it and clears the
    // pointer.
    if (_form) {
        curl_mime_free(_form);
        _form = nullptr;
    }
}

// The worker owns the handle and the request lists from start on.
bool HTTPRequest::canConfigure(const char* what) const {
    // The flag never returns to 0, so a request runs at most once. One cancelled while idle still
    // passes here; start turns it away by its state.
    if (_transferState.load(std::memory_order_acquire) != 0 || !_transfer || !_transfer->handle()) {
        engine::log("HTTPRequest: %s ignored, the request was already started", what);
        return false;
    }
    return true;
}

void HTTPRequest::setRequestUrl(const char* url) {
    if (!canConfigure("setRequestUrl"))
        return;
    _url = url ? url : "";
    curl_easy_setopt(_transfer->handle(), CURLOPT_URL, _url.c_str());
}

void HTTPRequest::addRequestHeader(const char* line) {
    if (canConfigure("addRequestHeader"))
        _requestHeaders.emplace_back(line ? line : "");
}

void HTTPRequest::addPOSTValue(const char* key, const char* value) {
    // A repeated key replaces the earlier value, and the map sends fields in key order, not in
    // call order.
    if (canConfigure("addPOSTValue"))
        _postFields[key ? key : ""] = value ? value : "";
}

void HTTPRequest::setPOSTData(const char* data, std::size_t length) {
    if (!canConfigure("setPOSTData"))
        return;
    // Fields left in place would replace this body in applyPostFields. Fields added after this
    // call still do.
    _postFields.clear();
    // With an explicit length, data must not be null and may contain zero bytes.
    if (length == 0)
        length = data ? std::strlen(data) : 0;
    if (length == 0)
        return;
    std::free(_postData);
    _postData = static_cast<char*>(std::malloc(length + 1));
    if (!_postData) {
        _postDataLength = 0;
        return;
    }
    std::memcpy(_postData, data, length);
    _postData[length] = '\0';
    _postDataLength = length;
    curl_easy_setopt(_transfer->handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(_transfer->handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    // libcurl keeps this pointer without copying the bytes, so the buffer has to outlive the
    // transfer.
    curl_easy_setopt(_transfer->handle(), CURLOPT_POSTFIELDS, _postData);
}

void HTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType) {
    if (!canConfigure("addFormFile"))
        return;
    // Files and plain values share one form, created by whichever is added first and attached to
    // the handle in runTransfer.
    if (!_form)
        _form = curl_mime_init(_transfer->handle());
    curl_mimepart* part = curl_mime_addpart(_form);
    curl_mime_name(part, name ? name : "");
    // An unreadable file is logged but its part stays in the form. The contents are read during
    // the transfer, so the file must still exist then.
    if (curl_mime_filedata(part, filePath ? filePath : "") != CURLE_OK)
        engine::log("HTTPRequest: form file \"%s\" cannot be read", filePath ? filePath : "");
    curl_mime_type(part, contentType ? contentType : "application/octet-stream");
}

void HTTPRequest::addFormContents(const char* name, const char* value) {
    if (!canConfigure("addFormContents"))
        return;
    if (!_form)
        _form = curl_mime_init(_transfer->handle());
    curl_mimepart* part = curl_mime_addpart(_form);
    curl_mime_name(part, name ? name : "");
    curl_mime_data(part, value ? value : "", CURL_ZERO_TERMINATED);
}

void HTTPRequest::setCookieString(const char* cookie) {
    if (canConfigure("setCookieString"))
        curl_easy_setopt(_transfer->handle(), CURLOPT_COOKIE, cookie ? cookie : "");
}

void HTTPRequest::setAcceptEncoding(int acceptEncoding) {
    if (!canConfigure("setAcceptEncoding"))
        return;
    // Any value other than gzip or deflate ends up as identity, which asks for an uncompressed
    // body.
    const char* encoding = "identity";
    if (acceptEncoding == kCCHTTPRequestAcceptEncodingGzip)
        encoding = "gzip";
    else if (acceptEncoding == kCCHTTPRequestAcceptEncodingDeflate)
        encoding = "deflate";
    curl_easy_setopt(_transfer->handle(), CURLOPT_ACCEPT_ENCODING, encoding);
}

void HTTPRequest::setTimeout(int seconds) {
    if (!canConfigure("setTimeout"))
        return;
    // The second limit covers the whole transfer, connecting included, so the body does not get
    // extra seconds of its own.
    curl_easy_setopt(_transfer->handle(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
    curl_easy_setopt(_transfer->handle(), CURLOPT_TIMEOUT, static_cast<long>(seconds));
}

bool HTTPRequest::start() {
    if (!canConfigure("start") || _state.load(std::memory_order_acquire) != kCCHTTPRequestStateIdle)
        return false;
    // Both atomics must be set before the thread exists. A fast worker would otherwise find the
    // state still idle and fail to publish its result, or have its finished flag overwritten with
    // 1.
    _state.store(kCCHTTPRequestStateInProgress, std::memory_order_release);
    _transferState.store(1, std::memory_order_release);
    retain(); // given back by waitForTransfer once the worker is done

    curl_easy_setopt(_transfer->handle(), CURLOPT_HTTP_CONTENT_DECODING, 1L);
    _transfer->installCollectors();
    curl_easy_setopt(_transfer->handle(), CURLOPT_COOKIEFILE, ""); // cookie engine on, no file read

    try {
        // Nobody joins the thread; _transferState becoming 2 is the sign that it is done with the
        // object.
        std::thread(&HTTPRequest::runTransfer, this).detach();
    } catch (const std::system_error& error) {
        // No worker: the transfer fails at once and the next frame reports it.
        engine::log("HTTPRequest: no worker thread (%s)", error.what());
        finishTransfer(CURLE_FAILED_INIT);
    }

    // The worker may already have finished by now; the first poll then finds the final state and
    // reports it.
    frameScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, 0, false);
    return true;
}

void HTTPRequest::cancel() {
    // An observer hears nothing of a cancelled request, while a script listener still gets
    // "cancelled" if the transfer had started.
    _observer = nullptr;
    int expected = kCCHTTPRequestStateIdle;
    if (_state.compare_exchange_strong(expected, kCCHTTPRequestStateCancelled, std::memory_order_acq_rel))
        return;
    // The failed exchange above wrote the actual state into expected, so it has to be set again. A
    // request that has already ended matches neither exchange and keeps its state.
    expected = kCCHTTPRequestStateInProgress;
    if (_state.compare_exchange_strong(expected, kCCHTTPRequestStateCancelled, std::memory_order_acq_rel) && _transfer)
        _transfer->cancel();
}

// ---- Worker thread ----------------------------------------------------------

void HTTPRequest::applyPostFields() {
    std::string body;
    // Fields a = "1 2" and b = "x" become "a=1%202&b=x&"; the last separator stays.
    for (const auto& [key, value] : _postFields) {
        char* escapedKey = curl_easy_escape(_transfer->handle(), key.c_str(), static_cast<int>(key.size()));
        char* escapedValue = curl_easy_escape(_transfer->handle(), value.c_str(), static_cast<int>(value.size()));
        body += escapedKey ? escapedKey : "";
        body += '=';
        body += escapedValue ? escapedValue : "";
        body += '&';
        curl_free(escapedKey);
        curl_free(escapedValue);
    }
    curl_easy_setopt(_transfer->handle(), CURLOPT_POST, 1L);
    // The size first: a size left over from setPOSTData would cut the copy.
    curl_easy_setopt(_transfer->handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // libcurl must take a copy, because body is gone when this function returns.
    curl_easy_setopt(_transfer->handle(), CURLOPT_COPYPOSTFIELDS, body.c_str());
}

void HTTPRequest::runTransfer() {
    if (!_postFields.empty())
        applyPostFields();
    curl_slist* headers = nullptr;
    for (const std::string& line : _requestHeaders)
        headers = curl_slist_append(headers, line.c_str());
    // Set after the other body options, so a request with a form sends the form.
    if (_form)
        curl_easy_setopt(_transfer->handle(), CURLOPT_MIMEPOST, _form);

    CURLcode result = _transfer->perform(headers);

    // The status code and cookies are read from the handle, so this has to come before
    // releaseHandle.
    _responseCode = _transfer->responseCode();
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(_transfer->handle(), CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
        _responseCookies.clear();
        for (curl_slist* line = cookies; line; line = line->next) {
            _responseCookies += line->data;
            _responseCookies += '\n';
        }
    }
    curl_slist_free_all(cookies);
    // The handle goes first because it still refers to the form and the header list freed below.
    _transfer->releaseHandle();
    curl_mime_free(_form);
    _form = nullptr;
    curl_slist_free_all(headers);

    finishTransfer(result);
}

// Usually runs on the worker, but start calls it on the main thread when no thread could be made.
// The plain members are written before the atomics, so whoever sees the new state also sees them.
void HTTPRequest::finishTransfer(CURLcode result) {
    _errorCode = static_cast<int>(result);
    _errorMessage = result == CURLE_OK ? "" : curl_easy_strerror(result);
    // A cancelled request stays cancelled.
    int expected = kCCHTTPRequestStateInProgress;
    _state.compare_exchange_strong(expected,
                                   result == CURLE_OK ? kCCHTTPRequestStateCompleted : kCCHTTPRequestStateFailed,
                                   std::memory_order_acq_rel);
    // Last touch of the request by this thread: from here the main thread may release it.
    _transferState.store(2, std::memory_order_release);
}

// ---- Main thread ------------------------------------------------------------

void HTTPRequest::update(float dt) {
    // Read once, so the choice to stop polling and the choice of callback rest on the same state.
    int state = _state.load(std::memory_order_acquire);
    if (state == kCCHTTPRequestStateInProgress) {
        if (_listener)
            sendProgressEvent();
        return;
    }
    Scheduler* scheduler = frameScheduler();
    // Ends the per-frame poll, so the final event goes out once. It must precede the schedule call
    // below, which it would otherwise undo.
    scheduler->unscheduleAllForTarget(this);
    // A cancelled request gets here while its worker may still be running, so the reference is
    // dropped later, by a separate poll. Until then the callbacks below can give up their own
    // references without destroying the request.
    if (_transferState.load(std::memory_order_acquire) != 0)
        scheduler->schedule([this](float) { waitForTransfer(); }, this, 0.0f, false, kWaitForTransferKey);
    if (_observer) {
        if (state == kCCHTTPRequestStateCompleted)
            _observer->onRequestFinished(this);
        else
            _observer->onRequestFailed(this);
    }
    if (_listener)
        sendFinalEvent();
}

void HTTPRequest::waitForTransfer() {
    if (_transferState.load(std::memory_order_acquire) == 1)
        return;
    // Unscheduling comes first because release may destroy the object; nothing may touch it
    // afterwards.
    frameScheduler()->unscheduleAllForTarget(this);
    release(); // the retain taken by start
}

void HTTPRequest::sendProgressEvent() {
    HTTPRequestEvent event;
    event.name = "progress";
    network::CurlProgress progress = _transfer->progress();
    event.total = truncatedToInt(progress.dltotal);
    event.downloaded = truncatedToInt(progress.dlnow);
    deliverHTTPRequestEvent(this, _listener, event);
}

void HTTPRequest::sendFinalEvent() {
    HTTPRequestEvent event;
    // A transfer that ends after cancel is still reported as "cancelled", since finishTransfer
    // leaves that state alone.
    switch (_state.load(std::memory_order_acquire)) {
        case kCCHTTPRequestStateCompleted:
            event.name = "completed";
            break;
        case kCCHTTPRequestStateCancelled:
            event.name = "cancelled";
            break;
        case kCCHTTPRequestStateFailed:
            event.name = "failed";
            break;
        default:
            event.name = "unknown";
            break;
    }
    deliverHTTPRequestEvent(this, _listener, event);
}

// ---- Response (main thread) -------------------------------------------------

// Completed and failed are published by the worker after the response; a
// cancelled request has a response only once its worker is done.
bool HTTPRequest::responseReady() const {
    int state = _state.load(std::memory_order_acquire);
    return state == kCCHTTPRequestStateCompleted || state == kCCHTTPRequestStateFailed ||
           _transferState.load(std::memory_order_acquire) == 2;
}

std::string HTTPRequest::getCookieString() const { return responseReady() ? _responseCookies : std::string(); }

int HTTPRequest::getResponseStatusCode() const { return responseReady() ? static_cast<int>(_responseCode) : 0; }

std::string HTTPRequest::getResponseHeadersString() const {
    std::string all;
    if (responseReady())
        all = _transfer->rawHeaders();
    return all;
}

// Stops at the first zero byte: a body of "ab", a zero and "cd" gives "ab" here but all five bytes
// from getResponseData.
std::string HTTPRequest::getResponseString() const {
    if (!responseReady() || !_transfer->body())
        return std::string();
    return std::string(_transfer->body());
}

std::string HTTPRequest::getResponseData() const {
    if (!responseReady() || !_transfer->body())
        return std::string();
    return std::string(_transfer->body(), _transfer->bodyLength());
}

std::size_t HTTPRequest::getResponseDataLength() const { return responseReady() ? _transfer->bodyLength() : 0; }

// A result of 0 can mean a failed write, an empty body or a response that is not ready yet.
std::size_t HTTPRequest::saveResponseData(const char* path) const {
    const std::size_t length = getResponseDataLength();
    const char* body = length > 0 ? _transfer->body() : nullptr;
    if (!engine::writeFileAtomically(path ? path : "", body, length))
        return 0;
    return length;
}

// 0 is also libcurl's success code, so check the state to tell success from a transfer still
// running.
int HTTPRequest::getErrorCode() const { return responseReady() ? _errorCode : 0; }

std::string HTTPRequest::getErrorMessage() const { return responseReady() ? _errorMessage : std::string(); }

} // namespace extra
} // namespace engine
