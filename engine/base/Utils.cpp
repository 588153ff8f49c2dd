/*
 * Saves the drawn frame to an image file and collects child nodes by name. A capture is only
 * queued at first: captureScreen settles the path, and after the next draw writeFrame reads the
 * pixels, flips and saves them, before the callback learns the outcome.
 */
#include "engine/base/Utils.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/textures/Image.h"

namespace engine {
namespace utils {

namespace {

// RGBA rows bottom first (as GL reads them) written top first.
bool writeFrame(const std::string& path) {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    std::vector<unsigned char> rgba;
    if (!view || !view->readPixels(rgba))
        return false;
    const Size frame = view->getFrameSize();
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    // The row copies below rely on this exact size; a mismatch would take them outside the
    // buffers.
    if (width == 0 || height == 0 || rgba.size() != width * height * 4)
        return false;
    std::vector<unsigned char> topFirst(rgba.size());
    const std::size_t row = width * 4;
    // Of 3 rows, row 0 lands at 2, row 1 stays and row 2 lands at 0.
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    topFirst.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    auto* image = new Image();
    const bool ok = image->initWithRawData(topFirst.data(), topFirst.size(), static_cast<int>(width),
                                           static_cast<int>(height), 8) &&
                    image->saveToFile(path, true);
    image->release();
    return ok;
}

} // namespace

void captureScreen(const std::function<void(bool succeed, const std::string& outputFile)>& afterCaptured,
                   const std::string& filename) {
    std::string path = filename;
    // "shot.png" goes into the writable folder and "/tmp/shot.png" is kept. An empty name stays
    // empty and is later reported as a failure.
    if (!path.empty() && path[0] != '/')
        path = FileUtils::getInstance()->getWritablePath() + path;
    // Captured by value, because the caller's arguments may be gone when this runs.
    Director::getInstance()->runAfterNextDraw([afterCaptured, path] {
        const bool written = !path.empty() && writeFrame(path);
        if (afterCaptured)
            afterCaptured(written, path);
    });
}

// The result holds plain pointers and adds no references, so it must not outlive the nodes.
std::vector<Node*> findChildren(const Node& node, const std::string& name) {
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

} // namespace utils
} // namespace engine
