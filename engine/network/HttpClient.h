#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {
namespace network {

// Runs each request at once on a joinable worker thread of its own and calls
// the request's callback once on the main thread, through the director's
// scheduler. Main-thread API.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Cancels running transfers, joins their workers and drops callbacks not
    // yet delivered, with their references. Safe at any time on the main thread.
    static void destroyInstance();

    // Takes a reference to the request and starts the transfer. A request of
    // unknown type fails (response code 0) without sending anything.
    void sendImmediate(HttpRequest* request);

    // Seconds to connect (default 30).
    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    // Seconds without a byte before a transfer fails (default 60); a transfer
    // that keeps moving has no time limit.
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }
    // A PEM file of trusted certificates used in place of the system's; "" for the system's.
    void setSSLVerification(const std::string& caFile) { _caFile = caFile; }
    const std::string& getSSLFilename() const { return _caFile; }

    // Transfers started and not yet delivered.
    std::size_t pendingCount() const { return _transfers.size(); }

private:
    struct Transfer;

    HttpClient() = default;
    ~HttpClient();
    std::shared_ptr<Transfer> prepare(HttpRequest* request);
    static void deliver(std::uint64_t id);
    void finish(Transfer& transfer);

    int _timeoutForConnect = 30;
    int _timeoutForRead = 60;
    std::string _caFile;
    std::vector<std::shared_ptr<Transfer>> _transfers;
};

} // namespace network
} // namespace engine
