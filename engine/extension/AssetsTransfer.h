#pragma once

// Blocking libcurl downloads for the asset managers' worker threads, set up
// like the HTTP client's: redirects followed, TLS peer and host checked, a
// connect time-out and a stall time-out. A status of 400 or more fails.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace engine {
namespace extension {

struct AssetsTransferResult {
    enum Outcome { OK, NETWORK, FILE_ERROR, CANCELLED };
    Outcome outcome = NETWORK;
    int curlCode = 0;
    long status = 0;
    std::string message;
    bool ok() const { return outcome == OK; }
};

struct AssetsTransferOptions {
    unsigned connectTimeout = 10; // seconds; 0: libcurl's default
    long stallTimeout = 30;       // seconds without a byte
    const std::atomic<bool>* cancel = nullptr;
    // fetchToFile: a body past this many bytes aborts the transfer as it arrives.
    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
    // Bytes so far and the total (0 while unknown); on the calling thread.
    std::function<void(double now, double total)> progress;
};

// Into memory, at most limit bytes (more fails).
AssetsTransferResult fetchToMemory(const std::string& url, const AssetsTransferOptions& options, std::string& body,
                                   std::size_t limit);
// Into a new file at path (replaced when it exists); the file is removed on failure.
AssetsTransferResult fetchToFile(const std::string& url, const AssetsTransferOptions& options, const std::string& path);

} // namespace extension
} // namespace engine
