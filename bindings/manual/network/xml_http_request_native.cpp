/*
 * Carries a request from open through send to its completion and keeps the outcome for scripts to
 * read. Open fills an engine request, send hands it to the HTTP client and gives up the pointer,
 * and the completion parses headers, stores status and body, then raises one script event. A
 * reference taken in send and released at completion keeps the object alive in between.
 */
#include "bindings/manual/network/xml_http_request_native.h"

#include <vector>

#include "bindings/manual/network/support.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/ScriptHandlerMgr.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// The text must be longer than the tail: "a.json" matches ".json", but ".json" alone does not.
// Neither does "a.json?x=1", as a query is not split off.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Only all-lower and all-upper spellings are known, so "Post" gives UNKNOWN. carriesBody compares
// the same way and must stay in step for post and put.
HttpRequest::Type requestType(const std::string& method) {
    if (method == "post" || method == "POST")
        return HttpRequest::Type::POST;
    if (method == "get" || method == "GET")
        return HttpRequest::Type::GET;
    if (method == "put" || method == "PUT")
        return HttpRequest::Type::PUT;
    if (method == "delete" || method == "DELETE")
        return HttpRequest::Type::DEL;
    return HttpRequest::Type::UNKNOWN;
}

bool carriesBody(const std::string& method) {
    return method == "post" || method == "POST" || method == "put" || method == "PUT";
}

} // namespace

LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : _httpRequest(new HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest() {
    // A request never sent is still ours.
    if (_httpRequest)
        _httpRequest->release();
}

void LuaMinXmlHttpRequest::open(const std::string& method, const std::string& url) {
    _url = url;
    _method = method;
    _readyState = 1;
    if (endsWith(url, ".json"))
        _responseType = static_cast<int>(ResponseType::JSON);
    // A second open before send refills the same engine request; only after a send is there none
    // left.
    if (!_httpRequest)
        _httpRequest = new HttpRequest(); // the earlier one belongs to the client now
    _httpRequest->setRequestType(requestType(method));
    _httpRequest->setUrl(url);
    _status = 0;
    _aborted = false;
    _readyState = 1;
}

void LuaMinXmlHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
    auto found = _requestHeaders.find(name);
    if (found != _requestHeaders.end())
        found->second += "," + value;
    else
        _requestHeaders[name] = value;
}

void LuaMinXmlHttpRequest::send(const char* body, std::size_t length) {
    // The pointer is null from one send to the next open, which stops a second send from reusing a
    // request already handed over.
    if (!_httpRequest) {
        engine::log("XMLHttpRequest: send without a new open is ignored");
        return;
    }
    _errorFlag = false;
    if (body && length > 0 && carriesBody(_method))
        _httpRequest->setRequestData(body, length);
    if (!_requestHeaders.empty()) {
        std::vector<std::string> lines;
        for (const auto& [name, value] : _requestHeaders)
            lines.push_back(name + ": " + value);
        _httpRequest->setHeaders(lines);
    }
    // The callback holds a bare pointer to this object, which is why the retain below is needed:
    // the script may drop its own reference while the request is running.
    _httpRequest->setResponseCallback([this](HttpClient*, HttpResponse* response) { onResponse(response); });
    HttpClient::getInstance()->sendImmediate(_httpRequest);
    _httpRequest->release();
    _httpRequest = nullptr;
    retain(); // given back by the completion
}

void LuaMinXmlHttpRequest::abort() {
    _readyState = 0;
    _aborted = true;
}

void LuaMinXmlHttpRequest::onResponse(HttpResponse* response) {
    // The reference from send is given back on this path too, or an aborted object would never be
    // freed. The release may destroy the object, so nothing may follow it but the return.
    if (_aborted) {
        release();
        return;
    }
    if (!response->isSucceed()) {
        // Code 0 means no HTTP reply came at all; the error flag then makes responseAvailable
        // false.
        if (response->getResponseCode() == 0) {
            _errorFlag = true;
            _status = 0;
            _statusText.clear();
        }
    } else {
        const std::vector<char>& raw = *response->getResponseHeader();
        std::string headers(raw.begin(), raw.end());
        std::size_t start = 0;
        // With "a\nb\n" the lines "a" and "b" are parsed, then start is 4, equal to the size, no
        // line feed is found and the loop ends without an empty last line.
        while (start <= headers.size()) {
            std::size_t end = headers.find('\n', start);
            if (end == std::string::npos) {
                if (start < headers.size())
                    parseHeaderLine(headers.substr(start));
                break;
            }
            parseHeaderLine(headers.substr(start, end - start));
            start = end + 1;
        }
        // Headers are parsed before this test, so the status text is filled for other codes too,
        // while the body and ready state 4 come only with 200.
        if (response->getResponseCode() == 200) {
            _status = 200;
            _readyState = 4;
            const std::vector<char>& body = *response->getResponseData();
            _responseBody.assign(body.begin(), body.end());
        } else {
            _status = 0;
        }
    }
    // Comes after all fields are set, because the handler reads them, and before the release,
    // which may destroy this object.
    sendScriptEvent();
    release(); // the reference taken by send
}

void LuaMinXmlHttpRequest::parseHeaderLine(const std::string& line) {
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        // A repeated name replaces the earlier value. The value is everything after the first
        // colon, so "A: b" is stored as " b" with its space.
        _responseHeaders[line.substr(0, colon)] = line.substr(colon + 1);
        return;
    }
    // A status line: the piece after the first one holding "HTTP", then the rest.
    std::size_t position = 0;
    // For "HTTP/1.1 200 OK" the first piece ends at 8, the code spans 9 to 12, and the text
    // becomes "200 OK". Without a reason, as in "HTTP/1.1 200", it is just "200". An empty line
    // skips the loop.
    while (position < line.size()) {
        std::size_t pieceEnd = line.find(' ', position);
        std::size_t length = (pieceEnd == std::string::npos ? line.size() : pieceEnd) - position;
        if (line.substr(position, length).find("HTTP") != std::string::npos) {
            if (pieceEnd == std::string::npos)
                return; // no code: nothing to take
            std::size_t codeStart = pieceEnd + 1;
            std::size_t codeEnd = line.find(' ', codeStart);
            if (codeEnd == std::string::npos)
                _statusText = line.substr(codeStart);
            else
                _statusText = line.substr(codeStart, codeEnd - codeStart) + " " + line.substr(codeEnd + 1);
            return;
        }
        if (pieceEnd == std::string::npos)
            return;
        position = pieceEnd + 1;
    }
}

std::string LuaMinXmlHttpRequest::getAllResponseHeaders() const {
    std::string all;
    // The map is sorted, so headers come out in name order, not in the order they arrived.
    for (const auto& [name, value] : _responseHeaders)
        all += name + ": " + value + "\n";
    return all;
}

std::string LuaMinXmlHttpRequest::getResponseHeader(const std::string& name) const {
    auto found = _responseHeaders.find(name);
    return found == _responseHeaders.end() ? std::string() : found->second;
}

void LuaMinXmlHttpRequest::sendScriptEvent() {
    network_support::sendEmptyCommonEvent(this, ScriptHandlerMgr::HandlerType::XHR_READY_STATE_CHANGE);
}
