/*
 * Brings a file from the file layer into memory and passes its bytes to the editor reader.
 * Existence and size are checked before the contents are loaded, so an oversized file is turned
 * away without being held in memory. Parsing starts only once the bytes were obtained, and
 * whichever step fails has logged its own line.
 */
#include "engine/studio/EditorFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace studio {

bool readEditorFileBytes(const std::string& file, std::string& bytes) {
    FileUtils* files = FileUtils::getInstance();
    if (file.empty() || !files->isFileExist(file)) {
        log("editor file \"%s\": not found (offset 0)", file.c_str());
        return false;
    }
    const long size = files->getFileSize(files->fullPathForFilename(file));
    if (size < 0 || static_cast<unsigned long>(size) > kEditorMaxFileSize) {
        log("editor file \"%s\": %s (offset 0)", file.c_str(), size < 0 ? "cannot be read" : "file larger than 64 MiB");
        return false;
    }
    const Data data = files->getDataFromFile(file);
    if (data.isNull()) {
        log("editor file \"%s\": empty or unreadable (offset 0)", file.c_str());
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    return true;
}

bool loadEditorFile(const std::string& file, EditorDocument& out) {
    std::string bytes;
    return readEditorFileBytes(file, bytes) && readEditorBytes(bytes, file, out);
}

// For example, "ui/menu/main.json" gives "ui/menu/", so a relative name can be appended directly.
std::string editorFolderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace studio
} // namespace engine
