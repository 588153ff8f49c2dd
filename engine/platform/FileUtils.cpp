#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/PathText.h"

namespace engine {

namespace {

FileUtils* g_fileUtils = nullptr;

bool isRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One line for a file refused or unreadable; a missing file stays quiet, as
// callers often try names that may not be there.
bool fileUtilsReadOrSay(const FileUtils& files, const std::string& filename, std::string& out) {
    std::string problem;
    if (files.readFile(filename, out, &problem))
        return true;
    if (!isMissingFileProblem(problem))
        log("FileUtils: cannot read '%s': %s", filename.c_str(), problem.c_str());
    return false;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_fileUtils)
        g_fileUtils = new FileUtils();
    return g_fileUtils;
}

void FileUtils::destroyInstance() {
    delete g_fileUtils;
    g_fileUtils = nullptr;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) { _defaultResRootPath = withTrailingSlash(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const std::string& path : paths)
        addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (std::find(_searchPaths.begin(), _searchPaths.end(), path) != _searchPaths.end())
        return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    return withTrailingSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> resolved;
    for (const std::string& path : _searchPaths) {
        std::string full = resolveSearchPath(path);
        if (std::find(resolved.begin(), resolved.end(), full) == resolved.end())
            resolved.push_back(full);
    }
    // The resource root itself is always searched, last.
    if (std::find(resolved.begin(), resolved.end(), _defaultResRootPath) == resolved.end())
        resolved.push_back(_defaultResRootPath);
    return resolved;
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = withTrailingSlash(path); }

std::string FileUtils::getWritablePath() const {
    if (!_writablePath.empty())
        return _writablePath;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return withTrailingSlash(dataHome) + "varnokt/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withTrailingSlash(home) + ".local/share/varnokt/";
    return "/tmp/varnokt/";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolutePath(filename))
        return filename;
    const std::string name = getNewFilename(filename);
    if (isAbsolutePath(name))
        return name;
    for (const std::string& dir : getSearchPaths()) {
        for (const std::string& order : _searchResolutionsOrder) {
            std::string candidate = dir + order + name;
            if (isRegularFile(candidate))
                return candidate;
        }
    }
    return filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    struct stat info;
    auto isDir = [&info](const std::string& path) { return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode); };
    if (dirPath.empty())
        return false;
    if (isAbsolutePath(dirPath))
        return isDir(dirPath);
    for (const std::string& dir : getSearchPaths())
        if (isDir(dir + dirPath))
            return true;
    return false;
}

bool FileUtils::readFile(const std::string& filename, std::string& out, std::string* problem,
                         std::size_t maxBytes) const {
    std::string reason;
    const bool ok = readWholeFile(filename.empty() ? filename : fullPathForFilename(filename), maxBytes, out, reason);
    if (problem)
        *problem = reason;
    return ok;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    std::string content;
    if (fileUtilsReadOrSay(*this, filename, content))
        data.copy(reinterpret_cast<const unsigned char*>(content.data()), content.size());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string content;
    fileUtilsReadOrSay(*this, filename, content);
    return content;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) const {
    *size = 0;
    std::string content;
    if (!mode || !fileUtilsReadOrSay(*this, filename, content))
        return nullptr;
    // One spare byte so that an empty file still gives a buffer.
    auto* buffer = static_cast<unsigned char*>(std::malloc(content.size() + 1));
    if (!buffer)
        return nullptr;
    std::copy(content.begin(), content.end(), buffer);
    buffer[content.size()] = 0;
    *size = static_cast<ssize_t>(content.size());
    return buffer;
}

} // namespace engine
