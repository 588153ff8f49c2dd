/*
 * Opens and reads regular files under a size cap and explains each refusal in words. Kind and size
 * are judged in one place, wholeFileStatFits(), first for the path and then for the opened
 * descriptor. Reading a whole file builds on that opening step and counts the bytes that really
 * arrive, because the size seen earlier may no longer hold.
 */
#include "engine/platform/WholeFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// isMissingFileProblem() compares with this text, so no other refusal may use the same words.
const char* const kMissingFileProblem = "no such file";

// Why a file of this kind is not read as a file; null for a regular file.
const char* wholeFileKindProblem(mode_t mode) {
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISCHR(mode))
        return "a character device, not a file";
    if (S_ISBLK(mode))
        return "a block device, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
    return "not a regular file";
}

// Uses a larger unit only when it divides evenly: 268435456 gives "256 MiB", 1049600 gives "1025
// KiB" and 1536 gives "1536 bytes".
std::string wholeFileCapText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string wholeFileTooLarge(std::size_t maxBytes) { return "larger than the cap of " + wholeFileCapText(maxBytes); }

// The kind and size checks shared by the path and the descriptor.
bool wholeFileStatFits(const struct stat& info, std::size_t maxBytes, std::string& problem) {
    // The kind comes first, because st_size tells the length of the content only for a regular
    // file.
    if (const char* kind = wholeFileKindProblem(info.st_mode)) {
        problem = kind;
        return false;
    }
    // A file of exactly maxBytes still fits.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        problem = wholeFileTooLarge(maxBytes);
        return false;
    }
    return true;
}

std::string wholeFileErrno(int error) {
    // ENOTDIR means that a parent in the path is not a folder, as in "notes.txt/a", so the file
    // cannot exist either.
    return error == ENOENT || error == ENOTDIR ? kMissingFileProblem
                                               : std::string("cannot be opened: ") + std::strerror(error);
}

} // namespace

bool isMissingFileProblem(const std::string& problem) { return problem == kMissingFileProblem; }

bool isReadableRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        // For an empty path stat() was not called, so errno holds nothing about it.
        problem = path.empty() ? kMissingFileProblem : wholeFileErrno(errno);
        return false;
    }
    return wholeFileStatFits(info, maxBytes, problem);
}

int openRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem) {
    // Looked at before opening, so that no device is even opened; checked
    // again on the descriptor, which is what is read.
    if (!isReadableRegularFile(path, maxBytes, problem))
        return -1;
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since the check,
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = wholeFileErrno(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !wholeFileStatFits(info, maxBytes, problem)) {
        if (problem.empty())
            problem = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Non-blocking mode was needed for the opening only; the caller gets a descriptor with
    // ordinary reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& problem) {
    out.clear();
    // openRegularFile() recognises a failed fstat() by an empty problem, so old text has to go
    // first.
    problem.clear();
    const int fd = openRegularFile(path, maxBytes, problem);
    if (fd < 0)
        return false;
    struct stat info;
    // The size only saves reallocations; the loop below decides how much is read.
    if (::fstat(fd, &info) == 0)
        out.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    bool ok = true;
    // out never grows past maxBytes, so the subtraction below cannot wrap. With a cap of 100000, a
    // first read of 65536 bytes leaves room for 34464, and a second read of 40000 is refused.
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the read before any data came; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            problem = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
            break;
        }
        // A file that grows while it is read stops at the cap as well.
        if (static_cast<std::size_t>(got) > maxBytes - out.size()) {
            problem = wholeFileTooLarge(maxBytes);
            ok = false;
            break;
        }
        out.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace engine
