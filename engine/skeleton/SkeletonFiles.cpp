// Skeleton and atlas files found through the file utilities.

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace spine {

namespace {
// Resolves both names to full paths, checks that both files exist, reads each with this byte limit
// (16 MiB) and passes the texts to parseSkeleton(). Any failure logs one line and yields null.
constexpr size_t kMaxFileBytes = 16u << 20;
}

std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale) {
    auto* files = FileUtils::getInstance();
    const std::string skeletonPath = files->fullPathForFilename(skeletonFile);
    const std::string atlasPath = files->fullPathForFilename(atlasFile);
    for (const auto& [name, path] :
         {std::make_pair(skeletonFile, skeletonPath), std::make_pair(atlasFile, atlasPath)}) {
        // Checked before reading so that the log can give the name the caller asked for.
        if (name.empty() || !files->isFileExist(path)) {
            log("Spine: cannot read skeleton %s: no file %s", skeletonFile.c_str(), name.c_str());
            return nullptr;
        }
    }
    std::string json, atlas, problem;
    if (!files->readFile(skeletonPath, json, &problem, kMaxFileBytes) ||
        !files->readFile(atlasPath, atlas, &problem, kMaxFileBytes)) {
        log("Spine: cannot read skeleton %s: %s", skeletonFile.c_str(), problem.c_str());
        return nullptr;
    }
    // The folder keeps its slash because page names are appended directly: "res/hero/a.atlas"
    // gives "res/hero/". Without a slash, npos + 1 wraps to 0 and the folder is empty.
    return parseSkeleton(json, atlas, atlasPath.substr(0, atlasPath.find_last_of('/') + 1), scale, skeletonFile);
}

} // namespace spine
} // namespace engine
