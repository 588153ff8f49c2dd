/*
 * Resolves a model path and picks the reader by its ending: .obj in any letter case goes to the
 * OBJ reader, and other files are read as text, up to a size limit, and passed to the JSON parser.
 */
#include "engine/3d/ModelData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

std::shared_ptr<const ModelData> loadObjModel(const std::string& fullPath);
std::shared_ptr<const ModelData> parseModelJsonIn(const std::string& text, const std::string& source,
                                                  const std::string& folder);

namespace {

// 64 MiB: 64 * 1048576 = 67108864 bytes.
constexpr size_t kMaxModelBytes = 64u << 20;

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::shared_ptr<const ModelData> loadModelData(const std::string& path) {
    auto* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (path.empty() || !files->isFileExist(full)) {
        log("Sprite3D: cannot read model %s: no such file", path.c_str());
        return nullptr;
    }
    std::string lower = full;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (endsWith(lower, ".obj"))
        return loadObjModel(full);
    std::string text, problem;
    if (!files->readFile(full, text, &problem, kMaxModelBytes)) {
        log("Sprite3D: cannot read model %s: %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    // The folder keeps its slash: "a/b/c.json" gives "a/b/". With no slash, npos + 1 wraps to 0
    // and the folder is empty.
    return parseModelJsonIn(text, path, full.substr(0, full.find_last_of('/') + 1));
}

} // namespace engine
