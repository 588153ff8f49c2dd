#include "engine/director/Utils.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/textures/Image.h"

namespace engine {
namespace utils {

namespace {

// A script's gl call may have left an error behind; the capture's own
// check must not take it for its own. Named in the log, then dropped.
void clearGLErrorsBeforeCapture() {
    if (!GL::isContextAvailable())
        return;
    // GL keeps at most one error per kind; the bound stops a lost context from spinning.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            return;
        engine::log("captureScreen: GL error 0x%04X was pending from an earlier call", static_cast<unsigned>(error));
    }
}

// RGBA rows bottom first (as GL reads them) written top first.
bool writeFrame(const std::string& path) {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    std::vector<unsigned char> rgba;
    clearGLErrorsBeforeCapture();
    if (!view || !view->readPixels(rgba))
        return false;
    // The drawn frame is the frame size times the window's zoom.
    const Size frame = view->getFrameSize();
    const float zoom = view->getFrameZoomFactor();
    const auto width = static_cast<std::size_t>(std::lround(frame.width * zoom));
    const auto height = static_cast<std::size_t>(std::lround(frame.height * zoom));
    if (width == 0 || height == 0 || rgba.size() != width * height * 4)
        return false;
    std::vector<unsigned char> topFirst(rgba.size());
    const std::size_t row = width * 4;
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
    if (!path.empty() && path[0] != '/')
        path = FileUtils::getInstance()->getWritablePath() + path;
    Director::getInstance()->runAfterNextDraw([afterCaptured, path] {
        const bool written = !path.empty() && writeFrame(path);
        if (afterCaptured)
            afterCaptured(written, path);
    });
}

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
