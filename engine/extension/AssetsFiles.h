#pragma once

// File work of the asset managers' updates, done on their worker threads:
// staging folders, zip packages unpacked with every entry checked, digests,
// and the move of a complete package into place.

#include <atomic>
#include <string>

namespace engine {
namespace extension {

// The prefixes of the managers' staging folders.
extern const char* const kPackageStagingPrefix; // cc.AssetsManager
extern const char* const kAssetsStagingPrefix;  // cc.AssetsManagerEx
// A new empty folder "<parent>/<prefix><pid>-XXXXXX" (parent made first); "" on failure.
std::string makeStagingFolder(const std::string& parent, const std::string& prefix);
// Removes a file or a whole folder; quiet when it is not there.
void removeTree(const std::string& path);
// Removes the staging folders in storage that nobody uses any more: left by
// a process that is gone (a crash, or a game that ended without releasing
// its manager), or by this one and already given up; never the committed
// one (see AssetsInstall.h), whose files wait to move in. Returns how many.
int removeStaleStagingFolders(const std::string& storage, const std::string& committed);

// Unpacks every entry of the zip file into folder. Fails, with a reason, on
// an unreadable archive, a CRC or inflate error, an encrypted entry, or an
// entry whose name would land outside folder; what was written stays for
// the caller to remove.
bool unzipInto(const std::string& zipPath, const std::string& folder, const std::atomic<bool>* cancel,
               std::string& error);

// Lower-case hex MD5 of a file's bytes; "" when it cannot be read.
std::string md5OfFile(const std::string& path);

// Moves every file under from into the same place under to (folders made
// as needed, files replaced), then removes from.
bool moveTreeInto(const std::string& from, const std::string& to, std::string& error);

// The whole file (a regular file within the common whole-file cap), or false.
bool readWholeFile(const std::string& path, std::string& contents);

} // namespace extension
} // namespace engine
