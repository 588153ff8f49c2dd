#include "engine/base/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// Temporary files are named ".<name>.tmp-<pid>-XXXXXX": the writer's process id
// tells whether a leftover's writer is gone.
constexpr const char* kTemporaryMark = ".tmp-";
// Names from before the pid was added (".<name>.tmp-XXXXXX") are removed once
// untouched this long: no write takes anywhere near it.
constexpr time_t kUnnamedWriterAge = 3600;
// The boot time has whole seconds only: a process start is known to about one.
constexpr double kStartTimeSlack = 2.0;

bool isTemporaryNameSuffix(const std::string& text) {
    if (text.size() != 6)
        return false;
    for (unsigned char c : text)
        if (!std::isalnum(c))
            return false;
    return true;
}

// When the process holding `pid` started (seconds since the epoch), or -1.
double writerProcessStartTime(long pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const auto nameEnd = stat.rfind(')'); // the command name may hold spaces
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // starttime is field 22; fields 1 and 2 were before the name's end.
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) {
            std::ifstream boot("/proc/stat");
            std::string key;
            double bootTime = -1;
            while (boot >> key)
                if (key == "btime" && boot >> bootTime)
                    break;
            const long ticks = ::sysconf(_SC_CLK_TCK);
            if (bootTime < 0 || ticks <= 0)
                return -1;
            return bootTime + std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
        }
    return -1;
}

// A leftover of ours whose writer is gone: its process has ended, or the
// process now holding its id (ours included) started after the file was last
// written, so it cannot be the writer. A live writer's file always stays.
bool isStaleTemporaryFile(const std::string& folder, const std::string& name) {
    if (name.size() < 2 || name[0] != '.')
        return false;
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark < 2)
        return false;
    const std::string tail = name.substr(mark + std::strlen(kTemporaryMark));
    struct stat info;
    if (::lstat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto dash = tail.find('-');
    if (dash == std::string::npos)
        return isTemporaryNameSuffix(tail) && std::time(nullptr) - info.st_mtime > kUnnamedWriterAge;
    const std::string digits = tail.substr(0, dash);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
        !isTemporaryNameSuffix(tail.substr(dash + 1)))
        return false;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    const double started = writerProcessStartTime(pid);
    const double written = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
    return started >= 0 && started > written + kStartTimeSlack;
}

// Leftovers of killed writes go at the first write into their folder in each
// run (a killed writer's files stay until then); once, so that a folder of
// many files is not listed at every write.
void removeStaleTemporaryFiles(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (swept.size() >= 4096)
            swept.clear(); // bounded; a folder seen again is only listed again
        if (!swept.insert(folder).second)
            return;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir))
        if (isStaleTemporaryFile(folder, entry->d_name))
            stale.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder + name).c_str());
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
    removeStaleTemporaryFiles(folder);
    std::string pattern = folder + "." + base + kTemporaryMark + std::to_string(::getpid()) + "-XXXXXX";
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
