#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"

// The native side of cc.XMLHttpRequest: request state, the engine request it
// fills, and the reply turned into script-visible fields and one script event.
// Main thread only.
class LuaMinXmlHttpRequest : public engine::Ref {
public:
    enum class ResponseType { STRING = 0, ARRAY_BUFFER = 1, BLOB = 2, DOCUMENT = 3, JSON = 4 };

    LuaMinXmlHttpRequest();
    ~LuaMinXmlHttpRequest() override;

    void open(const std::string& method, const std::string& url);
    // Accumulates repeats as "old,new".
    void setRequestHeader(const std::string& name, const std::string& value);
    // body may be null (no body).
    void send(const char* body, std::size_t length);
    void abort();

    std::string getAllResponseHeaders() const;
    // "" when the reply had no such header.
    std::string getResponseHeader(const std::string& name) const;

    int getResponseType() const { return _responseType; }
    void setResponseType(int type) { _responseType = type; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool value) { _withCredentials = value; }
    std::uint32_t getTimeout() const { return _timeout; }
    void setTimeout(std::uint32_t value) { _timeout = value; }
    int getReadyState() const { return _readyState; }
    int getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    const std::string& getResponseBody() const { return _responseBody; }
    bool hasError() const { return _errorFlag; }
    // Whether `response` yields a value for types 1 and 4.
    bool responseAvailable() const { return _readyState == 4 && !_errorFlag; }

    // Null once sent, until the next open.
    engine::network::HttpRequest* getHttpRequest() const { return _httpRequest; }

    // One header line of the reply (without its line feed).
    void parseHeaderLine(const std::string& line);
    // The completion of a sent request (main thread).
    void onResponse(engine::network::HttpResponse* response);

private:
    void sendScriptEvent();

    std::string _url;
    std::string _method;
    std::string _responseBody;
    int _readyState = 0;
    int _status = 0;
    std::string _statusText;
    int _responseType = 0;
    std::uint32_t _timeout = 0;
    engine::network::HttpRequest* _httpRequest;
    bool _withCredentials = true;
    std::map<std::string, std::string> _responseHeaders;
    std::map<std::string, std::string> _requestHeaders;
    bool _errorFlag = false;
    bool _aborted = false;
};
