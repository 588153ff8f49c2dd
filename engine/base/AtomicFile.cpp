#include "engine/base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string folderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only durable once the folder's entry is on disk too.
void syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool failWith(std::string* error, const std::string& what) {
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool writeFileAtomicallyWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                             std::string* error) {
    if (path.empty() || path.back() == '/') {
        if (error)
            *error = "no file name";
        return false;
    }
    // Hidden, beside the target: same file system, so the rename is atomic.
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string pattern = folder + "." + base + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return failWith(error, "cannot create a temporary file beside '" + path + "'");
    struct stat old;
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return failWith(error, "cannot open a temporary file for '" + path + "'");
    }
    bool ok = write(out);
    errno = 0;
    ok = std::fflush(out) == 0 && ok;
    ok = ok && ::fsync(fd) == 0;
    const int saved = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        ::unlink(name.data());
        errno = saved ? saved : EIO;
        return failWith(error, "cannot write '" + path + "'");
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(name.data());
        errno = renameError;
        return failWith(error, "cannot move the new '" + path + "' into place");
    }
    syncFolderOf(path);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
    return writeFileAtomicallyWith(
        path, [&](std::FILE* out) { return size == 0 || std::fwrite(data, 1, size, out) == size; }, error);
}

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    return writeFileAtomically(path, contents.data(), contents.size(), error);
}

std::string keepFileAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) == 0)
            continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0)
            return "";
        syncFolderOf(path);
        return aside;
    }
    return "";
}

} // namespace engine
