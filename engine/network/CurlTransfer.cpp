/*
 * Runs one blocking libcurl transfer and gathers its response in memory. Once the setters have
 * configured the handle, perform blocks its thread while libcurl calls onBody, onHeader and
 * onProgress there, each finding this object through its userdata pointer. The progress values sit
 * behind a mutex and the cancel flag is atomic, so both can be used from another thread during the
 * transfer; the body, header lines and response code have no lock of their own.
 */
#include "engine/network/CurlTransfer.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace network {

namespace {
constexpr std::size_t kBodyGrowStep = 32768;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer() {
    initCurlOnce();
    _curl = curl_easy_init();
}

CurlTransfer::~CurlTransfer() {
    releaseHandle();
    std::free(_body);
}

void CurlTransfer::setTls(const std::string& caFile) {
    if (!_curl)
        return;
    curl_easy_setopt(_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name in the URL.
    curl_easy_setopt(_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(_curl, CURLOPT_CAINFO, caFile.c_str());
}

void CurlTransfer::installCollectors() {
    if (!_curl)
        return;
    curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    // The handle stores this address, so the object must stay in place while the handle can run.
    curl_easy_setopt(_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(_curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(_curl, CURLOPT_HEADERDATA, this);
    // Without this libcurl makes no progress calls, and a cancel during a running transfer would
    // go unnoticed.
    curl_easy_setopt(_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curl_easy_setopt(_curl, CURLOPT_XFERINFODATA, this);
}

CURLcode CurlTransfer::perform(curl_slist* headers) {
    if (!_curl)
        return CURLE_FAILED_INIT;
    curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, headers);
    // A cancel that came before the start skips the network, and the response code stays 0.
    CURLcode result = cancelled() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(_curl);
    curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &_responseCode);
    return result;
}

void CurlTransfer::releaseHandle() {
    if (_curl) {
        curl_easy_cleanup(_curl);
        _curl = nullptr;
    }
}

CurlProgress CurlTransfer::progress() const {
    std::lock_guard<std::mutex> lock(_progressMutex);
    return _progress;
}

std::string CurlTransfer::rawHeaders() const {
    std::string all;
    for (const std::string& line : _headerLines)
        all += line;
    return all;
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* transfer = static_cast<CurlTransfer*>(userdata);
    std::size_t length = size * count;
    // One more byte for the closing zero. A first chunk of 40000 bytes needs 40001, so the
    // capacity goes from 0 over 32768 to 65536.
    std::size_t needed = transfer->_bodyLength + length + 1;
    if (needed > transfer->_bodyCapacity) {
        std::size_t capacity = transfer->_bodyCapacity;
        while (capacity < needed)
            capacity += kBodyGrowStep;
        // On failure realloc leaves the old block valid; _body still owns it and the destructor
        // frees it.
        auto* grown = static_cast<char*>(std::realloc(transfer->_body, capacity));
        if (!grown)
            return 0; // libcurl ends the transfer with a write error
        transfer->_body = grown;
        transfer->_bodyCapacity = capacity;
    }
    std::memcpy(transfer->_body + transfer->_bodyLength, data, length);
    transfer->_bodyLength += length;
    transfer->_body[transfer->_bodyLength] = '\0';
    return length;
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* transfer = static_cast<CurlTransfer*>(userdata);
    std::size_t length = size * count;
    // Each line keeps its line ending, so rawHeaders can join them without a separator.
    transfer->_headerLines.emplace_back(data, strnlen(data, length));
    return length;
}

int CurlTransfer::onProgress(void* userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                             curl_off_t ulnow) {
    auto* transfer = static_cast<CurlTransfer*>(userdata);
    {
        std::lock_guard<std::mutex> lock(transfer->_progressMutex);
        transfer->_progress.dltotal = static_cast<double>(dltotal);
        transfer->_progress.dlnow = static_cast<double>(dlnow);
        transfer->_progress.ultotal = static_cast<double>(ultotal);
        transfer->_progress.ulnow = static_cast<double>(ulnow);
    }
    // Nonzero makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK.
    return transfer->cancelled() ? 1 : 0;
}

} // namespace network
} // namespace engine
