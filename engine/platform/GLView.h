#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

// Bits asked of the GL context before the view creates it.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The surface the director draws into: frame size in pixels, the design
// resolution the game lays out in, and how one maps onto the other.
class Touch;

class GLView : public Ref {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Closes the view: windowShouldClose() turns true.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual bool windowShouldClose() = 0;
    virtual void pollEvents() {}
    // Clears the frame before the director draws it.
    virtual void clearFrame(const Color4F& color) {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // The window is the frame size times the zoom (pixels per frame pixel).
    virtual void setFrameZoomFactor(float zoomFactor) { _frameZoomFactor = zoomFactor > 0.0f ? zoomFactor : 1.0f; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }

    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    // Viewport and scissor set in points of the design resolution, kept in
    // pixels of the frame (GLViewExtras.cpp). Without a viewport of its own
    // the view reports the one its resolution policy gives.
    void setViewPortInPoints(float x, float y, float w, float h);
    Rect getViewPortRect() const;
    // Sets the scissor box only: scissoring is turned on and off by whoever
    // clips (glEnable / glDisable of GL_SCISSOR_TEST).
    void setScissorInPoints(float x, float y, float w, float h);
    // The scissor box in points: GL's, while there is a context.
    Rect getScissorRect() const;
    // Whether GL scissors now; false without a context.
    bool isScissorEnabled() const;
    Rect getVisibleRect() const;
    // The desktop view keeps its scale: false, nothing changes.
    virtual bool setContentScaleFactor(float scaleFactor) { return false; }
    float getContentScaleFactor() const { return _scaleX; }
    int getRetinaFactor() const { return 1; }
    bool isRetinaDisplay() const { return false; }
    // Shows or hides the mouse cursor over a window; without one it is only kept.
    virtual void setCursorVisible(bool isVisible) { _cursorVisible = isVisible; }
    bool isCursorVisible() const { return _cursorVisible; }
    // No on-screen keyboard on the desktop; the state is kept for callers.
    virtual void setIMEKeyboardState(bool open) { _imeKeyboardOpen = open; }
    bool isIMEKeyboardOpen() const { return _imeKeyboardOpen; }

    // Touch entry (GLViewTouches.cpp): points in frame pixels, origin top
    // left; ids are the platform's. The view keeps the current touches and
    // dispatches the touch events to the director's event dispatcher.
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // The touches down now (not retained for the caller).
    std::vector<Touch*> getAllTouches() const;
    // A frame pixel (origin top left) in design points (origin top left).
    Vec2 frameToViewPoint(float x, float y) const;

protected:
    GLView() = default;
    ~GLView() override;
    void updateDesignResolutionSize();

    Size _screenSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    std::string _viewName;
    Rect _viewPortRect; // pixels; empty until set
    Rect _scissorRect;  // pixels, as last set; GL's box wins while there is a context
    bool _cursorVisible = true;
    bool _imeKeyboardOpen = false;
};

} // namespace engine
