#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "engine/platform/PathText.h"

namespace engine {

namespace {

FileUtils* g_fileUtils = nullptr;

bool isRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads the whole stream; false on a read error.
bool readAll(FILE* file, std::string& out) {
    char chunk[64 * 1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.append(chunk, got);
    return !std::ferror(file);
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

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    std::string content = getStringFromFile(filename);
    data.copy(reinterpret_cast<const unsigned char*>(content.data()), content.size());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string content;
    if (filename.empty())
        return content;
    FILE* file = std::fopen(fullPathForFilename(filename).c_str(), "rb");
    if (!file)
        return content;
    if (!readAll(file, content))
        content.clear();
    std::fclose(file);
    return content;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) const {
    *size = 0;
    if (filename.empty() || !mode)
        return nullptr;
    FILE* file = std::fopen(fullPathForFilename(filename).c_str(), mode);
    if (!file)
        return nullptr;
    std::string content;
    bool ok = readAll(file, content);
    std::fclose(file);
    if (!ok)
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
