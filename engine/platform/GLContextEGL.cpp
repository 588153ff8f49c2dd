/*
 * Gives desktop OpenGL without a window: create() opens the surfaceless EGL display, makes a
 * context current, loads GLEW and builds the framebuffer object that stands in for a screen. Only
 * a fully built context enters the static list of live ones, and a new context shares objects with
 * the newest entry. destroy() takes a context out of that list and makes the newest one left
 * current. The display outlives them until endDriver() is called with the list empty. The list and
 * the started flag have no lock.
 */
#include "engine/platform/GLContextEGL.h"

#include <GL/glew.h>

#include <algorithm>
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// GLEW as Debian builds it looks for GLX and reports "no GLX display" under
// EGL after it has loaded every entry point: that is success here.
bool initGlew() {
    // Makes GLEW ask the driver for entry points instead of relying on the extension string. It
    // has to be set before glewInit, which itself needs a current context.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status == GLEW_OK || status == GLEW_ERROR_NO_GLX_DISPLAY)
        return true;
    engine::log("GLEW could not load OpenGL (%u)", static_cast<unsigned>(status));
    return false;
}

// Live offscreen contexts, newest last. They share one set of GL objects
// and one EGL display: the display ends with the last of them.
std::vector<GLContextEGL*>& liveContexts() {
    // Allocated and not freed, so a context destroyed during static destruction at exit still
    // finds the list.
    static auto* contexts = new std::vector<GLContextEGL*>();
    return *contexts;
}

// Whether the EGL display was initialised since the driver last ended.
bool eglDisplayStarted = false;

} // namespace

GLContextEGL::~GLContextEGL() { destroy(); }

bool GLContextEGL::anyAlive() { return !liveContexts().empty(); }

void GLContextEGL::endDriver() {
    if (!eglDisplayStarted || !liveContexts().empty())
        return; // a program that never drew loads no driver here
    // Cleared first, so a second call does nothing until create() starts the display again.
    eglDisplayStarted = false;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return;
    // The same arguments as in create() yield the same display handle, so no copy of it has to be
    // kept after the last context.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY)
        eglTerminate(display);
    eglReleaseThread();
}

bool GLContextEGL::create(int width, int height, int depthBits, int stencilBits) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        engine::log("offscreen GL: eglGetPlatformDisplayEXT is missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        engine::log("offscreen GL: no surfaceless EGL display");
        return false;
    }
    eglDisplayStarted = true;
    // Stored as soon as the display runs: destroy() releases the context only with _display set,
    // and the failure paths below rely on it.
    _display = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        engine::log("offscreen GL: desktop OpenGL is not offered by EGL");
        destroy();
        return false;
    }
    // EGL looks for window-capable configs by default, so pbuffer is asked for instead, as there
    // is no window here. Depth and stencil are absent because they live in the framebuffer object.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds with a count of 0 when nothing matches, so both are tested.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        engine::log("offscreen GL: no EGL config for desktop OpenGL");
        destroy();
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    // Textures and programs made in one offscreen context stay usable in the next.
    EGLContext share = liveContexts().empty() ? EGL_NO_CONTEXT : liveContexts().back()->_context;
    EGLContext context = eglCreateContext(display, config, share, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        engine::log("offscreen GL: eglCreateContext failed (0x%x)", eglGetError());
        destroy();
        return false;
    }
    // Set before the next step can fail, so that destroy() also deletes the context.
    _context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) || !initGlew()) {
        engine::log("offscreen GL: the context cannot be made current");
        destroy();
        return false;
    }
    (void)depthBits;
    (void)stencilBits; // the framebuffer always carries 24 depth and 8 stencil bits
    if (!createFramebuffer(width, height)) {
        destroy();
        return false;
    }
    engine::log("offscreen GL %s on %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Comes last, so a create() that failed does not leave an entry to share with or to return to.
    liveContexts().push_back(this);
    return true;
}

bool GLContextEGL::createFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glGenRenderbuffers(1, &_depthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::log("offscreen GL: the framebuffer is incomplete");
        deleteFramebuffer();
        return false;
    }
    glViewport(0, 0, width, height);
    _width = width;
    _height = height;
    return true;
}

void GLContextEGL::deleteFramebuffer() {
    // destroy() also comes here when create() failed before a context existed; there is then
    // nothing to delete.
    if (!_context)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_framebuffer)
        glDeleteFramebuffers(1, &_framebuffer);
    if (_colorBuffer)
        glDeleteRenderbuffers(1, &_colorBuffer);
    if (_depthStencilBuffer)
        glDeleteRenderbuffers(1, &_depthStencilBuffer);
    _framebuffer = _colorBuffer = _depthStencilBuffer = 0;
    _width = _height = 0;
}

bool GLContextEGL::resize(int width, int height) {
    if (!_context)
        return false;
    // The old framebuffer goes first, so after a failure the context remains without one: the size
    // is 0 and readPixels() returns false.
    deleteFramebuffer();
    return createFramebuffer(width, height);
}

void GLContextEGL::makeCurrent() {
    if (!_context)
        return;
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

void GLContextEGL::finishFrame() {
    // There is no swap to wait on, so glFinish blocks until the frame is drawn.
    if (_context)
        glFinish();
}

bool GLContextEGL::readPixels(std::vector<unsigned char>& rgba) const {
    if (!_context || _width <= 0 || _height <= 0)
        return false;
    // Widened before multiplying, so the product is not computed in int; 960 by 640 needs 2457600
    // bytes.
    rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

void GLContextEGL::destroy() {
    deleteFramebuffer();
    auto& live = liveContexts();
    // Taken out before live.back() is read below, so that is another context. One that never got
    // into the list is simply not found.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (_display) {
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context)
            eglDestroyContext(_display, _context);
        // The display stays initialised when the last context goes: terminating
        // it unloads the driver, whose one-time start-up state then reads as
        // leaked, and the next view would pay for loading it again.
        if (!live.empty())
            live.back()->makeCurrent(); // the one before this goes on drawing
    }
    // With both null a second destroy(), such as the destructor's, has nothing left to release.
    _context = nullptr;
    _display = nullptr;
}

} // namespace engine
