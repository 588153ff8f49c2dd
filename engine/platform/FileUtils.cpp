/*
 * Turns file names into full paths and reads whole files through them. The search paths are kept
 * twice, as given and as resolved folders, each list paired with a set that filters duplicates,
 * and the setters keep both forms in step. Lookups walk the resolved folders and then the resource
 * root through anySearchFolder, checking the disk each time. The reading methods all pass through
 * readFile, and those returning content add a log line through a shared helper.
 */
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

// stat follows symbolic links, so a link to a regular file passes while a folder or device does
// not.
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

// Made on first use. After destroyInstance the next call builds a fresh object without the earlier
// search paths, and pointers obtained before are dangling.
FileUtils* FileUtils::getInstance() {
    if (!g_fileUtils)
        g_fileUtils = new FileUtils();
    return g_fileUtils;
}

void FileUtils::destroyInstance() {
    delete g_fileUtils;
    g_fileUtils = nullptr;
}

// Relative search paths hang under the root, so every one is resolved again: with root "/game",
// "res" becomes "/game/res/".
void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _defaultResRootPath = withTrailingSlash(path);
    resolveAllSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    _givenSearchPaths.clear();
    for (const std::string& path : paths)
        if (_givenSearchPaths.insert(path).second)
            _searchPaths.push_back(path);
    resolveAllSearchPaths();
}

// Duplicates are caught twice: by the text as given, which ends the call, and by the resolved
// folder, as when "res" and "/game/res" mean the same place.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (!_givenSearchPaths.insert(path).second)
        return;
    const std::string full = resolveSearchPath(path);
    const bool known = !_resolvedSearchPathSet.insert(full).second;
    if (!front) {
        // The path is recorded even when its folder is already known, because a later change of
        // root may make the two differ. The folder keeps its earlier place in the lookup order.
        _searchPaths.push_back(path);
        if (!known)
            _resolvedSearchPaths.push_back(full);
        return;
    }
    // Going first in the given list as well means a later full resolve, which keeps the first of
    // equal folders, yields the same order.
    _searchPaths.insert(_searchPaths.begin(), path);
    // The same folder under another name moves to the front with it.
    if (known)
        _resolvedSearchPaths.erase(std::find(_resolvedSearchPaths.begin(), _resolvedSearchPaths.end(), full));
    _resolvedSearchPaths.insert(_resolvedSearchPaths.begin(), full);
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    return withTrailingSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

void FileUtils::resolveAllSearchPaths() {
    _resolvedSearchPaths.clear();
    _resolvedSearchPathSet.clear();
    for (const std::string& path : _searchPaths) {
        std::string full = resolveSearchPath(path);
        if (_resolvedSearchPathSet.insert(full).second)
            _resolvedSearchPaths.push_back(std::move(full));
    }
}

template <class Found>
bool FileUtils::anySearchFolder(const Found& found) const {
    for (const std::string& dir : _resolvedSearchPaths)
        if (found(dir))
            return true;
    // The resource root itself is always searched, last.
    return !_resolvedSearchPathSet.count(_defaultResRootPath) && found(_defaultResRootPath);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> resolved = _resolvedSearchPaths;
    // Mirrors anySearchFolder: the root is listed last unless a search path already resolved to
    // it.
    if (!_resolvedSearchPathSet.count(_defaultResRootPath))
        resolved.push_back(_defaultResRootPath);
    return resolved;
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = withTrailingSlash(path); }

// A path set by the caller wins; an environment variable that is empty counts as unset. The folder
// is only named here, not created.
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
    // Only relative names go through the lookup dictionary. If it maps one to an absolute path,
    // that path is returned without checking that it exists.
    const std::string name = getNewFilename(filename);
    if (isAbsolutePath(name))
        return name;
    std::string candidate;
    const bool found = anySearchFolder([&](const std::string& dir) {
        // Every resolution order is tried in one folder before the next folder. With folders "/a/"
        // and "/b/" and orders "hd/" and "", the name "x.png" is tried as /a/hd/x.png, /a/x.png,
        // /b/hd/x.png, /b/x.png.
        for (const std::string& order : _searchResolutionsOrder) {
            candidate = dir + order + name;
            if (isRegularFile(candidate))
                return true;
        }
        return false;
    });
    // On failure the caller's own name comes back, not the mapped one or the last candidate.
    return found ? candidate : filename;
}

// A relative name found in no folder comes back unchanged and is then checked against the
// process's working directory.
bool FileUtils::isFileExist(const std::string& filename) const { return isRegularFile(fullPathForFilename(filename)); }

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    struct stat info;
    auto isDir = [&info](const std::string& path) { return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode); };
    if (dirPath.empty())
        return false;
    if (isAbsolutePath(dirPath))
        return isDir(dirPath);
    // Folders are looked up by plain joining, without the dictionary or the resolution orders.
    return anySearchFolder([&](const std::string& dir) { return isDir(dir + dirPath); });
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

// size must not be null, as it is zeroed before anything can fail. The mode is only tested for
// null, so "r" and "rb" give the same bytes.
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
    // The spare byte ends the content with a zero that *size leaves out: "abc" takes 4 bytes and
    // reports 3.
    buffer[content.size()] = 0;
    *size = static_cast<ssize_t>(content.size());
    return buffer;
}

} // namespace engine
