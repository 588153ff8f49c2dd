// Clipping through the stencil (plain, inverted, alpha threshold, nested)
// and through the scissor, read back from the offscreen frame.
#include "engine/2d/ClippingNode.h"
#include "engine/2d/ClippingRectangleNode.h"
#include "engine/2d/Layer.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4B;
using gltest::Rgba;

const Rgba kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255}, kGreen{0, 255, 0, 255};

// A 16 x 16 square stencil centred at (x, y); its left half transparent when halfClear.
engine::Sprite* square(float x, float y, bool halfClear = false) {
    engine::Texture2D* texture = gltest::GLFrame::texture(4, 4, [halfClear](int px, int) {
        return (halfClear && px < 2) ? Rgba{255, 255, 255, 0} : Rgba{255, 255, 255, 255};
    });
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setScale(4.0f);
    sprite->setPosition(x, y);
    return sprite;
}

struct ClipCase {
    const char* name;
    bool inverted;
    float threshold;
    bool halfClear;
    std::vector<std::pair<std::pair<int, int>, Rgba>> probes;
};

class StencilClipping : public gltest::GLFrame, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(StencilClipping, ContentShowsOnlyWhereTheStencilAllows) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::ClippingNode* clip = engine::ClippingNode::create(square(32, 32, GetParam().halfClear));
    clip->setInverted(GetParam().inverted);
    clip->setAlphaThreshold(GetParam().threshold);
    clip->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(clip);
    drawFrame(scene);
    for (const auto& probe : GetParam().probes)
        expectPixel(probe.first.first, probe.first.second, probe.second);
}

const ClipCase kClipCases[] = {
    {"Plain", false, 1.0f, false, {{{32, 32}, kRed}, {{25, 25}, kRed}, {{10, 10}, kBlack}, {{42, 32}, kBlack}}},
    {"Inverted", true, 1.0f, false, {{{32, 32}, kBlack}, {{10, 10}, kRed}, {{42, 32}, kRed}}},
    // Without a threshold the transparent half clips too; with one it does not.
    {"TransparentHalfWithoutThreshold", false, 1.0f, true, {{{27, 32}, kRed}, {{37, 32}, kRed}}},
    {"AlphaThreshold", false, 0.5f, true, {{{27, 32}, kBlack}, {{37, 32}, kRed}, {{10, 10}, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Render, StencilClipping, ::testing::ValuesIn(kClipCases),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

using Clipping = gltest::GLFrame;

TEST_F(Clipping, NestedClippingNodesShowOnlyTheOverlap) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::ClippingNode* outer = engine::ClippingNode::create(square(28, 32));
    engine::ClippingNode* inner = engine::ClippingNode::create(square(36, 32));
    inner->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
    outer->addChild(inner);
    scene->addChild(outer);
    // Drawn after both: the stencil state is back to normal.
    scene->addChild(engine::LayerColor::create(Color4B(0, 255, 0, 255), 8, 8));
    drawFrame(scene);
    expectPixel(32, 32, kRed);   // both squares
    expectPixel(22, 32, kBlack); // outer only
    expectPixel(42, 32, kBlack); // inner only
    expectPixel(4, 4, kGreen);
}

TEST_F(Clipping, ClippingRectangleScissorsItsContent) {
    director(64, 64, 32, 32); // two pixels a point
    engine::Scene* scene = engine::Scene::create();
    engine::ClippingRectangleNode* rect = engine::ClippingRectangleNode::create(engine::Rect(2, 2, 8, 8));
    rect->setPosition(4, 4); // points 6..14, pixels 12..28
    rect->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(rect);
    scene->addChild(engine::LayerColor::create(Color4B(0, 255, 0, 255), 2, 2));
    drawFrame(scene);
    expectPixel(13, 13, kRed);
    expectPixel(27, 27, kRed);
    expectPixel(29, 20, kBlack);
    expectPixel(20, 11, kBlack);
    expectPixel(1, 1, kGreen); // later content is not scissored
}

} // namespace
