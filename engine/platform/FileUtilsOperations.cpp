// The file layer's resolution orders, lookup dictionary, file and folder
// operations and plist reading and writing.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PathText.h"
#include "engine/platform/Plist.h"
#include "engine/platform/ZipFile.h"

namespace engine {

namespace {
// stat follows links, so a symbolic link to a folder counts as a folder here, while removeTree()
// looks at the link itself.
bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whole or not at all: a crash while saving leaves the previous file.
bool writeWhole(const std::string& path, const std::string& content) {
    std::string error;
    if (writeFileAtomically(path, content, &error))
        return true;
    log("FileUtils: %s", error.c_str());
    return false;
}

// Removes a folder tree without following symbolic links out of it.
bool removeTree(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // Anything that is not a folder ends here, links included: unlink removes the link and leaves
    // what it points to.
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    bool ok = true;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The recursive call stands before ok, so one entry that cannot be removed does not stop
        // the rest from being tried; with ok first, && would skip them.
        ok = removeTree(withTrailingSlash(path) + name) && ok;
    }
    ::closedir(dir);
    return ::rmdir(path.c_str()) == 0 && ok;
}

// A zip entry name that stays inside the destination folder.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find('/', start);
        // Whole parts between slashes are compared: 'a/../b' is refused, while 'a/..b/c' passes. A
        // closing slash as in 'a/' leaves one last empty part, which is why start may equal the
        // size.
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
} // namespace

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    // Replaces the old order. Each entry goes through addSearchResolutionsOrder(), so a duplicate
    // keeps its first place: hd, sd, hd leaves hd/, sd/ and then the bare name.
    _searchResolutionsOrder.clear();
    for (const std::string& order : orders)
        addSearchResolutionsOrder(order);
    // The bare name is always tried, last.
    if (std::find(_searchResolutionsOrder.begin(), _searchResolutionsOrder.end(), "") == _searchResolutionsOrder.end())
        _searchResolutionsOrder.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    const std::string folder = withTrailingSlash(order);
    // Compared after the slash is added, the form in which entries are stored. One that is already
    // listed stays where it is, even when front is asked for.
    if (std::find(_searchResolutionsOrder.begin(), _searchResolutionsOrder.end(), folder) !=
        _searchResolutionsOrder.end())
        return;
    if (front)
        _searchResolutionsOrder.insert(_searchResolutionsOrder.begin(), folder);
    else
        _searchResolutionsOrder.push_back(folder);
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) { _filenameLookupDict = dictionary; }

// Checks everything before touching the current dictionary, so a rejected file leaves the old
// names in force. A file that cannot be read arrives as an empty map and fails the first test.
void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const ValueMap dict = getValueMapFromFile(filename);
    auto metadata = dict.find("metadata");
    auto filenames = dict.find("filenames");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP || filenames == dict.end() ||
        filenames->second.getType() != Value::Type::MAP) {
        log("FileUtils: '%s' is not a file-name lookup dictionary", filename.c_str());
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) {
        log("FileUtils: unsupported lookup dictionary version in '%s'", filename.c_str());
        return;
    }
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto found = _filenameLookupDict.find(filename);
    return found == _filenameLookupDict.end() ? filename : found->second.asString();
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    // The slash stays with the folder: 'x.png' beside 'ui/menu/main.plist' gives 'ui/menu/x.png'.
    // Without a slash the folder is empty.
    const auto slash = relativeFile.rfind('/');
    return (slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1)) + getNewFilename(filename);
}

long FileUtils::getFileSize(const std::string& filepath) const {
    struct stat info;
    const std::string path = fullPathForFilename(filepath);
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long>(info.st_size);
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    if (dirPath.empty())
        return false;
    if (isDirectory(dirPath))
        return true;
    std::size_t position = 0;
    while (position != std::string::npos) {
        // Makes the parents one by one. The search starts one past the previous position, so a
        // leading slash is passed over: '/a/b' tries '/a' and then, with position at npos, the
        // whole path. continue still tests the loop condition.
        position = dirPath.find('/', position + 1);
        const std::string part = dirPath.substr(0, position);
        if (part.empty() || isDirectory(part))
            continue;
        // EEXIST may mean that someone else made the folder in the meantime, or that a plain file
        // has the name; the isDirectory() test at the end tells them apart.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(dirPath);
}

bool FileUtils::removeDirectory(const std::string& dirPath) const {
    std::string path = dirPath;
    // lstat on 'link/' would look through the link at the folder behind it; without the slash
    // removeTree() sees the link and removes just that.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return !path.empty() && isDirectory(path) && removeTree(path);
}

bool FileUtils::removeFile(const std::string& filepath) const {
    struct stat info;
    return !filepath.empty() && ::lstat(filepath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
           ::unlink(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) const {
    const std::string folder = withTrailingSlash(path);
    const std::string from = folder + oldname;
    const std::string to = folder + name;
    // An empty name would turn the path into the folder itself. rename replaces an existing file
    // at the new name without asking.
    if (oldname.empty() || name.empty() || ::access(from.c_str(), F_OK) != 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtils::uncompressDir(const std::string& zipFilePath, const std::string& destDir) const {
    std::unique_ptr<ZipFile> zip(ZipFile::createWithFile(fullPathForFilename(zipFilePath)));
    if (!zip || destDir.empty() || !createDirectory(destDir))
        return false;
    const std::string root = withTrailingSlash(destDir);
    bool ok = true;
    // An empty name ends the walk. A bad entry clears ok and the walk goes on, so false can mean
    // that part of the archive was written.
    for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
        if (!isSafeEntryName(name)) {
            log("FileUtils::uncompressDir: entry '%s' refused: it leaves the folder", name.c_str());
            ok = false;
            continue;
        }
        const std::string target = root + name;
        if (name.back() == '/') {
            ok = createDirectory(target) && ok;
            continue;
        }
        const auto slash = target.rfind('/');
        // Archives need not list their folders, so the parent is made for each file: 'out' with
        // 'a/b.txt' makes 'out/a'. root ends in a slash, so rfind finds one.
        if (!createDirectory(target.substr(0, slash))) {
            ok = false;
            continue;
        }
        ssize_t size = 0;
        unsigned char* bytes = zip->getFileData(name, &size);
        // No bytes and size 0 can be an entry that is empty or one that is absent; fileExists()
        // separates them, and an empty entry becomes an empty file.
        if (!bytes && size == 0 && !zip->fileExists(name)) {
            ok = false;
            continue;
        }
        ok =
            writeWhole(target, std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))) && ok;
        std::free(bytes);
    }
    return ok;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string text, unread;
    // A null problem means good text. unread.c_str() is not null even for an empty string, so a
    // failed read counts as a problem in each case, and unread has to outlive the log call.
    const char* problem =
        readFile(filename, text, &unread) ? plistProblem(text.data(), text.size(), "dict", true) : unread.c_str();
    if (problem) {
        log("FileUtils: cannot read the property list '%s': %s", filename.c_str(), problem);
        return ValueMap();
    }
    return plistDictionaryFromText(text.data(), text.size());
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize) const {
    // A size of 0 or less is stopped before the cast, which would turn -1 into a huge length.
    if (!filedata || filesize <= 0)
        return ValueMap();
    return plistDictionaryFromText(filedata, static_cast<std::size_t>(filesize));
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string text, unread;
    const char* problem =
        readFile(filename, text, &unread) ? plistProblem(text.data(), text.size(), "array", true) : unread.c_str();
    if (problem) {
        log("FileUtils: cannot read the property list '%s': %s", filename.c_str(), problem);
        return ValueVector();
    }
    return plistArrayFromText(text.data(), text.size());
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) const {
    return !fullPath.empty() && writeWhole(fullPath, plistTextFromDictionary(dict));
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const {
    return !fullPath.empty() && writeWhole(fullPath, plistTextFromArray(array));
}

} // namespace engine
