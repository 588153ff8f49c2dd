#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace engine {

// Read-only view of a zip archive held in memory or on disk (minizip).
// Entries are walked in archive order with getFirstFilename / getNextFilename.
class ZipFile {
public:
    // An entry that inflates to more is refused with one log line: no script
    // chunk or resource comes near it (the asset managers' entry cap too).
    static constexpr std::size_t kMaxEntryBytes = 256u << 20;

    // Copies the bytes; null when they are not a zip archive.
    static ZipFile* createWithBuffer(const void* buffer, unsigned long size);
    // Null when the file cannot be opened as a zip archive.
    static ZipFile* createWithFile(const std::string& path);
    ~ZipFile();

    // "" when the archive is empty.
    std::string getFirstFilename();
    // "" after the last entry.
    std::string getNextFilename();
    bool fileExists(const std::string& name) const;
    // The entry's bytes in a malloc'ed buffer (caller frees); null with *size 0
    // for a missing or corrupt entry.
    unsigned char* getFileData(const std::string& name, ssize_t* size);
    // The same for the entry a walk stands on, without looking its name up
    // (a lookup scans the directory: a walk that looks up every entry is quadratic).
    unsigned char* getCurrentFileData(ssize_t* size);

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

private:
    struct Impl;
    explicit ZipFile(Impl* impl) : _impl(impl) {}
    std::string currentFilename();
    unsigned char* readCurrentEntry(ssize_t* size);

    Impl* _impl;
};

} // namespace engine
