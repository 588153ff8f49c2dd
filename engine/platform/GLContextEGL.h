#pragma once

#include <vector>

namespace engine {

// An OpenGL context with no window: EGL on Mesa's surfaceless platform,
// rendering into a framebuffer object of the frame's size. Lets the host
// run on servers and in CI where there is no display.
class GLContextEGL {
public:
    GLContextEGL() = default;
    ~GLContextEGL();
    GLContextEGL(const GLContextEGL&) = delete;
    GLContextEGL& operator=(const GLContextEGL&) = delete;

    // Creates the context, makes it current and binds a framebuffer of the
    // given size. False (with a log line) when EGL or GL is not available.
    bool create(int width, int height, int depthBits, int stencilBits);
    // Rebuilds the framebuffer at a new size.
    bool resize(int width, int height);
    bool isReady() const { return _context != nullptr; }
    void finishFrame();
    // RGBA bytes of the framebuffer, bottom row first.
    bool readPixels(std::vector<unsigned char>& rgba) const;
    void destroy();
    void makeCurrent();
    // Whether any offscreen context is alive (the last one gone ends GL).
    static bool anyAlive();
    // Once no context is left, terminates the EGL display: the driver stops
    // and joins its threads. For the very end of a program, where a thread
    // still running would meet the leak checker stopping every thread to
    // scan it; a later context loads the driver afresh.
    static void endDriver();

private:
    bool createFramebuffer(int width, int height);
    void deleteFramebuffer();

    void* _display = nullptr;
    void* _context = nullptr;
    unsigned int _framebuffer = 0;
    unsigned int _colorBuffer = 0;
    unsigned int _depthStencilBuffer = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace engine
