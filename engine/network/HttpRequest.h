#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// What to fetch and how; the client reads it when the transfer starts.
class HttpRequest : public Ref {
public:
    // The numbering scripts rely on: 0 GET, 1 POST, 2 PUT, 3 DELETE, 4 unknown.
    // DEL, not DELETE: <arpa/nameser.h> defines DELETE as a macro.
    enum class Type { GET, POST, PUT, DEL, UNKNOWN };

    HttpRequest() = default;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }

    // Copies the bytes; zero bytes are kept.
    void setRequestData(const char* buffer, std::size_t length) {
        _requestData.assign(buffer, buffer + (buffer ? length : 0));
    }
    const std::vector<char>& getRequestData() const { return _requestData; }

    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }

    // Complete header lines ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // Called once, on the main thread, when the transfer has ended.
    void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    std::vector<std::string> _headers;
    ccHttpRequestCallback _callback;
};

} // namespace network
} // namespace engine
