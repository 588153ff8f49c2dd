// Setters that change what is drawn: the window's zoom, a render texture's
// auto-draw with its clear flags and kept matrix, premultiplied colour on
// and off, and labels clipped to their glyphs' ink. Pixels read back.
#include <GL/glew.h>

#include "engine/2d/Layer.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4B;
using gltest::Rgba;

using RenderSetters = gltest::GLFrame;

Rgba setterPixel(const std::vector<unsigned char>& rgba, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST_F(RenderSetters, FrameZoomFactorScalesTheWindowAndWhatIsDrawnInIt) {
    engine::Director* d = director(32, 16);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255), 16, 8));
    view()->setFrameZoomFactor(2.0f);
    d->runWithScene(scene);
    d->mainLoop(0.0f);
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(view()->readPixels(rgba));
    view()->setFrameZoomFactor(1.0f);
    ASSERT_EQ(rgba.size(), 64u * 32u * 4u) << "the frame is twice as wide and high";
    EXPECT_EQ(view()->getFrameSize(), engine::Size(32, 16)) << "the frame size stays";
    // The 16 x 8 layer covers 32 x 16 pixels of the zoomed frame.
    EXPECT_TRUE(near(setterPixel(rgba, 64, 30, 14), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(near(setterPixel(rgba, 64, 34, 14), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(near(setterPixel(rgba, 64, 30, 18), Rgba{0, 0, 0, 255}));
}

// A 16 x 16 target at the middle of a 64 x 64 frame (it covers 24..40),
// drawing a red 8 x 8 child by itself.
struct AutoDrawn {
    engine::RenderTexture* target;
    engine::LayerColor* child;
};

AutoDrawn autoDrawnTarget(engine::Scene* scene, unsigned int clearFlags) {
    engine::RenderTexture* rt = engine::RenderTexture::create(16, 16);
    rt->setPosition(32, 32);
    rt->setAutoDraw(true);
    rt->setClearFlags(clearFlags);
    rt->setClearColor(engine::Color4F(0, 0, 1, 1));
    engine::LayerColor* child = engine::LayerColor::create(Color4B(255, 0, 0, 255), 8, 8);
    rt->addChild(child);
    scene->addChild(rt);
    return {rt, child};
}

TEST_F(RenderSetters, AutoDrawDrawsTheChildrenEveryFrameAfterTheClearItsFlagsName) {
    const struct {
        const char* name;
        unsigned int flags;
        Rgba whereTheChildWas;
    } cases[] = {
        {"colour cleared", GL_COLOR_BUFFER_BIT, Rgba{0, 0, 255, 255}},
        {"nothing cleared", 0, Rgba{255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director(64, 64);
        engine::Scene* scene = engine::Scene::create();
        AutoDrawn drawn = autoDrawnTarget(scene, c.flags);
        drawFrame(scene);
        expectPixel(28, 28, Rgba{255, 0, 0, 255}); // the child at the target's (4, 4)
        if (c.flags)
            expectPixel(36, 36, Rgba{0, 0, 255, 255});
        drawn.child->setPosition(8, 8);
        drawFrame(scene);
        expectPixel(36, 36, Rgba{255, 0, 0, 255}); // it moved, the texture followed
        expectPixel(28, 28, c.whereTheChildWas);
        drawn.target->setAutoDraw(false);
        drawn.child->setPosition(0, 0);
        drawFrame(scene);
        expectPixel(36, 36, Rgba{255, 0, 0, 255}); // without auto-draw the texture keeps what it had
        TearDown();
        SetUp();
    }
}

TEST_F(RenderSetters, KeepMatrixShowsTheScenesViewInsteadOfTheTexturesPixels) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "texture pixels");
        director(64, 64);
        engine::Scene* scene = engine::Scene::create();
        engine::RenderTexture* rt = engine::RenderTexture::create(32, 32);
        rt->setPosition(32, 32); // covers 16..48
        rt->setAutoDraw(true);
        rt->setKeepMatrix(keep);
        rt->setClearFlags(GL_COLOR_BUFFER_BIT);
        rt->setClearColor(engine::Color4F(0, 1, 0, 1));
        // The top right quarter of the scene.
        engine::LayerColor* child = engine::LayerColor::create(Color4B(255, 0, 0, 255), 32, 32);
        child->setPosition(32, 32);
        rt->addChild(child);
        scene->addChild(rt);
        drawFrame(scene);
        // Kept, the 64-point scene is squeezed into the 32-pixel texture: the
        // child fills its top right quarter, texture (24, 24), shown at (40, 40).
        expectPixel(40, 40, keep ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255});
        expectPixel(24, 24, Rgba{0, 255, 0, 255});
        TearDown();
        SetUp();
    }
}

TEST_F(RenderSetters, ClearDepthAndStencilClearOnlyTheirBuffer) {
    director(16, 16);
    engine::Scene* scene = engine::Scene::create();
    engine::RenderTexture* rt = engine::RenderTexture::create(4, 4);
    scene->addChild(rt);
    rt->clear(1, 0, 0, 1);
    rt->clearDepth(0.25f);
    rt->clearStencil(7);
    drawFrame(scene);
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->getFramebuffer());
    float depth = 0.0f;
    GLint stencil = 0;
    unsigned char colour[4] = {0, 0, 0, 0};
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glReadPixels(1, 1, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, colour);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    EXPECT_NEAR(depth, 0.25f, 1e-4f);
    EXPECT_EQ(stencil, 7);
    EXPECT_EQ(colour[0], 255) << "the colour stays";
    EXPECT_EQ(rt->getClearDepth(), 0.25f);
    EXPECT_EQ(rt->getClearStencil(), 7);
}

TEST_F(RenderSetters, OpacityModifyRGBPremultipliesTheSpritesColourOrNot) {
    // White, opaque texture; the sprite red at half opacity over black.
    const struct {
        bool modify;
        int red;
    } cases[] = {{true, 128}, {false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modify);
        director(16, 16);
        engine::Scene* scene = engine::Scene::create();
        engine::Texture2D* white = texture(4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; });
        engine::Sprite* sprite = engine::Sprite::createWithTexture(white);
        EXPECT_TRUE(sprite->isOpacityModifyRGB()) << "a premultiplied texture";
        sprite->setPosition(8, 8);
        sprite->setColor(engine::Color3B(255, 0, 0));
        sprite->setOpacity(128);
        sprite->setOpacityModifyRGB(c.modify);
        scene->addChild(sprite);
        drawFrame(scene);
        // Blend (1, 1 - alpha) over black: the vertex colour itself.
        expectPixel(8, 8, Rgba{c.red, 0, 0, 255}, 2);
        TearDown();
        SetUp();
    }
}

TEST_F(RenderSetters, ClipMarginFitsTheLabelToItsGlyphsInk) {
    // "ace" has neither ascender nor descender: its ink is about the x-height
    // of DejaVu Sans (0.56 em) while a line is 1.164 em high.
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = engine::Label::createWithSystemFont("ace", "Arial", 40);
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(2, 2);
    EXPECT_NEAR(label->getContentSize().height, 1.164f * 40, 2.0f);
    label->setClipMarginEnabled(true);
    EXPECT_TRUE(label->isClipMarginEnabled());
    const float clipped = label->getContentSize().height;
    EXPECT_GT(clipped, 0.5f * 40);
    EXPECT_LT(clipped, 0.65f * 40);
    scene->addChild(label);
    drawFrame(scene);
    // The ink now starts at the label's bottom edge and ends at its top.
    auto rowHasInk = [this](int y) {
        for (int x = 0; x < width(); ++x)
            if (at(x, y).r > 128)
                return true;
        return false;
    };
    int lowest = -1, highest = -1;
    for (int y = 0; y < height(); ++y)
        if (rowHasInk(y)) {
            lowest = lowest < 0 ? y : lowest;
            highest = y;
        }
    EXPECT_NEAR(lowest, 2, 1);
    EXPECT_NEAR(highest + 1, 2 + clipped, 1.5f);
}

} // namespace
