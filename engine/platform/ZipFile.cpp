/*
 * Walks and extracts zip entries through minizip, from a file on disk or from a copy in memory
 * served by the memory callbacks. An archive has one cursor, which walking, looking up a name and
 * reading all share. Lookups therefore save the position of a walk in progress and put it back
 * afterwards. Extraction ends in readCurrentEntry(), which reads whatever entry the cursor stands
 * on.
 */
#include "engine/platform/ZipFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unzip.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/WholeFile.h"

namespace engine {

// minizip reads the archive through these callbacks when it sits in memory.
// Not in the anonymous namespace: ZipFile::Impl holds one.
struct ZipMemoryStream {
    std::vector<unsigned char> bytes;
    // Stays between 0 and bytes.size(): reads are cut at the end and seeks beyond it are refused.
    ZPOS64_T position = 0;
};

namespace {

// The opaque pointer is the ZipMemoryStream itself; returning it as the stream hands it to the
// other callbacks.
voidpf memoryOpen(voidpf opaque, const void*, int) { return opaque; }

uLong memoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* mem = static_cast<ZipMemoryStream*>(stream);
    // A read across the end is shortened: with 10 bytes, position 8 and size 4, two bytes are
    // copied and the position becomes 10.
    ZPOS64_T available = mem->position < mem->bytes.size() ? mem->bytes.size() - mem->position : 0;
    uLong count = static_cast<uLong>(size < available ? size : available);
    if (count > 0)
        std::memcpy(buf, mem->bytes.data() + mem->position, count);
    mem->position += count;
    return count;
}

// The archive is read-only, so zero bytes are reported as written.
uLong memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T memoryTell(voidpf, voidpf stream) { return static_cast<ZipMemoryStream*>(stream)->position; }

long memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* mem = static_cast<ZipMemoryStream*>(stream);
    ZPOS64_T base;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = mem->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = mem->bytes.size();
            break;
        default:
            return -1;
    }
    // The offset is unsigned, so a backward seek arrives wrapped and the sum wraps back: 10 plus
    // the wrapped -4 is 6. The exact end is a valid target, and a refused seek leaves the position
    // alone.
    ZPOS64_T target = base + offset;
    if (target > mem->bytes.size())
        return -1;
    mem->position = target;
    return 0;
}

// The bytes belong to ZipFile::Impl, so closing the stream frees nothing.
int memoryClose(voidpf, voidpf) { return 0; }
int memoryError(voidpf, voidpf) { return 0; }

} // namespace

struct ZipFile::Impl {
    ZipMemoryStream memory; // unused for archives opened from a file
    unzFile zip = nullptr;
    // True while a walk stands on an entry; it becomes false past the last one, after which
    // getNextFilename() keeps returning "".
    bool haveCurrent = false;
};

ZipFile* ZipFile::createWithBuffer(const void* buffer, unsigned long size) {
    if (!buffer || size == 0)
        return nullptr;
    // minizip keeps the address of impl->memory for as long as the archive is open, so Impl lives
    // on the heap and must not be copied or moved.
    auto* impl = new Impl();
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    impl->memory.bytes.assign(bytes, bytes + size);

    zlib_filefunc64_def funcs;
    funcs.zopen64_file = memoryOpen;
    funcs.zread_file = memoryRead;
    funcs.zwrite_file = memoryWrite;
    funcs.ztell64_file = memoryTell;
    funcs.zseek64_file = memorySeek;
    funcs.zclose_file = memoryClose;
    funcs.zerror_file = memoryError;
    funcs.opaque = &impl->memory;
    impl->zip = unzOpen2_64("", &funcs);
    if (!impl->zip) {
        delete impl;
        return nullptr;
    }
    return new ZipFile(impl);
}

ZipFile* ZipFile::createWithFile(const std::string& path) {
    // minizip opens the file by its name: only a regular file is handed over.
    std::string problem;
    if (!isReadableRegularFile(path, kWholeFileMaxBytes, problem)) {
        if (!isMissingFileProblem(problem))
            log("ZipFile: cannot open '%s': %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return nullptr;
    auto* impl = new Impl();
    impl->zip = zip;
    return new ZipFile(impl);
}

ZipFile::~ZipFile() {
    // Closing comes before the delete because minizip may still call back into impl->memory.
    if (_impl->zip)
        unzClose(_impl->zip);
    delete _impl;
}

std::string ZipFile::currentFilename() {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(_impl->zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::string();
    return std::string(name);
}

// Starts the walk, or starts it over; getNextFilename() returns "" until this has succeeded.
std::string ZipFile::getFirstFilename() {
    _impl->haveCurrent = unzGoToFirstFile(_impl->zip) == UNZ_OK;
    return _impl->haveCurrent ? currentFilename() : std::string();
}

std::string ZipFile::getNextFilename() {
    if (!_impl->haveCurrent)
        return std::string();
    _impl->haveCurrent = unzGoToNextFile(_impl->zip) == UNZ_OK;
    return _impl->haveCurrent ? currentFilename() : std::string();
}

bool ZipFile::fileExists(const std::string& name) const {
    if (name.empty())
        return false;
    // Locating moves the cursor; remember it so that a walk in progress goes on.
    unz64_file_pos position;
    bool hadCurrent = _impl->haveCurrent && unzGetFilePos64(_impl->zip, &position) == UNZ_OK;
    // The 1 asks for a case-sensitive match: "Main.lua" does not find "main.lua".
    bool found = unzLocateFile(_impl->zip, name.c_str(), 1) == UNZ_OK;
    if (hadCurrent)
        unzGoToFilePos64(_impl->zip, &position);
    return found;
}

// Leaves the cursor on the entry. On success the caller owns the buffer, which must be released
// with free().
unsigned char* ZipFile::readCurrentEntry(ssize_t* size) {
    *size = 0;
    unz_file_info64 info;
    char name[256];
    if (unzGetCurrentFileInfo64(_impl->zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    // Judged by the declared size before anything is inflated; an entry of exactly the cap is
    // still read.
    if (info.uncompressed_size > kMaxEntryBytes) {
        log("ZipFile: entry '%s' is larger than the entry size cap (%llu bytes, cap %zu)", name,
            static_cast<unsigned long long>(info.uncompressed_size), kMaxEntryBytes);
        return nullptr;
    }
    if (unzOpenCurrentFile(_impl->zip) != UNZ_OK)
        return nullptr;
    // The declared size bounds the read but does not size the buffer up
    // front: the buffer grows as the entry really inflates, so a header that
    // lies costs no more memory than the data behind it.
    const auto expected = static_cast<std::size_t>(info.uncompressed_size);
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0, have = 0;
    bool failed = false;
    // The test of buffer lets an empty entry through once, so it gets a one-byte buffer and a
    // non-null result with *size 0.
    while (!failed && (have < expected || !buffer)) {
        if (have == capacity) {
            // Doubles from 64 KiB up to the declared size: for 200000 bytes the steps are 65536,
            // 131072 and 200000. The extra byte allocated is for the terminator.
            const std::size_t grown = std::min(expected, std::max<std::size_t>(capacity * 2, 64 * 1024));
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown + 1));
            // When realloc() fails the old block is still allocated; buffer keeps pointing to it
            // so that it can be freed below.
            if (!bigger) {
                failed = true;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        if (have == expected)
            break;
        const int got = unzReadCurrentFile(_impl->zip, buffer + have, static_cast<unsigned int>(capacity - have));
        // Zero here means that the entry ended before its declared size, which counts as corrupt
        // just like a read error.
        if (got <= 0)
            failed = true;
        else
            have += static_cast<std::size_t>(got);
    }
    // A CRC mismatch is reported on close.
    const int closed = unzCloseCurrentFile(_impl->zip);
    if (failed || have != expected || closed != UNZ_OK) {
        std::free(buffer);
        return nullptr;
    }
    // The terminator lets text be used as a C string; *size does not count it.
    buffer[expected] = 0;
    *size = static_cast<ssize_t>(expected);
    return buffer;
}

unsigned char* ZipFile::getFileData(const std::string& name, ssize_t* size) {
    *size = 0;
    if (name.empty())
        return nullptr;
    unz64_file_pos position;
    bool hadCurrent = _impl->haveCurrent && unzGetFilePos64(_impl->zip, &position) == UNZ_OK;
    // readCurrentEntry() closes the entry before returning, so the cursor can be moved back
    // afterwards.
    unsigned char* buffer = unzLocateFile(_impl->zip, name.c_str(), 1) == UNZ_OK ? readCurrentEntry(size) : nullptr;
    if (hadCurrent)
        unzGoToFilePos64(_impl->zip, &position);
    return buffer;
}

unsigned char* ZipFile::getCurrentFileData(ssize_t* size) {
    *size = 0;
    return _impl->haveCurrent ? readCurrentEntry(size) : nullptr;
}

} // namespace engine
