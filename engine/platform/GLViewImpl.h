#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GLView.h"

struct GLFWwindow;

namespace engine {

class GLContextEGL;

// The desktop view: a GLFW window when there is a display, otherwise an
// offscreen EGL context of the same frame size (servers, CI). When neither
// can be made the view still exists, without GL, so the game loop runs.
class GLViewImpl : public GLView {
public:
    enum class Backend { Window, Offscreen, None };

    static GLViewImpl* create(const std::string& viewName);
    // The view at the default frame size: full screen is not offered on this platform.
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);

    Backend getBackend() const { return _backend; }
    GLFWwindow* getWindow() const { return _window; }

    void end() override;
    bool isOpenGLReady() override { return _backend != Backend::None; }
    void swapBuffers() override;
    bool windowShouldClose() override;
    void pollEvents() override;
    void setFrameSize(float width, float height) override;
    // Resizes the window (or offscreen target) to the zoomed frame.
    void setFrameZoomFactor(float zoomFactor) override;
    void clearFrame(const Color4F& color) override;
    // The window's cursor mode: normal or hidden over the window (GLViewImplInput.cpp).
    void setCursorVisible(bool isVisible) override;

    // RGBA bytes of what was last drawn, bottom row first.
    bool readPixels(std::vector<unsigned char>& rgba) const;

    ~GLViewImpl() override;

private:
    GLViewImpl();
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);
    bool initWindow(int width, int height);
    bool initOffscreen(int width, int height);
    // Mouse, cursor, wheel and keys of the window (GLViewImplInput.cpp).
    void installInputCallbacks();

public:
    // Window input, also reachable from tests: positions in window pixels.
    void onMouseButton(int button, bool pressed);
    void onCursorMoved(double x, double y);
    void onScroll(double x, double y);
    void onKey(int glfwKey, bool pressed);
    // Typing for the input that holds the keyboard: a character, and the
    // editing keys (Backspace pressed or repeating, Enter pressed).
    void onCharacter(unsigned int codePoint);
    void onEditingKey(int glfwKey, int glfwAction);

private:
    double _cursorX = 0.0;
    double _cursorY = 0.0;
    bool _leftButtonDown = false;

    Backend _backend = Backend::None;
    GLFWwindow* _window = nullptr;
    std::unique_ptr<GLContextEGL> _offscreen;
    bool _shouldClose = false;
};

} // namespace engine
