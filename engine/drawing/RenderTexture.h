#pragma once

#include <string>
#include <vector>
#include <functional>

#include "engine/2d/Node.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class Sprite;

// An offscreen target: a framebuffer object with a texture of its size
// that its sprite shows. Nodes visited between begin and end draw into it
// when the renderer runs (projection: its pixels, origin bottom left).
// Saving happens then too. Without GL it keeps an RGBA buffer that clears
// fill (children are not rasterised). begin/end push and pop the
// director's projection and model-view matrices.
class RenderTexture : public Node {
public:
    RenderTexture() = default;
    ~RenderTexture() override;

    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, unsigned int depthStencilFormat);
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format);
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, unsigned int depthStencilFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();
    // The script-facing end: the same as end.
    void endToLua() { end(); }
    bool isDrawing() const { return _drawing; }

    // Clears to the colour at once (begin, clear, end).
    void clear(float r, float g, float b, float a);
    // Clears only the depth (or stencil) buffer at once, to the value.
    void clearDepth(float depthValue);
    void clearStencil(int stencilValue);

    // The pixels as an image, top row first when flipImage (as files have it).
    // The caller owns the image.
    Image* newImage(bool flipImage = true);
    // PNG or JPEG; the file goes to the writable folder. With GL it is
    // written when the renderer reaches this point of the frame. The
    // callback, when set, is called with the render texture and the full
    // path after saving.
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);
    bool saveToFile(const std::string& filename, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);

    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    // With auto-draw, every visit draws the children (other than the
    // sprite) into the texture, in its pixels, after clearing the buffers
    // the clear flags name (GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT,
    // GL_STENCIL_BUFFER_BIT) to the clear colour, depth and stencil.
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    // Kept, begin() leaves the director's projection as it is: the texture
    // then shows the window's view scaled to its size instead of its pixels.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }
    // Given a projection, begin() draws through it instead of the texture's
    // pixels (a grid captures what the camera shows of its rectangle); null
    // goes back to the pixels.
    void setDrawingProjection(const Mat4* projection);
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    const Rect& getVirtualViewport() const { return _virtualViewport; }

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // RGBA bytes, bottom row first (as GL reads them back).
    const std::vector<unsigned char>& getPixels() const { return _pixels; }

    // Draws the sprite (RenderTextureDraw.cpp).
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    unsigned int getFramebuffer() const { return _fbo; }

private:
    void fill(const Color4F& color);
    bool initFramebuffer(Texture2D* texture);
    void releaseFramebuffer();
    void queueBegin(bool clear);
    // Queues a clear of the buffers named by flags with the pending values.
    void queueClear(unsigned int flags);
    // Begin, clear (flags), one buffer's value, end: clearDepth and clearStencil.
    void clearOnly(unsigned int flags);
    // The auto-draw pass of a visit.
    void drawChildrenIntoTexture(Renderer* renderer);
    void queueEnd();
    // What begin() loads (the texture's pixels unless a drawing projection is set).
    Mat4 drawingProjection() const;
    void onBegin(const Mat4& projection);
    void onClear();
    void onEnd();
    // Reads the framebuffer back into _pixels (bottom row first).
    bool readBack();
    bool writeImage(const std::string& fullPath, Image::Format format, bool isRGBA);

    unsigned int _fbo = 0;
    unsigned int _depthStencil = 0;
    int _oldFBO = 0;
    int _oldViewport[4] = {0, 0, 0, 0};
    GroupCommand* _groupCommand = nullptr;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
    CustomCommand _saveCommand; // the renderer copies what it queues
    Color4F _pendingClear;
    float _pendingDepth = 1.0f;
    int _pendingStencil = 0;

    int _width = 0;
    int _height = 0;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    unsigned int _depthStencilFormat = 0;
    std::vector<unsigned char> _pixels;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    float _clearDepth = 1.0f;
    int _clearStencil = 0;
    unsigned int _clearFlags = 0;
    bool _autoDraw = false;
    bool _keepMatrix = false;
    bool _hasDrawingProjection = false;
    Mat4 _drawingProjection;
    bool _drawing = false;
    Rect _virtualViewport;
    Sprite* _sprite = nullptr;
};

} // namespace engine
