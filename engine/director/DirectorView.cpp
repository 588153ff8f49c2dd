// The director's window metrics, projection and matrix stacks.
#include "engine/base/Director.h"

#include <GL/glew.h>

#include "engine/base/Console.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Size Director::getWinSize() const { return _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO; }

Size Director::getWinSizeInPixels() const { return getWinSize() * _contentScaleFactor; }

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2(0.0f, 0.0f); }

// Flips y between a top-left and a bottom-left origin: with a window 320 high, y 20 becomes 300.
// convertToUI does the same sum, so one undoes the other.
Vec2 Director::convertToGL(const Vec2& uiPoint) const { return Vec2(uiPoint.x, getWinSize().height - uiPoint.y); }

Vec2 Director::convertToUI(const Vec2& glPoint) const { return Vec2(glPoint.x, getWinSize().height - glPoint.y); }

void Director::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor > 0.0f)
        _contentScaleFactor = scaleFactor;
}

// The eye sits where a 60 degree field of view sees exactly the window's height.
float Director::getZEye() const { return getWinSize().height / 1.1547005f; }

// drawScene calls this each frame unless the projection is CUSTOM, so a projection matrix loaded
// by hand lasts only in that mode. The top model-view matrix is reset in every mode.
void Director::setProjection(Projection projection) {
    Size size = getWinSizeInPixels();
    loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    switch (projection) {
        case Projection::_2D: {
            Mat4 orthographic;
            Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
            break;
        }
        case Projection::_3D: {
            // For a height of 640 at content scale 1 the eye is about 554 away, so the far plane
            // lies near 874, 320 behind the z = 0 plane. A zero height takes aspect 1 rather than
            // dividing by zero.
            float zEye = getZEye();
            Mat4 perspective, lookAt;
            float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
            Mat4::createPerspective(60, aspect, 10, zEye + size.height / 2, &perspective);
            Vec3 eye(size.width / 2, size.height / 2, zEye), center(size.width / 2, size.height / 2, 0.0f),
                up(0.0f, 1.0f, 0.0f);
            Mat4::createLookAt(eye, center, up, &lookAt);
            // The camera goes into the projection matrix, which leaves the model-view stack at
            // identity for the nodes.
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
            break;
        }
        case Projection::CUSTOM:
            break; // the game loads its own matrices
    }
    _projection = projection;
}

std::vector<Mat4>& Director::stack(MATRIX_STACK_TYPE type) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureStack;
        default:
            return _modelViewStack;
    }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    std::vector<Mat4>& matrices = stack(type);
    // The copy lets later multiplications build on the parent's matrix, while popMatrix brings
    // that one back.
    matrices.push_back(matrices.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    std::vector<Mat4>& matrices = stack(type);
    // The last matrix stays, since the load, multiply and get calls use back() without a check.
    if (matrices.size() > 1)
        matrices.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { stack(type).back() = Mat4::IDENTITY; }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix) { stack(type).back() = matrix; }

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix) {
    Mat4& top = stack(type).back();
    // Multiplying on the right makes the new matrix act on a point before what is already on the
    // stack.
    top = top * matrix;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    // stack() is not const, but this only reads. A later push on the same stack may move its
    // storage, so copy the matrix to keep it.
    return const_cast<Director*>(this)->stack(type).back();
}

void Director::resetMatrixStack() {
    _modelViewStack.assign(1, Mat4::IDENTITY);
    _projectionStack.assign(1, Mat4::IDENTITY);
    _textureStack.assign(1, Mat4::IDENTITY);
}

void Director::setDefaultValues() {
    _animationInterval = 1.0 / 60.0;
    _displayStats = false;
    _projection = Projection::DEFAULT;
}

void Director::setViewport() {
    if (!_openGLView || !GL::isContextAvailable())
        return;
    const Rect viewport = _openGLView->getViewPortRect();
    const float zoom = _openGLView->getFrameZoomFactor();
    // Adding 0.5 rounds the size where the cast alone would cut it: 333 at zoom 1.5 is 499.5 and
    // becomes 500. The origin is cut.
    glViewport(static_cast<GLint>(viewport.origin.x * zoom), static_cast<GLint>(viewport.origin.y * zoom),
               static_cast<GLsizei>(viewport.size.width * zoom + 0.5f),
               static_cast<GLsizei>(viewport.size.height * zoom + 0.5f));
}

void Director::setAlphaBlending(bool on) {
    _alphaBlending = on;
    // GL_ONE for the source expects colours already multiplied by alpha; when off, the source
    // replaces what is there.
    if (on)
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        GL::blendFunc(GL_ONE, GL_ZERO);
}

void Director::setDepthTest(bool on) {
    _depthTest = on;
    _renderer->setDepthTest(on);
}

void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
}

Console* Director::getConsole() {
    if (!_console) {
        _console = Console::create();
        // This reference is the director's own, given back in its destructor.
        _console->retain();
    }
    return _console;
}

TextureCache* Director::getTextureCache() {
    if (!_textureCache) {
        _textureCache = TextureCache::create();
        _textureCache->retain();
    }
    return _textureCache;
}

// Clearing the pointer lets the next getTextureCache start a new cache.
void Director::purgeCachedData() {
    if (_textureCache) {
        _textureCache->release();
        _textureCache = nullptr;
    }
}

} // namespace engine
