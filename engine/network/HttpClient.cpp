/*
 * Sends each HTTP request on a worker thread of its own and passes the response to the request's
 * callback on the main thread. sendImmediate configures a transfer, lists it and starts the
 * worker; the worker posts only the transfer's id, with which deliver finds the entry, joins the
 * thread and lets finish build the response. A request that cannot run takes the same posted
 * route, with an error result already filled in. The client pointer, the id counter and the list
 * have no lock, so they must be used on the main thread only.
 */
#include "engine/network/HttpClient.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ShutdownHooks.h"
#include "engine/network/CurlTransfer.h"

namespace engine {
namespace network {

namespace {
HttpClient* g_client = nullptr;
// Never reused, even across clients: a stale delivery must not find a newer transfer.
std::uint64_t g_lastId = 0;

const char* httpMethodName(HttpRequest::Type type) {
    switch (type) {
        case HttpRequest::Type::GET:
            return "GET";
        case HttpRequest::Type::POST:
            return "POST";
        case HttpRequest::Type::PUT:
            return "PUT";
        case HttpRequest::Type::DEL:
            return "DELETE";
        case HttpRequest::Type::UNKNOWN:
            break;
    }
    return "(unknown method)";
}

// Text of a script's (a URL) or a server's as one short piece of a log line:
// control characters would break the line, and a huge text would bury it.
std::string httpTextForLog(const std::string& text) {
    constexpr std::size_t kShownBytes = 300;
    std::string shown = text.substr(0, kShownBytes);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and UTF-8
    // text would turn into question marks.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (text.size() > kShownBytes)
        shown += "...";
    return shown;
}

// One line saying why a transfer failed: libcurl's reason for its code,
// and its own words when its error buffer says more.
void logFailedTransfer(const HttpRequest& request, CURLcode result, const char* errorBuffer) {
    const bool known = request.getRequestType() != HttpRequest::Type::UNKNOWN;
    const std::string reason = known ? curl_easy_strerror(result) : "unknown request method";
    const std::string url = httpTextForLog(request.getUrl());
    const std::string detail = httpTextForLog(errorBuffer);
    // The detail is left out when it would only repeat the reason, as it does for an unknown
    // method.
    if (known && !detail.empty() && detail != reason)
        engine::log("HttpClient: %s %s failed: %s (%s)", httpMethodName(request.getRequestType()), url.c_str(),
                    reason.c_str(), detail.c_str());
    else
        engine::log("HttpClient: %s %s failed: %s", httpMethodName(request.getRequestType()), url.c_str(),
                    reason.c_str());
}
} // namespace

// One request in flight. The worker touches only the libcurl part and the
// result; the references and the list are the main thread's.
struct HttpClient::Transfer {
    std::uint64_t id = 0;
    HttpRequest* request = nullptr; // retained
    Scheduler* scheduler = nullptr; // retained: the worker posts into it
    CurlTransfer curl;
    // libcurl keeps only the pointer to this list, so it must outlive perform.
    curl_slist* headers = nullptr;
    // The handle holds this address and writes here during the transfer. An empty string means
    // libcurl left no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURLcode result = CURLE_OK;
    // Must be joined before the transfer is destroyed; destroying a joinable std::thread ends the
    // program.
    std::thread worker;

    ~Transfer() { curl_slist_free_all(headers); }
};

HttpClient* HttpClient::getInstance() {
    if (!g_client) {
        g_client = new HttpClient();
        // Transfers end with the game; the director knows no network.
        addShutdownHook(&HttpClient::destroyInstance);
    }
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::~HttpClient() {
    // All transfers are cancelled before the first join, so the workers wind down side by side
    // instead of one after another. Their callbacks are not called.
    for (auto& transfer : _transfers)
        transfer->curl.cancel();
    for (auto& transfer : _transfers) {
        if (transfer->worker.joinable())
            transfer->worker.join();
        // The posted delivery finds nothing and does nothing.
        transfer->request->release();
        transfer->scheduler->release();
    }
    _transfers.clear();
}

std::shared_ptr<HttpClient::Transfer> HttpClient::prepare(HttpRequest* request) {
    auto transfer = std::make_shared<Transfer>();
    CURL* handle = transfer->curl.handle();
    // Without a handle the transfer goes back unconfigured, and sendImmediate reports
    // CURLE_FAILED_INIT for it.
    if (!handle)
        return transfer;
    curl_easy_setopt(handle, CURLOPT_URL, request->getUrl());
    // Keeps libcurl from using signals for its timeouts, which is not safe with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(_timeoutForConnect));
    // Limits stalling, not total time: the transfer ends when it stays below 1 byte per second for
    // _timeoutForRead seconds. With 60, a long download that keeps moving goes on, while one
    // silent for 60 seconds times out.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(_timeoutForRead));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    transfer->curl.setTls(_caFile);
    transfer->curl.installCollectors();

    const std::vector<char>& data = request->getRequestData();
    auto attachBody = [&] {
        // The size first, so the copy takes every byte, zero bytes included.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        // An empty vector may give a null pointer, which would make libcurl ask a read callback
        // for the body; "" with size 0 sends an empty one.
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, data.empty() ? "" : data.data());
    };
    switch (request->getRequestType()) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
            attachBody();
            break;
        case HttpRequest::Type::PUT:
            // This replaces only the method word; the fields set by attachBody are what make
            // libcurl send a body.
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
            attachBody();
            break;
        case HttpRequest::Type::DEL:
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
            // Attaching even an empty body would make this a request with a body, so a plain
            // DELETE skips it.
            if (!data.empty())
                attachBody();
            break;
        case HttpRequest::Type::UNKNOWN:
            break;
    }
    for (const std::string& line : request->getHeaders())
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    return transfer;
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request)
        return;
    std::shared_ptr<Transfer> transfer = prepare(request);
    transfer->id = ++g_lastId;
    transfer->request = request;
    // Balanced by the release in finish, or in the destructor when the client goes first.
    request->retain();
    transfer->scheduler = Director::getInstance()->getScheduler();
    transfer->scheduler->retain();
    _transfers.push_back(transfer);

    const std::uint64_t id = transfer->id;
    // A raw pointer is enough, because the main thread joins the worker before it drops the
    // transfer. A shared_ptr in the worker could make that thread destroy its own std::thread
    // object.
    Transfer* running = transfer.get();
    bool runnable = transfer->curl.handle() && request->getRequestType() != HttpRequest::Type::UNKNOWN;
    if (runnable) {
        try {
            running->worker = std::thread([running, id] {
                running->result = running->curl.perform(running->headers);
                // Cleaning up here keeps the closing of connections off the main thread; perform
                // has already read the response code.
                running->curl.releaseHandle();
                // Last touch of the transfer by this thread.
                running->scheduler->performFunctionInMainThread([id] { deliver(id); });
            });
            return;
        } catch (const std::system_error& error) {
            engine::log("HttpClient: no worker thread (%s)", error.what());
        }
    }
    // No worker runs on this path, so the main thread may write the result itself.
    running->result = transfer->curl.handle() ? CURLE_UNSUPPORTED_PROTOCOL : CURLE_FAILED_INIT;
    if (request->getRequestType() == HttpRequest::Type::UNKNOWN)
        std::snprintf(running->errorBuffer, sizeof running->errorBuffer, "unknown request method");
    running->scheduler->performFunctionInMainThread([id] { deliver(id); });
}

void HttpClient::deliver(std::uint64_t id) {
    if (!g_client)
        return;
    auto& list = g_client->_transfers;
    auto found = std::find_if(list.begin(), list.end(), [id](const auto& transfer) { return transfer->id == id; });
    if (found == list.end())
        return; // dropped by a shutdown
    // This copy keeps the transfer alive after the erase. It leaves the list before the callback
    // runs, so a callback that sends another request or destroys the client does not meet it
    // there.
    std::shared_ptr<Transfer> transfer = *found;
    list.erase(found);
    // Posting was the worker's last step, so the wait is short, and the join makes all its writes
    // visible here. A transfer that never got a thread is not joinable.
    if (transfer->worker.joinable())
        transfer->worker.join();
    g_client->finish(*transfer);
}

void HttpClient::finish(Transfer& transfer) {
    auto* response = new HttpResponse(transfer.request);
    const CurlTransfer& curl = transfer.curl;
    // Success means that the transfer completed, whatever the status: a 404 answer arrives with
    // succeed true and response code 404.
    response->setSucceed(transfer.result == CURLE_OK);
    response->setResponseCode(curl.responseCode());
    // The body is null when no body bytes arrived; the response data is then left as constructed.
    if (curl.body())
        response->setResponseData(std::vector<char>(curl.body(), curl.body() + curl.bodyLength()));
    std::string headers = curl.rawHeaders();
    response->setResponseHeader(std::vector<char>(headers.begin(), headers.end()));
    if (transfer.result != CURLE_OK) {
        // libcurl's specific message is preferred, with the general text for the code as the
        // fallback.
        response->setErrorBuffer(transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(transfer.result));
        logFailedTransfer(*transfer.request, transfer.result, transfer.errorBuffer);
    }

    // Copied out first, since the callback may destroy the client; nothing after it touches this
    // object.
    HttpRequest* request = transfer.request;
    Scheduler* scheduler = transfer.scheduler;
    ccHttpRequestCallback callback = request->getCallback();
    if (callback)
        callback(this, response);
    // The callback must retain the response if it wants to keep it beyond the call.
    response->release();
    request->release();
    scheduler->release();
}

} // namespace network
} // namespace engine
