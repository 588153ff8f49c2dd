/*
 * Opens the place the game draws into: a GLFW window, else an offscreen EGL context, else nothing
 * at all. initWithRect() makes that choice and records it in _backend; swapping, resizing and
 * reading then act on _window or _offscreen, whichever is there. The frame size times the zoom
 * factor gives the pixel size of either. GL::setContextAvailable() carries the outcome to other
 * code that calls GL, so it has to follow the creation and the end of a context.
 */
#include "engine/platform/GLViewImpl.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLContextEGL.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

namespace {

bool wantsHeadless() {
    // A non-empty value other than 0 forces offscreen. 0 does not force a window: like an unset
    // variable it leaves the choice to the two display variables, of which one is enough.
    const char* forced = std::getenv("VARNOKT_HEADLESS");
    if (forced && *forced && std::strcmp(forced, "0") != 0)
        return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

void logGlfwError(int code, const char* description) { engine::log("GLFW error %d: %s", code, description); }

// Minimising the window is the desktop's way of sending the game to the background.
void onIconify(GLFWwindow*, int iconified) {
    Application* application = Application::getInstance();
    if (!application)
        return;
    if (iconified)
        application->applicationDidEnterBackground();
    else
        application->applicationWillEnterForeground();
}

// Rounds to the nearest and gives at least 1, so that no window or framebuffer is asked for with a
// size of zero: 0.3 becomes 1, 640.5 becomes 641.
int pixels(float size) { return size > 1.0f ? static_cast<int>(size + 0.5f) : 1; }

} // namespace

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() {
    // The offscreen context goes first, since its end takes it off the list that anyAlive() reads;
    // another live offscreen context keeps GL available.
    _offscreen.reset();
    if (_backend != Backend::None)
        GL::setContextAvailable(GLContextEGL::anyAlive());
    if (_window) {
        glfwDestroyWindow(_window);
        glfwTerminate();
    }
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    auto* view = new GLViewImpl();
    // The result is not tested: without OpenGL the caller still gets a view, which runs but does
    // not draw. It is autoreleased, so a caller that keeps it has to retain it.
    view->initWithRect(viewName, rect, frameZoomFactor);
    view->autorelease();
    return view;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    setViewName(viewName);
    // The base versions only store and derive values, as there is no window to resize yet. The
    // zoom comes first because the pixel sizes below use it.
    GLView::setFrameZoomFactor(frameZoomFactor);
    GLView::setFrameSize(rect.size.width, rect.size.height);
    int width = pixels(rect.size.width * getFrameZoomFactor());
    int height = pixels(rect.size.height * getFrameZoomFactor());
    if (!wantsHeadless() && initWindow(width, height)) {
        _backend = Backend::Window;
        GL::setContextAvailable(true);
        return true;
    }
    // A window that failed to open also ends up here, not just a headless run.
    if (initOffscreen(width, height)) {
        _backend = Backend::Offscreen;
        GL::setContextAvailable(true);
        return true;
    }
    engine::log("no OpenGL available: running without drawing");
    _backend = Backend::None;
    return false;
}

bool GLViewImpl::initWindow(int width, int height) {
    glfwSetErrorCallback(logGlfwError);
    if (!glfwInit())
        return false;
    GLContextAttrs attrs = GLView::getGLContextAttrs();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    _window = glfwCreateWindow(width, height, getViewName().c_str(), nullptr, nullptr);
    if (!_window) {
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(_window);
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status != GLEW_OK) {
        engine::log("GLEW could not load OpenGL (%u)", static_cast<unsigned>(status));
        glfwDestroyWindow(_window);
        _window = nullptr;
        glfwTerminate();
        return false;
    }
    glfwSwapInterval(0); // the application loop paces the frames itself
    glfwSetWindowIconifyCallback(_window, onIconify);
    installInputCallbacks();
    glViewport(0, 0, width, height);
    engine::log("window %dx%d, OpenGL %s", width, height, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

bool GLViewImpl::initOffscreen(int width, int height) {
    _offscreen = std::make_unique<GLContextEGL>();
    GLContextAttrs attrs = GLView::getGLContextAttrs();
    if (_offscreen->create(width, height, attrs.depthBits, attrs.stencilBits))
        return true;
    _offscreen.reset();
    return false;
}

void GLViewImpl::end() {
    _shouldClose = true;
    if (_window)
        glfwSetWindowShouldClose(_window, GLFW_TRUE);
}

bool GLViewImpl::windowShouldClose() {
    // The request is latched: once seen, it stays true. end() sets the same flag, which is how a
    // view without a window closes.
    if (_window && glfwWindowShouldClose(_window))
        _shouldClose = true;
    return _shouldClose;
}

void GLViewImpl::pollEvents() {
    if (_window)
        glfwPollEvents();
}

void GLViewImpl::swapBuffers() {
    if (_window)
        glfwSwapBuffers(_window);
    else if (_offscreen)
        _offscreen->finishFrame();
}

void GLViewImpl::clearFrame(const Color4F& color) {
    if (_backend == Backend::None)
        return;
    // The whole frame, borders outside the viewport too.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box but not the viewport. Scissoring stays off afterwards, until
    // whoever clips turns it on again.
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLViewImpl::setFrameSize(float width, float height) {
    GLView::setFrameSize(width, height);
    int w = pixels(width * getFrameZoomFactor());
    int h = pixels(height * getFrameZoomFactor());
    if (_window) {
        glfwSetWindowSize(_window, w, h);
        glViewport(0, 0, w, h);
    } else if (_offscreen) {
        _offscreen->resize(w, h);
    }
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    GLView::setFrameZoomFactor(zoomFactor);
    // Goes through setFrameSize() so that the pixel size follows the new zoom while the frame size
    // stays the same.
    if (_backend != Backend::None)
        setFrameSize(_screenSize.width, _screenSize.height);
}

bool GLViewImpl::readPixels(std::vector<unsigned char>& rgba) const {
    if (_offscreen)
        return _offscreen->readPixels(rgba);
    if (!_window)
        return false;
    int width = 0, height = 0;
    // A window's framebuffer can have more pixels than the window has screen units, so its own
    // size is asked for.
    glfwGetFramebufferSize(_window, &width, &height);
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's content is undefined after a swap, so a frame has to be read before
    // swapBuffers().
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine
