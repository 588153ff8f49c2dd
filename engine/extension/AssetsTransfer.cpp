/*
 * Downloads one URL with libcurl on the calling thread, into a string or a file. Both entry points
 * fill an AssetsSink and pass it to assetsPerform, which runs the transfer and turns the curl
 * code, the sink's flags and the HTTP status into one result. During the transfer, the write
 * callback stores data and enforces the size bound, while the progress callback watches for
 * cancellation. The sink and options stay in the callers' hands until curl_easy_perform has
 * returned. For files, flushing, syncing and closing follow the transfer, and a failed download is
 * removed.
 */
#include "engine/extension/AssetsTransfer.h"

#include <cstdio>
#include <limits>

#include <curl/curl.h>
#include <unistd.h>

#include "engine/network/CurlTransfer.h"

namespace engine {
namespace extension {

namespace {

// A set `memory` selects the string; otherwise `file` must be open. `limit` is the bound for a
// string, but for a file it is filled in only when maxBytes is passed, to be named in the message.
struct AssetsSink {
    std::string* memory = nullptr;
    std::size_t limit = 0;
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
    bool fileFailed = false;
    bool overLimit = false;
    const AssetsTransferOptions* options = nullptr;
};

// Returning less than was offered makes libcurl end the transfer with a write error. The flag set
// beforehand is what later tells a full sink from a failed disk.
std::size_t assetsWrite(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* sink = static_cast<AssetsSink*>(userdata);
    const std::size_t length = size * count;
    if (sink->memory) {
        // A chunk that does not fit is refused whole: with a limit of 10 and 8 bytes held, 4 more
        // are turned away and the body keeps its 8. Reaching exactly 10 is allowed.
        if (sink->memory->size() + length > sink->limit) {
            sink->overLimit = true;
            return 0;
        }
        sink->memory->append(data, length);
        return length;
    }
    // Counting here also bounds responses that state no length, which libcurl cannot refuse in
    // advance.
    const std::uint64_t cap = sink->options->maxBytes;
    if (sink->written + length > cap) {
        sink->limit = static_cast<std::size_t>(cap);
        sink->overLimit = true;
        return 0;
    }
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->fileFailed = true;
        return 0;
    }
    sink->written += length;
    return length;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which assetsPerform reports
// as CANCELLED. dltotal is 0 while the length is unknown, so a progress function must not divide
// by it unchecked.
int assetsProgress(void* userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* sink = static_cast<AssetsSink*>(userdata);
    const AssetsTransferOptions& options = *sink->options;
    if (options.cancel && options.cancel->load(std::memory_order_acquire))
        return 1;
    if (options.progress)
        options.progress(static_cast<double>(dlnow), static_cast<double>(dltotal));
    return 0;
}

AssetsTransferResult assetsPerform(const std::string& url, const AssetsTransferOptions& options, AssetsSink& sink) {
    AssetsTransferResult result;
    if (options.cancel && options.cancel->load(std::memory_order_acquire)) {
        result.outcome = AssetsTransferResult::CANCELLED;
        return result;
    }
    network::initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.curlCode = CURLE_FAILED_INIT;
        result.message = "libcurl could not make a transfer handle";
        return result;
    }
    // Has to live as long as the handle uses it. It starts empty because libcurl does not fill it
    // for every error; the message then comes from curl_easy_strerror.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    sink.options = &options;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout));
    // Gives up when the speed stays below 1 byte per second for stallTimeout seconds. No limit is
    // set on the total time, so a slow but moving download may go on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeout);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &assetsWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A stated length past the bound is refused before the body comes.
    if (!sink.memory && options.maxBytes < static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    // libcurl calls the progress function only when NOPROGRESS is 0; without this line a running
    // transfer could not be cancelled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &assetsProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

    CURLcode code = curl_easy_perform(curl);
    // Must be read before the cleanup, which frees the handle. After redirects it is the status of
    // the last response.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    result.curlCode = code;
    // The order matters: a sink that refused data also leaves a curl write error, so its flags are
    // tested before the general error branch, which would hide the real reason.
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.outcome = AssetsTransferResult::CANCELLED;
        result.message = "cancelled";
    } else if (sink.fileFailed) {
        result.outcome = AssetsTransferResult::FILE_ERROR;
        result.message = "cannot write the downloaded file";
    } else if (sink.overLimit) {
        result.message = "larger than " + std::to_string(sink.limit) + " bytes";
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        result.message = "larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (result.status >= 400) {
        // libcurl is not told to fail on HTTP errors, so a 404 ends with CURLE_OK and its error
        // page is already in the sink. This test keeps that page from passing as the content.
        result.message = "HTTP status " + std::to_string(result.status);
    } else {
        result.outcome = AssetsTransferResult::OK;
    }
    return result;
}

} // namespace

// Only `limit` bounds the body here; options.maxBytes is not consulted. After a failure the body
// may hold a partial download or an error page, so the result has to be checked first.
AssetsTransferResult fetchToMemory(const std::string& url, const AssetsTransferOptions& options, std::string& body,
                                   std::size_t limit) {
    body.clear();
    AssetsSink sink;
    sink.memory = &body;
    sink.limit = limit;
    return assetsPerform(url, options, sink);
}

AssetsTransferResult fetchToFile(const std::string& url, const AssetsTransferOptions& options,
                                 const std::string& path) {
    AssetsSink sink;
    // Opening with "wb" empties an existing file at once, so its old content is gone even if the
    // download then fails.
    sink.file = std::fopen(path.c_str(), "wb");
    if (!sink.file) {
        AssetsTransferResult result;
        result.outcome = AssetsTransferResult::FILE_ERROR;
        result.message = "cannot create " + path;
        return result;
    }
    AssetsTransferResult result = assetsPerform(url, options, sink);
    // On disk before the manifest that names it can be: the manager writes that last.
    if (result.ok() && (std::fflush(sink.file) != 0 || ::fsync(fileno(sink.file)) != 0)) {
        result.outcome = AssetsTransferResult::FILE_ERROR;
        result.message = "cannot write " + path;
    }
    // fclose stands first in the condition so that it runs on every path. Its failure counts only
    // if all went well until then, which keeps an earlier error's message.
    if (std::fclose(sink.file) != 0 && result.ok()) {
        result.outcome = AssetsTransferResult::FILE_ERROR;
        result.message = "cannot write " + path;
    }
    // Runs after the close and for cancelled transfers too, so no partial file stays under this
    // name.
    if (!result.ok())
        std::remove(path.c_str());
    return result;
}

} // namespace extension
} // namespace engine
