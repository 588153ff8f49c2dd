/*
 * Sets up an offscreen target, brackets the drawing into it, and turns its contents into images
 * and files. Work happens at two times: begin and end change the director's matrices at once,
 * while the GL steps are queued and run when the renderer reaches them. Each begin that takes
 * effect therefore needs an end, or the matrix stacks stay unbalanced. The _drawing flag guards
 * that pairing, and a nonzero _fbo selects the GL path over the plain _pixels buffer. Reading out
 * goes through newImage, which refreshes _pixels from the framebuffer if there is one.
 */
#include "engine/drawing/RenderTexture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/StringMatch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/ImageJpeg.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"

namespace engine {

namespace {
// Adding 0.5 rounds to nearest instead of truncating, so 0.5 becomes 128. Clamping first keeps the
// conversion within a byte's range.
unsigned char unitToByte(float component) {
    return static_cast<unsigned char>(std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

RenderTexture::~RenderTexture() {
    if (_drawing)
        end();
    if (_sprite)
        _sprite->release();
    releaseFramebuffer();
}

RenderTexture* RenderTexture::create(int w, int h) { return create(w, h, Texture2D::PixelFormat::RGBA8888, 0); }

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format) { return create(w, h, format, 0); }

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, unsigned int depthStencilFormat) {
    auto* texture = new RenderTexture();
    // A failed init leaves an object that was never autoreleased, so it is deleted directly and
    // the caller gets null.
    if (!texture->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format) {
    return initWithWidthAndHeight(w, h, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                           unsigned int depthStencilFormat) {
    if (w <= 0 || h <= 0 || !Node::init())
        return false;
    _width = w;
    _height = h;
    _pixelFormat = format;
    _depthStencilFormat = depthStencilFormat;
    // Four bytes per pixel whatever the format, starting as transparent black. The casts come
    // before the multiplication so that a large size doesn't overflow int.
    _pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    // The sprite shows the target; its texture has the target's size.
    auto* texture = new Texture2D();
    if (GL::isContextAvailable()) {
        if (!initFramebuffer(texture)) {
            texture->release();
            return false;
        }
    } else {
        // Without a framebuffer newImage copies the zeroed _pixels, so the texture starts out
        // transparent. The deleter releases the image, which newImage hands over to its caller.
        std::unique_ptr<Image, void (*)(Image*)> image(newImage(false), [](Image* i) { i->release(); });
        texture->initWithImage(image.get(), format);
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Framebuffer rows run bottom up, image rows top down.
    sprite->setFlippedY(_fbo != 0);
    setSprite(sprite);
    // Drops the reference held since the texture was created; this must wait until the sprite has
    // been made from it.
    texture->release();
    return true;
}

void RenderTexture::fill(const Color4F& color) {
    // With a framebuffer the clear is queued; the pixels are read back from it.
    if (_fbo)
        return;
    const unsigned char rgba[4] = {unitToByte(color.r), unitToByte(color.g), unitToByte(color.b), unitToByte(color.a)};
    for (std::size_t i = 0; i + 4 <= _pixels.size(); i += 4)
        std::memcpy(&_pixels[i], rgba, 4);
}

// Calls don't nest: a second begin before end does nothing, and the first end closes the pass.
void RenderTexture::begin() {
    if (_drawing)
        return;
    _drawing = true;
    Director* director = Director::getInstance();
    // Both stacks are pushed even when the projection is kept, because end pops both regardless.
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // What is visited in between sees the projection it is drawn with: the
    // texture's own, or the scene's when the texture keeps it.
    if (!_keepMatrix) {
        const Mat4 projection = drawingProjection();
        director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        if (Renderer* visiting = director->getRenderer())
            visiting->noteViewProjection(projection);
    }
    // Queued only after the projection is settled, so what is visited next is recorded behind the
    // command that binds the target.
    queueBegin(false);
}

Mat4 RenderTexture::drawingProjection() const {
    if (_hasDrawingProjection)
        return _drawingProjection;
    Mat4 projection;
    // One unit is one pixel: for a 256 by 128 target, (0, 0) is the bottom left and (256, 128) the
    // top right.
    Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1024, 1024,
                                      &projection);
    return projection;
}

void RenderTexture::setDrawingProjection(const Mat4* projection) {
    _hasDrawingProjection = projection != nullptr;
    // The matrix is copied, so the caller's pointer needn't outlive the call.
    if (projection)
        _drawingProjection = *projection;
}

// The shorter overloads fill in the depth and stencil last stored, by a setter or by an earlier
// clear.
void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginWithClear(r, g, b, a, _clearDepth); }

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, _clearStencil);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    // begin goes first so that the clear is queued after the target is bound. If a pass is already
    // open, begin does nothing and the clear simply joins that pass.
    begin();
    // Depth and stencil become the defaults for later clears; the colour doesn't touch
    // _clearColor, which serves the auto-draw pass.
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    fill(Color4F(r, g, b, a));
    // The pending values must be set before queueBegin(true), which copies them into the queued
    // clear.
    _pendingClear = Color4F(r, g, b, a);
    _pendingDepth = depthValue;
    _pendingStencil = stencilValue;
    queueBegin(true);
}

void RenderTexture::end() {
    // An unmatched end must not pop matrices that begin never pushed.
    if (!_drawing)
        return;
    _drawing = false;
    queueEnd();
    Director* director = Director::getInstance();
    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Read after the pops, so the renderer is told about the projection that was in force before
    // begin.
    if (Renderer* visiting = director->getRenderer())
        visiting->noteViewProjection(director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

Image* RenderTexture::newImage(bool flipImage) {
    // The result can be ignored: without a framebuffer _pixels keeps what fill last wrote. With
    // one, the read happens now, so commands still waiting in the queue aren't in the image.
    readBack();
    if (_pixels.empty())
        return nullptr;
    std::vector<unsigned char> rows(_pixels.size());
    const std::size_t stride = static_cast<std::size_t>(_width) * 4;
    for (int y = 0; y < _height; ++y) {
        // With a height of 3 and flipping on, row 0 is taken from row 2, row 1 from itself and row
        // 2 from row 0.
        const int from = flipImage ? _height - 1 - y : y;
        std::memcpy(&rows[static_cast<std::size_t>(y) * stride], &_pixels[static_cast<std::size_t>(from) * stride],
                    stride);
    }
    // The framebuffer holds premultiplied colour: a texture made from the
    // image must not premultiply it again.
    auto* image = new Image();
    if (!image->initWithRawData(rows.data(), rows.size(), _width, _height, 8, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    // The extension picks the format; any other name returns false before anything is written.
    if (endsWithIgnoringCase(filename, ".png"))
        return saveToFile(filename, Image::Format::PNG, isRGBA, callback);
    if (endsWithIgnoringCase(filename, ".jpg") || endsWithIgnoringCase(filename, ".jpeg"))
        return saveToFile(filename, Image::Format::JPG, isRGBA, callback);
    return false;
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    if (format != Image::Format::PNG && format != Image::Format::JPG)
        return false;
    const std::string fullPath = FileUtils::getInstance()->getWritablePath() + filename;
    // Makes the folder part of the path first, so a name like shots/a.png has somewhere to go.
    FileUtils::getInstance()->createDirectory(fullPath.substr(0, fullPath.rfind('/')));
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (_fbo && renderer) {
        // What is queued so far must be drawn first: save in the queue's order.
        // The target stays alive until then.
        retain();
        _saveCommand.init(_globalZOrder);
        // Path and callback are captured by value because this runs after saveToFile has returned.
        // On this route true means the save was queued; if writing fails later, the callback isn't
        // called.
        _saveCommand.func = [this, fullPath, format, isRGBA, callback] {
            if (writeImage(fullPath, format, isRGBA) && callback)
                callback(this, fullPath);
            // Balances the retain above and comes last, since it may destroy the render texture
            // that the callback is given.
            release();
        };
        renderer->addCommand(&_saveCommand);
        return true;
    }
    const bool saved = writeImage(fullPath, format, isRGBA);
    if (saved && callback)
        callback(this, fullPath);
    return saved;
}

bool RenderTexture::writeImage(const std::string& fullPath, Image::Format format, bool isRGBA) {
    // Files want the top row first, hence the flip. isRGBA matters only for PNG; the JPEG encoder
    // is handed the four-byte pixels either way.
    Image* image = newImage(true);
    if (!image)
        return false;
    const bool saved = format == Image::Format::JPG
                           ? encodeJpeg(fullPath, image->getData().data(), image->getWidth(), image->getHeight(), 4)
                           : image->saveToFile(fullPath, !isRGBA);
    image->release();
    return saved;
}

// With a full rectangle 960 wide shown in a viewport 1920 wide, the scale is 2: a target 480 wide
// that begins 100 from the rectangle's left covers 960 units from 200. An empty rectangle falls
// back to scale 1 instead of dividing by zero.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    // The part of the full viewport that this target covers, in viewport units.
    const float scaleX = fullRect.size.width > 0 ? fullViewport.size.width / fullRect.size.width : 1.0f;
    const float scaleY = fullRect.size.height > 0 ? fullViewport.size.height / fullRect.size.height : 1.0f;
    _virtualViewport = Rect((rtBegin.x - fullRect.origin.x) * scaleX, (rtBegin.y - fullRect.origin.y) * scaleY,
                            _width * scaleX, _height * scaleY);
}

void RenderTexture::setSprite(Sprite* sprite) { assignRetained(_sprite, sprite); }

} // namespace engine
