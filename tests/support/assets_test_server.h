#pragma once
// What the asset-manager tests need: a local HTTP server on 127.0.0.1 whose
// files the test sets (with hit counts, truncated bodies and a body that
// trickles until the client goes), zip packages written with minizip's zip
// writer, and scratch folders made with mkdtemp.

#include <httplib.h>
#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace assets_test {

// A folder made for one test and removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/varnokt_assets_XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Installed updates put folders in front of the file search and record them
// in the writable folder: each test gets a writable folder of its own and
// leaves the search paths as it found them.
class ScopedFileSearch {
public:
    ScopedFileSearch()
        : searchPaths_(engine::FileUtils::getInstance()->getSearchPaths()),
          writable_(engine::FileUtils::getInstance()->getWritablePath()) {
        engine::FileUtils::getInstance()->setWritablePath(writableFolder_.path());
    }
    ~ScopedFileSearch() {
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        engine::FileUtils::getInstance()->setWritablePath(writable_);
    }
    const ScratchFolder& writable() const { return writableFolder_; }

private:
    std::vector<std::string> searchPaths_;
    std::string writable_;
    ScratchFolder writableFolder_;
};

// Digests by OpenSSL's one-shot call, apart from the managers' streaming one.
inline std::string md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Every file under folder, relative names, sorted, "|"-joined.
inline std::string listFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            names.push_back(std::filesystem::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "|") + name;
    return joined;
}

// A zip archive of the entries, in order; stored (not deflated) when asked.
inline std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries, bool stored = false) {
    ScratchFolder scratch;
    const std::string path = scratch / "package.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return std::string();
    for (const auto& entry : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                              stored ? 0 : Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return readFile(path);
}

class Server {
public:
    Server() {
        server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 400 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Server() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void put(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = body;
        truncated_.erase(path);
    }
    // Announces the whole length, sends half and closes.
    void putTruncated(const std::string& path, const std::string& body) {
        put(path, body);
        std::lock_guard<std::mutex> lock(mutex_);
        truncated_[path] = true;
    }
    // Sent in eight pieces a few milliseconds apart, so a client sees it arrive.
    void putPaced(const std::string& path, const std::string& body) {
        put(path, body);
        std::lock_guard<std::mutex> lock(mutex_);
        paced_[path] = true;
    }
    // A body that trickles until the client goes away or the server stops.
    void putEndless(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        endless_[path] = true;
    }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    // Set once a client went away from an endless body.
    bool endlessAbandoned() const { return abandoned_.load(); }

private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++hits_[req.path];
        if (endless_.count(req.path)) {
            lock.unlock();
            res.set_content_provider(
                1 << 30, "application/octet-stream", [this](size_t, size_t, httplib::DataSink& sink) {
                    const std::string chunk(4096, 'z');
                    for (int i = 0; i < 2000; ++i) {
                        if (!sink.write(chunk.data(), chunk.size())) {
                            abandoned_ = true;
                            return false;
                        }
                        std::unique_lock<std::mutex> wait(mutex_);
                        if (wake_.wait_for(wait, std::chrono::milliseconds(10), [this] { return stopping_; }))
                            return false;
                    }
                    return false;
                });
            return;
        }
        auto found = files_.find(req.path);
        if (found == files_.end()) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        const std::string body = found->second;
        if (truncated_.count(req.path)) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false; // closes the connection short
                                         sink.write(body.data(), body.size() / 2);
                                         return true;
                                     });
            return;
        }
        if (paced_.count(req.path)) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         const size_t piece = std::min(body.size() - offset, body.size() / 8 + 1);
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         return sink.write(body.data() + offset, piece);
                                     });
            return;
        }
        res.set_content(body, "application/octet-stream");
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> abandoned_{false};
    std::map<std::string, std::string> files_;
    std::map<std::string, bool> truncated_;
    std::map<std::string, bool> endless_;
    std::map<std::string, bool> paced_;
    std::map<std::string, int> hits_;
};

} // namespace assets_test
