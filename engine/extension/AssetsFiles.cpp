/*
 * Does the disk work of an asset update: it makes a staging folder, unpacks or hashes files, moves
 * finished files into place and clears folders left behind. A folder from makeStagingFolder()
 * stays registered in a process-wide set until removeTree() drops it, and
 * removeStaleStagingFolders() consults that set, under the same mutex, before deleting anything.
 * unzipInto() reads the archive twice, first to check every entry and then to write, so a refused
 * name or declared size leaves the target untouched. Failures come back as return values, in
 * several functions with a reason in error.
 */
#include "engine/extension/AssetsFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include "engine/extension/AssetsLimits.h"
#include "engine/extension/ManifestReader.h"
#include "engine/platform/WholeFile.h"

namespace fs = std::filesystem;

namespace engine {
namespace extension {

namespace {

// Buffer size for both inflating and hashing, so memory use does not grow with the file.
constexpr std::size_t kAssetsChunk = 64 * 1024;

// Closes the archive on every way out of unzipInto().
struct AssetsZipCloser {
    unzFile zip;
    ~AssetsZipCloser() { unzClose(zip); }
};

// The reason an entry's declared sizes refuse the package, or "".
std::string assetsEntrySizeProblem(const unz_file_info64& info, const AssetsLimits& limits) {
    const std::uint64_t size = info.uncompressed_size;
    if (size > limits.maxEntryBytes)
        return "unpacks to " + std::to_string(size) + " bytes, more than " + std::to_string(limits.maxEntryBytes);
    // An entry declaring zero packed bytes counts as one byte, which keeps the division below
    // defined.
    const std::uint64_t packed = info.compressed_size > 0 ? info.compressed_size : 1;
    // Small files may compress extremely well, so the ratio counts only above 1 MiB. An entry of 3
    // MiB packed into 1024 bytes has a ratio of 3072.
    if (size > (1u << 20) && size / packed > limits.maxEntryRatio)
        return "unpacks to " + std::to_string(size / packed) + " times its packed size, more than " +
               std::to_string(limits.maxEntryRatio);
    return std::string();
}

// Writes the entry the archive is currently positioned on, so the caller must have moved there
// first. On failure a partly written target may remain.
bool assetsUnzipEntry(unzFile zip, const fs::path& target, std::uint64_t maxBytes, std::string& error) {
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
    bool tooLarge = false;
    std::uint64_t total = 0;
    int got = 0;
    // Zero ends the entry and a negative value is an inflate error, which is kept in got and
    // reported after both files are closed.
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        // What really inflates counts too, whatever the directory declared.
        total += static_cast<std::uint64_t>(got);
        if (total > maxBytes) {
            tooLarge = true;
            break;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) != static_cast<std::size_t>(got)) {
            written = false;
            break;
        }
    }
    // On disk before the version or manifest record that counts it installed.
    if (written && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0))
        written = false;
    // Closing can also report a write failure, so its result counts as well.
    if (std::fclose(out) != 0)
        written = false;
    // Closing checks the CRC once the whole entry was read.
    const int closed = unzCloseCurrentFile(zip);
    // The size limit is reported first: that break leaves the entry half read, so the result of
    // closing it says nothing about its data.
    if (tooLarge) {
        error = "unpacks to more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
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

const char* const kPackageStagingPrefix = ".assets-update-";
const char* const kAssetsStagingPrefix = ".assets-staging-";

namespace {

// The staging folders this process made and has not removed.
std::mutex g_stagingMutex;
// Full paths compared as text, so removeTree() must get the same spelling that makeStagingFolder()
// returned.
std::set<std::string> g_stagingInUse;

// Whether the staging folder name (after its prefix) belongs to a live user; under g_stagingMutex.
bool assetsStagingInUse(const std::string& path, const std::string& rest) {
    if (g_stagingInUse.count(path))
        return true;
    // The rest must be digits, a dash and more: "4312-a8Xk2p" has its first dash and its first
    // non-digit both at 4, giving pid 4312.
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash)
        return false; // not of our making
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Our own pid without an entry in the set means the folder was given up, or was left by an
    // earlier process that had the same pid.
    if (pid <= 0 || pid == static_cast<long>(::getpid()))
        return false;
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does, but
    // may not be signalled by us.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

std::string makeStagingFolder(const std::string& parent, const std::string& prefix) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    std::string pattern =
        (fs::path(parent) / (prefix + std::to_string(static_cast<long>(::getpid())) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer ended by a
    // NUL. If the parent could not be made, it fails too and "" is returned.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // Made and registered at once: a manager starting meanwhile must not take it for stale.
    std::lock_guard<std::mutex> lock(g_stagingMutex);
    if (!mkdtemp(buffer.data()))
        return std::string();
    g_stagingInUse.insert(buffer.data());
    return std::string(buffer.data());
}

void removeTree(const std::string& path) {
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove_all(path, ec);
    // Unregistered only after the deletion, so a sweep does not delete the same tree meanwhile. A
    // folder that could not be fully removed is unregistered too, which lets a later sweep try
    // again.
    std::lock_guard<std::mutex> lock(g_stagingMutex);
    g_stagingInUse.erase(path);
}

int removeStaleStagingFolders(const std::string& storage, const std::string& committed) {
    // Only the last path component is compared; an empty committed path gives an empty name, which
    // matches no folder.
    const std::string committedName = fs::path(committed).filename().string();
    int removed = 0;
    std::error_code ec;
    // Held for the whole sweep, so no folder can be made or registered between the check and the
    // removal.
    std::lock_guard<std::mutex> lock(g_stagingMutex);
    for (fs::directory_iterator it(storage, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const char* prefix : {kPackageStagingPrefix, kAssetsStagingPrefix}) {
            const std::string start(prefix);
            // is_directory follows links, so the separate symlink test is what leaves a link to a
            // folder alone.
            if (name.compare(0, start.size(), start) != 0 || !it->is_directory(ec) || it->is_symlink(ec) ||
                name == committedName)
                continue;
            if (!assetsStagingInUse(it->path().string(), name.substr(start.size()))) {
                std::error_code removeError;
                // A folder counts only when it went completely; a failed one is passed over and
                // the sweep goes on.
                if (fs::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
                    ++removed;
            }
        }
    }
    return removed;
}

bool unzipInto(const std::string& zipPath, const std::string& folder, const std::atomic<bool>* cancel,
               std::string& error) {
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
    // Every name and declared size is checked before anything is written.
    const AssetsLimits limits = assetsLimits();
    // Kept in directory order, so the second pass can find each checked name by its index.
    std::vector<std::string> names;
    for (int status = unzGoToFirstFile(zip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(zip)) {
        if (status != UNZ_OK) {
            error = "damaged directory (" + std::to_string(status) + ")";
            return false;
        }
        unz_file_info64 info{};
        char name[1024];
        // A name that fills the buffer may be cut short, so 1023 bytes is the longest accepted.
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
        // Bit 0 of the flags marks an encrypted entry.
        if (info.flag & 1) {
            error = "entry \"" + entry + "\" is encrypted";
            return false;
        }
        const std::string sizeProblem = assetsEntrySizeProblem(info, limits);
        if (!sizeProblem.empty()) {
            error = "entry \"" + entry + "\" " + sizeProblem;
            return false;
        }
        names.push_back(entry);
    }
    // The entries walked must match the count in the archive's end record.
    if (names.size() != global.number_entry) {
        error = "damaged directory";
        return false;
    }
    std::size_t index = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
        // Checked between entries only, so an entry being written is finished first; cancel may be
        // null.
        if (cancel && cancel->load(std::memory_order_acquire)) {
            error = "cancelled";
            return false;
        }
        std::string entry = names[index];
        // Backslashes count as separators, so "ui\a.png" lands in the folder ui.
        for (char& c : entry)
            if (c == '\\')
                c = '/';
        const fs::path target = fs::path(folder) / entry;
        // A trailing slash marks a folder entry, which has no data to extract.
        if (entry.back() == '/') {
            std::error_code ec;
            fs::create_directories(target, ec);
            if (ec) {
                error = "cannot make " + target.string();
                return false;
            }
            continue;
        }
        if (!assetsUnzipEntry(zip, target, limits.maxEntryBytes, error)) {
            error = "entry \"" + names[index] + "\": " + error;
            return false;
        }
    }
    // The loop above stops at any status but UNZ_OK, so a walk that broke off early shows up here
    // as a short count.
    if (index != names.size()) {
        error = "damaged directory";
        return false;
    }
    return true;
}

// Hashes the file in chunks. Once ok turns false the later steps are skipped, but the context and
// the file are still released. An empty file has a digest of its own, so "" means failure.
std::string md5OfFile(const std::string& path) {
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
        // High half first: the byte 0x3f becomes "3f".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

bool moveTreeInto(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    // A missing source counts as success, so a move that was interrupted after its last step can
    // be repeated.
    if (!fs::exists(from, ec))
        return true;
    // Listed first: the folder is not changed while it is read.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Folders are not listed, so an empty one is not recreated under to and goes away with
        // from.
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        error = "cannot read " + from + ": " + ec.message();
        return false;
    }
    for (const fs::path& file : files) {
        // With from "/s/new", the file "/s/new/ui/a.png" is relative "ui/a.png" and lands at that
        // place under to.
        const fs::path target = fs::path(to) / file.lexically_relative(from);
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot make " + target.parent_path().string();
            return false;
        }
        // A rename replaces an existing target in one step but cannot cross file systems, so from
        // and to must share one. After a failure the files already moved stay moved, and a repeat
        // takes up the rest.
        fs::rename(file, target, ec);
        if (ec) {
            error = "cannot move " + target.string() + " into place: " + ec.message();
            return false;
        }
    }
    // The result is ignored: every listed file is in place by now, and leftovers do not undo that.
    fs::remove_all(from, ec);
    return true;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    // The reason for a failed read is dropped; callers learn only that it failed.
    std::string unread;
    return engine::readWholeFile(path, kWholeFileMaxBytes, contents, unread);
}

} // namespace extension
} // namespace engine
