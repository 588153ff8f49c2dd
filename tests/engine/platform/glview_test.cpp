/*
 * Checks a view's drawing, resizing and cursor handling, both offscreen and in a real window.
 * Environment variables set before createWithRect steer which backend the view gets, and the parts
 * that need EGL or Xvfb are skipped where those are absent. The drawing test clears the frame and
 * reads pixels back, while the cursor test starts a private X server and asks GLFW for the
 * window's mode.
 */
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLViewImpl.h"

namespace {

using engine::GLViewImpl;

// Without a display the view falls back to an offscreen context of the
// frame's size; a frame cleared to a colour reads back as that colour.
TEST(GLViewImpl, HeadlessViewHasTheFrameSizeAndDraws) {
    setenv("VARNOKT_HEADLESS", "1", 1);
    GLViewImpl* view = GLViewImpl::createWithRect(" - test", engine::Rect(0, 0, 64, 48), 1.0f);
    // Retained before the pool is cleared, which drops the creation reference and leaves the test
    // as the owner that must release the view.
    view->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(view->getFrameSize(), engine::Size(64, 48));
    EXPECT_EQ(view->getViewName(), " - test");
    if (view->getBackend() == GLViewImpl::Backend::None) {
        // Released here because GTEST_SKIP returns from the test at once.
        view->release();
        GTEST_SKIP() << "no EGL on this machine";
    }
    EXPECT_EQ(view->getBackend(), GLViewImpl::Backend::Offscreen);
    view->clearFrame(engine::Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    view->swapBuffers();
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(view->readPixels(rgba));
    ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    // Four bytes a pixel make 12288 in all, so index 12284 is the red of the last pixel, showing
    // that the clear reached both ends.
    EXPECT_EQ(rgba[rgba.size() - 4], 255);

    view->setFrameSize(32, 16);
    view->clearFrame(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    // The same vector is reused, so it must shrink from 12288 to 2048 bytes.
    ASSERT_TRUE(view->readPixels(rgba));
    EXPECT_EQ(rgba.size(), 32u * 16u * 4u);
    EXPECT_EQ(rgba[2], 255);

    EXPECT_FALSE(view->windowShouldClose());
    view->end();
    EXPECT_TRUE(view->windowShouldClose());
    view->release();
    unsetenv("VARNOKT_HEADLESS");
}

// An X server of the test's own: Xvfb writes its display number to a pipe
// once it accepts clients, so the test waits for that instead of a time.
class ScratchXServer {
public:
    ScratchXServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            // Xvfb is told to report on descriptor 3, so the pipe's write end is moved there.
            dup2(fds[1], 3);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "64x64x24", "-nolisten", "tcp", nullptr);
            // Reached only if exec fails. The exit closes the child's write end, which ends the
            // parent's read with an empty number.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would block forever if the
        // child died without writing.
        close(fds[1]);
        char c;
        while (_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            _number += c;
        close(fds[0]);
    }
    ~ScratchXServer() {
        // The guard matters: after a failed fork _pid is -1, and kill(-1) would signal every
        // process it may reach.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    // Empty when no server could be started.
    std::string display() const { return _number.empty() ? std::string() : ":" + _number; }

private:
    pid_t _pid = -1;
    std::string _number;
};

// Hiding the cursor sets the window's cursor mode; offscreen the flag is only kept.
TEST(GLViewImpl, CursorVisibilityIsTheWindowsCursorMode) {
    {
        setenv("VARNOKT_HEADLESS", "1", 1);
        GLViewImpl* offscreen = GLViewImpl::createWithRect("offscreen", engine::Rect(0, 0, 16, 16), 1.0f);
        offscreen->setCursorVisible(false);
        EXPECT_FALSE(offscreen->isCursorVisible());
        EXPECT_EQ(offscreen->getWindow(), nullptr);
        // This view was never retained, so clearing the pool lets it go.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        unsetenv("VARNOKT_HEADLESS");
    }
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    ScratchXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const char* before = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer from getenv; afterwards before only tells
    // whether the variable was set.
    const std::string kept = before ? before : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    GLViewImpl* view = GLViewImpl::createWithRect("cursor", engine::Rect(0, 0, 32, 32), 1.0f);
    view->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(view->getBackend(), GLViewImpl::Backend::Window);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    view->setCursorVisible(false);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    EXPECT_FALSE(view->isCursorVisible());
    view->setCursorVisible(true);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_TRUE(view->isCursorVisible());
    // The window goes while its X server is still running, as server is destroyed at the end of
    // the test.
    view->release();
    if (before)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
