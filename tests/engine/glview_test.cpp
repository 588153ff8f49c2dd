/*
 * Takes a headless view from creation to its end: one frame is cleared and read back, then the
 * frame is made smaller and the same is done again. The view is retained before the autorelease
 * pool is emptied, so it lives on until the test releases it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
    view->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(view->getFrameSize(), engine::Size(64, 48));
    EXPECT_EQ(view->getViewName(), " - test");
    if (view->getBackend() == GLViewImpl::Backend::None) {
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
    // The red byte of the last pixel, at 12288 - 4 = 12284, so the clear reached both ends of the
    // buffer.
    EXPECT_EQ(rgba[rgba.size() - 4], 255);

    view->setFrameSize(32, 16);
    view->clearFrame(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(view->readPixels(rgba));
    // The same vector is used again, so it must shrink to 2048 bytes.
    EXPECT_EQ(rgba.size(), 32u * 16u * 4u);
    EXPECT_EQ(rgba[2], 255);

    EXPECT_FALSE(view->windowShouldClose());
    view->end();
    EXPECT_TRUE(view->windowShouldClose());
    view->release();
    unsetenv("VARNOKT_HEADLESS");
}

} // namespace
