#include "engine/extension/AssetsFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include "engine/extension/ManifestReader.h"

namespace fs = std::filesystem;

namespace engine {
namespace extension {

namespace {

constexpr std::size_t kAssetsChunk = 64 * 1024;

struct AssetsZipCloser {
    unzFile zip;
    ~AssetsZipCloser() { unzClose(zip); }
};

bool assetsUnzipEntry(unzFile zip, const fs::path& target, std::string& error)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot make " + target.parent_path().string();
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        error = "cannot open the entry";
        return false;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        unzCloseCurrentFile(zip);
        error = "cannot create " + target.string();
        return false;
    }
    std::vector<char> buffer(kAssetsChunk);
    bool written = true;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) != static_cast<std::size_t>(got)) {
            written = false;
            break;
        }
    }
    if (std::fclose(out) != 0)
        written = false;
    // Closing checks the CRC once the whole entry was read.
    const int closed = unzCloseCurrentFile(zip);
    if (!written) {
        error = "cannot write " + target.string();
        return false;
    }
    if (got < 0) {
        error = "damaged data (" + std::to_string(got) + ")";
        return false;
    }
    if (closed == UNZ_CRCERROR) {
        error = "CRC mismatch";
        return false;
    }
    if (closed != UNZ_OK) {
        error = "damaged entry (" + std::to_string(closed) + ")";
        return false;
    }
    return true;
}

} // namespace

std::string makeStagingFolder(const std::string& parent, const std::string& prefix)
{
    std::error_code ec;
    fs::create_directories(parent, ec);
    std::string pattern = (fs::path(parent) / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return std::string();
    return std::string(buffer.data());
}

void removeTree(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool unzipInto(const std::string& zipPath, const std::string& folder, const std::atomic<bool>* cancel,
               std::string& error)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) {
        error = "not a zip archive";
        return false;
    }
    AssetsZipCloser closer{zip};
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        error = "not a zip archive";
        return false;
    }
    // Every name is checked before anything is written.
    std::vector<std::string> names;
    for (int status = unzGoToFirstFile(zip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(zip)) {
        if (status != UNZ_OK) {
            error = "damaged directory (" + std::to_string(status) + ")";
            return false;
        }
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            error = "unreadable entry name";
            return false;
        }
        std::string entry(name, info.size_filename);
        if (!isContainedPath(entry)) {
            error = "entry \"" + entry + "\" would land outside the storage folder";
            return false;
        }
        if (info.flag & 1) {
            error = "entry \"" + entry + "\" is encrypted";
            return false;
        }
        names.push_back(entry);
    }
    if (names.size() != global.number_entry) {
        error = "damaged directory";
        return false;
    }
    std::size_t index = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
        if (cancel && cancel->load(std::memory_order_acquire)) {
            error = "cancelled";
            return false;
        }
        std::string entry = names[index];
        for (char& c : entry)
            if (c == '\\')
                c = '/';
        const fs::path target = fs::path(folder) / entry;
        if (entry.back() == '/') {
            std::error_code ec;
            fs::create_directories(target, ec);
            if (ec) {
                error = "cannot make " + target.string();
                return false;
            }
            continue;
        }
        if (!assetsUnzipEntry(zip, target, error)) {
            error = "entry \"" + names[index] + "\": " + error;
            return false;
        }
    }
    if (index != names.size()) {
        error = "damaged directory";
        return false;
    }
    return true;
}

std::string md5OfFile(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return std::string();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1;
    std::vector<unsigned char> buffer(kAssetsChunk);
    std::size_t got = 0;
    while (ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        ok = EVP_DigestUpdate(context, buffer.data(), got) == 1;
    ok = ok && !std::ferror(in);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    std::fclose(in);
    if (!ok)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

bool moveTreeInto(const std::string& from, const std::string& to, std::string& error)
{
    std::error_code ec;
    if (!fs::exists(from, ec))
        return true;
    // Listed first: the folder is not changed while it is read.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        error = "cannot read " + from + ": " + ec.message();
        return false;
    }
    for (const fs::path& file : files) {
        const fs::path target = fs::path(to) / file.lexically_relative(from);
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot make " + target.parent_path().string();
            return false;
        }
        fs::rename(file, target, ec);
        if (ec) {
            error = "cannot move " + target.string() + " into place: " + ec.message();
            return false;
        }
    }
    fs::remove_all(from, ec);
    return true;
}

bool readWholeFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace extension
} // namespace engine
