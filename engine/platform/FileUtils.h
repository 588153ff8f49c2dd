#pragma once

#include <string>
#include <unordered_set>

#include "engine/base/Data.h"
#include "engine/base/Value.h"
#include "engine/platform/WholeFile.h"
#include <sys/types.h>
#include <vector>

namespace engine {

// The engine's file layer: resolves relative names against the search paths
// (each relative search path is taken under the default resource root, which
// is searched last), and reads whole files, binary-safe.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils() = default;

    // The root of relative search paths; a trailing "/" is added when missing.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

    void setSearchPaths(const std::vector<std::string>& paths);
    // Appends (or, with front, prepends) one search path; duplicates are ignored.
    void addSearchPath(const std::string& path, bool front = false);
    // The search paths as they are tried, each a directory ending in "/".
    std::vector<std::string> getSearchPaths() const;

    virtual void setWritablePath(const std::string& path);
    // The writable folder, ending in "/": the one set, else $XDG_DATA_HOME/varnokt/
    // (or ~/.local/share/varnokt/).
    virtual std::string getWritablePath() const;

    virtual void setPopupNotify(bool notify) { _popupNotify = notify; }
    bool isPopupNotify() const { return _popupNotify; }

    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // The first search path under which the file exists joined with the name;
    // an absolute name as it is; the name unchanged when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;
    // True for a regular file, found directly (absolute) or through the search paths.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;

    // Whole-file reads take only regular files of at most maxBytes
    // (kWholeFileMaxBytes unless a reader states less): a device, a FIFO or a
    // folder is refused at once. This one logs nothing; it gives the reason
    // ("no such file", "a character device, not a file", "larger than the cap
    // of 256 MiB", ...) for the caller's own line.
    bool readFile(const std::string& filename, std::string& out, std::string* problem = nullptr,
                  std::size_t maxBytes = kWholeFileMaxBytes) const;
    // The three below log one line for a file they refuse (not for a missing one).
    // The whole content of the file; a null Data when it cannot be read or is empty.
    Data getDataFromFile(const std::string& filename) const;
    // The whole content of the file ("" when it cannot be read).
    std::string getStringFromFile(const std::string& filename) const;
    // Whole file in a malloc'ed buffer (caller frees); null with *size 0 when it
    // cannot be read. The mode is the fopen mode, "rb" for binary reads.
    unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size) const;

    // Resolution orders, the lookup dictionary, file operations and plists
    // (FileUtilsOperations.cpp). Every lookup tries each search path with each
    // resolution order, after mapping the name through the lookup dictionary.
    void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    void addSearchResolutionsOrder(const std::string& order, bool front = false);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return _searchResolutionsOrder; }
    void setFilenameLookupDictionary(const ValueMap& dictionary);
    // A plist with metadata.version 1 and a "filenames" dictionary.
    void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    // The name as the lookup dictionary maps it.
    std::string getNewFilename(const std::string& filename) const;
    // The folder of relativeFile joined with the file name.
    std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;
    // Full paths are not cached, so there is nothing to drop.
    void purgeCachedEntries() {}

    // Size in bytes, -1 when the file cannot be found.
    long getFileSize(const std::string& filepath) const;
    // Creates missing parent folders too.
    bool createDirectory(const std::string& dirPath) const;
    // Removes the folder with everything in it.
    bool removeDirectory(const std::string& dirPath) const;
    bool removeFile(const std::string& filepath) const;
    // Renames path+oldname to path+name, replacing an existing file.
    bool renameFile(const std::string& path, const std::string& oldname, const std::string& name) const;
    // Extracts every entry of the zip archive into the folder (made when missing);
    // entries that would land outside it are refused.
    bool uncompressDir(const std::string& zipFilePath, const std::string& destDir) const;

    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* filedata, int filesize) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    // Writes the dictionary as a plist to that path.
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const;

protected:
    FileUtils() = default;

private:
    std::string resolveSearchPath(const std::string& path) const;
    void resolveAllSearchPaths();
    // Each folder a lookup tries, in order (the resolved search paths, then
    // the root unless it is one of them); true as soon as `found` says so.
    template <class Found>
    bool anySearchFolder(const Found& found) const;

    std::string _defaultResRootPath;
    std::vector<std::string> _searchPaths; // as given
    std::unordered_set<std::string> _givenSearchPaths;
    // Kept resolved as they change, so that a lookup costs one check per
    // folder however many there are.
    std::vector<std::string> _resolvedSearchPaths; // each once, the first place kept
    std::unordered_set<std::string> _resolvedSearchPathSet;
    std::string _writablePath;
    bool _popupNotify = true;
    std::vector<std::string> _searchResolutionsOrder{""};
    ValueMap _filenameLookupDict;
};

} // namespace engine
