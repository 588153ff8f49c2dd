// Sprites and layers drawn by the renderer into the offscreen frame, read
// back pixel by pixel. Expected colours come from the textures the tests
// make and from where the geometry puts them.
#include <GL/glew.h>

#include <functional>
#include <string>
#include <tuple>

#include "engine/2d/Layer.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using gltest::Rgba;

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// 8 x 8: red top left, green top right, blue bottom left, white bottom right.
engine::Texture2D* quadrants() {
    return gltest::GLFrame::texture(8, 8, [](int x, int y) {
        if (y < 4)
            return x < 4 ? kRed : kGreen;
        return x < 4 ? kBlue : kWhite;
    });
}

struct Probe {
    int x, y;
    Rgba expected;
};

struct SpriteCase {
    const char* name;
    std::function<Sprite*()> make;
    std::vector<Probe> probes;
};

class SpritePixels : public gltest::GLFrame, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpritePixels, TexelsLandWhereTheSpriteIs) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GetParam().make());
    drawFrame(scene);
    for (const Probe& probe : GetParam().probes)
        expectPixel(probe.x, probe.y, probe.expected);
}

Sprite* quadrantSprite(Vec2 position, Vec2 anchor, bool flipX, bool flipY) {
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    sprite->setScale(4.0f); // 32 x 32 pixels
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    return sprite;
}

// A frame 8 wide, 4 high (left half red, right half green), kept in its
// 4 x 8 sheet turned a quarter clockwise: its left half is the sheet's top.
Sprite* rotatedFrameSprite() {
    engine::Texture2D* sheet = gltest::GLFrame::texture(4, 8, [](int, int y) { return y < 4 ? kRed : kGreen; });
    Sprite* sprite = Sprite::createWithTexture(sheet, engine::Rect(0, 0, 8, 4), true);
    sprite->setScale(4.0f); // 32 x 16 pixels
    sprite->setPosition(32, 32);
    return sprite;
}

const SpriteCase kSpriteCases[] = {
    {"CentredAnchor",
     [] { return quadrantSprite(Vec2(32, 32), Vec2(0.5f, 0.5f), false, false); },
     {{20, 44, kRed}, {44, 44, kGreen}, {20, 20, kBlue}, {44, 20, kWhite}, {10, 32, kBlack}, {54, 32, kBlack}}},
    {"BottomLeftAnchor",
     [] { return quadrantSprite(Vec2(8, 8), Vec2(0, 0), false, false); },
     {{12, 36, kRed}, {36, 36, kGreen}, {12, 12, kBlue}, {36, 12, kWhite}, {44, 44, kBlack}, {4, 4, kBlack}}},
    {"FlippedX",
     [] { return quadrantSprite(Vec2(32, 32), Vec2(0.5f, 0.5f), true, false); },
     {{20, 44, kGreen}, {44, 44, kRed}, {20, 20, kWhite}, {44, 20, kBlue}}},
    {"FlippedY",
     [] { return quadrantSprite(Vec2(32, 32), Vec2(0.5f, 0.5f), false, true); },
     {{20, 44, kBlue}, {44, 44, kWhite}, {20, 20, kRed}, {44, 20, kGreen}}},
    {"RotatedFrame", rotatedFrameSprite, {{20, 32, kRed}, {44, 32, kGreen}, {32, 44, kBlack}, {32, 20, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Render, SpritePixels, ::testing::ValuesIn(kSpriteCases),
                         [](const ::testing::TestParamInfo<SpriteCase>& info) { return info.param.name; });

// A sprite drawn once and then changed shows the change the next frame: the
// quad it keeps from frame to frame is made again when what it is made of
// changed.
struct SpriteChangeCase {
    const char* name;
    std::function<void(Sprite*)> change;
    std::vector<Probe> probes;
};

class SpriteChangedAfterDrawing : public gltest::GLFrame, public ::testing::WithParamInterface<SpriteChangeCase> {};

TEST_P(SpriteChangedAfterDrawing, ShowsTheChangeTheNextFrame) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    Sprite* sprite = quadrantSprite(Vec2(32, 32), Vec2(0.5f, 0.5f), false, false);
    scene->addChild(sprite);
    drawFrame(scene);
    expectPixel(20, 44, kRed);
    expectPixel(44, 20, kWhite);
    GetParam().change(sprite);
    drawFrame(scene);
    for (const Probe& probe : GetParam().probes)
        expectPixel(probe.x, probe.y, probe.expected);
}

const SpriteChangeCase kSpriteChangeCases[] = {
    {"FlippedX", [](Sprite* s) { s->setFlippedX(true); }, {{20, 44, kGreen}, {44, 20, kBlue}}},
    {"FlippedY", [](Sprite* s) { s->setFlippedY(true); }, {{20, 44, kBlue}, {44, 20, kGreen}}},
    // White texels take the colour; green ones lose all they have.
    {"Coloured",
     [](Sprite* s) { s->setColor(engine::Color3B(255, 0, 255)); },
     {{44, 20, Rgba{255, 0, 255, 255}}, {44, 44, kBlack}, {20, 44, kRed}}},
    {"HalfOpaque",
     [](Sprite* s) { s->setOpacity(128); },
     {{44, 20, Rgba{128, 128, 128, 255}}, {20, 44, Rgba{128, 0, 0, 255}}}},
    // The top right quadrant alone: 4 x 4 texels, 16 x 16 pixels about the middle.
    {"TextureRect",
     [](Sprite* s) { s->setTextureRect(engine::Rect(4, 0, 4, 4)); },
     {{32, 32, kGreen}, {26, 38, kGreen}, {20, 44, kBlack}, {44, 20, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Render, SpriteChangedAfterDrawing, ::testing::ValuesIn(kSpriteChangeCases),
                         [](const ::testing::TestParamInfo<SpriteChangeCase>& info) { return info.param.name; });

using RenderPixels = gltest::GLFrame;

TEST_F(RenderPixels, SpriteColourAndOpacityTintTheTexels) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    Sprite* sprite = quadrantSprite(Vec2(32, 32), Vec2(0.5f, 0.5f), false, false);
    sprite->setColor(engine::Color3B(255, 0, 255)); // white texels become magenta, green ones black
    sprite->setOpacity(128);
    scene->addChild(sprite);
    drawFrame(scene);
    expectPixel(44, 20, Rgba{128, 0, 128, 255});
    expectPixel(44, 44, kBlack);
    expectPixel(20, 44, Rgba{128, 0, 0, 255});
}

TEST_F(RenderPixels, ColourLayerAndGradientFillTheirRectangles) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* red = engine::LayerColor::create(Color4B(255, 0, 0, 255), 32, 64);
    // Red at the top fading to blue at the bottom (the vector points down).
    engine::LayerGradient* gradient = engine::LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    gradient->setContentSize(engine::Size(32, 64));
    gradient->setPosition(32, 0);
    scene->addChild(red);
    scene->addChild(gradient);
    drawFrame(scene);
    expectPixel(5, 5, kRed);
    expectPixel(28, 60, kRed);
    expectPixel(48, 63, Rgba{251, 0, 4, 255}, 6);
    expectPixel(48, 0, Rgba{4, 0, 251, 255}, 6);
    expectPixel(48, 32, Rgba{128, 0, 127, 255}, 6);
}

TEST_F(RenderPixels, HalfTransparentLayerBlendsOverWhatIsBelow) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(0, 0, 255, 255)));
    scene->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 128)));
    drawFrame(scene);
    expectPixel(32, 32, Rgba{128, 0, 127, 255});
}

TEST_F(RenderPixels, LocalZOrdersSiblingsAndGlobalZOverridesTheTree) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    auto solid = [](Rgba color) { return gltest::GLFrame::texture(4, 4, [color](int, int) { return color; }); };
    Sprite* red = Sprite::createWithTexture(solid(kRed));
    Sprite* green = Sprite::createWithTexture(solid(kGreen));
    Sprite* blue = Sprite::createWithTexture(solid(kBlue));
    for (Sprite* s : {red, green, blue})
        s->setScale(8.0f); // 32 x 32
    red->setPosition(24, 32);
    green->setPosition(40, 32);
    blue->setPosition(32, 16);
    scene->addChild(green, 2);
    scene->addChild(red, 1); // added later, lower local z: under green
    scene->addChild(blue, 5);
    blue->setGlobalZOrder(-1.0f); // highest local z, yet drawn first of all
    drawFrame(scene);
    expectPixel(32, 40, kGreen); // red and green overlap
    expectPixel(12, 40, kRed);
    expectPixel(32, 20, kGreen); // blue is under both
    expectPixel(32, 2, kBlue);
}

TEST_F(RenderPixels, AdditiveBlendingAddsTheColours) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
    Sprite* green = Sprite::createWithTexture(gltest::GLFrame::texture(4, 4, [](int, int) { return kGreen; }));
    green->setScale(8.0f);
    green->setPosition(32, 32);
    green->setBlendFunc(engine::BlendFunc::ADDITIVE);
    scene->addChild(green);
    drawFrame(scene);
    expectPixel(32, 32, kYellow);
    expectPixel(4, 4, kRed);
}

TEST_F(RenderPixels, SpritesOfOneTextureTakeOneDrawCall) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* shared = quadrants();
    for (int i = 0; i < 50; ++i) {
        Sprite* sprite = Sprite::createWithTexture(shared);
        sprite->setPosition(static_cast<float>(i % 8) * 8 + 4, static_cast<float>(i / 8) * 8 + 4);
        scene->addChild(sprite);
    }
    drawFrame(scene);
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(d->getRenderer()->getDrawnVertices(), 200);

    // A second texture between them splits the run.
    Sprite* other = Sprite::createWithTexture(quadrants());
    other->setPosition(32, 32);
    scene->addChild(other);
    Sprite* last = Sprite::createWithTexture(shared);
    scene->addChild(last);
    drawFrame(scene);
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 3);
}

// A node whose custom command fills the left half with blue through raw GL
// state of its own: another program, no blending, a texture unbound.
class RawGLNode : public engine::Node {
public:
    static RawGLNode* create() {
        auto* node = new RawGLNode();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override {
        Node::draw(renderer, transform, flags);
        _command.init(_globalZOrder);
        _command.func = [] {
            glUseProgram(0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_BLEND);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 32, 64);
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        };
        renderer->addCommand(&_command);
    }

private:
    engine::CustomCommand _command;
};

TEST_F(RenderPixels, CustomCommandRunsInGlobalZOrderAndStateIsSetAgainAfterIt) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    // Visited first, drawn last: over the blue fill.
    Sprite* over = Sprite::createWithTexture(quadrants());
    over->setScale(2.0f);
    over->setPosition(16, 48);
    over->setGlobalZOrder(2.0f);
    scene->addChild(over);
    RawGLNode* raw = RawGLNode::create();
    raw->setGlobalZOrder(1.0f);
    scene->addChild(raw);
    // Visited last, drawn first: the blue fill covers it.
    Sprite* under = Sprite::createWithTexture(quadrants());
    under->setScale(2.0f);
    under->setPosition(16, 16);
    scene->addChild(under);
    drawFrame(scene);
    expectPixel(12, 52, kRed);
    expectPixel(20, 44, kWhite);
    expectPixel(12, 20, kBlue);
    expectPixel(48, 32, kBlack);
}

TEST_F(RenderPixels, ShowAllPolicyLeavesClearColourBordersOutsideTheDesignArea) {
    engine::Director* d = director(64, 32, 32, 32, engine::ResolutionPolicy::SHOW_ALL);
    d->setClearColor(engine::Color4F(0, 1, 0, 1));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
    Sprite* corner = Sprite::createWithTexture(quadrants());
    corner->setAnchorPoint(Vec2(0, 0)); // 8 x 8 at the design area's bottom left
    scene->addChild(corner);
    drawFrame(scene);
    expectPixel(4, 16, kGreen);
    expectPixel(60, 16, kGreen);
    expectPixel(17, 30, kRed);
    expectPixel(46, 16, kRed);
    expectPixel(17, 1, kBlue);
    expectPixel(22, 1, kWhite);
}

} // namespace

// Culling: an 8 x 8 sprite (anchor in the middle) on a 64 x 64 view is drawn
// (its four vertices counted) when its box reaches into the view by half a
// pixel and left out when it stops half a pixel short, under either default
// projection, which both show the z = 0 plane pixel for pixel. Away from that
// plane only the perspective view shrinks it towards the middle: 100 deep,
// the eye 55.4 from the plane, its right edge at -2 shows at x = 32 - 34 *
// 55.4 / 155.4 = 19.9.
struct CullCase {
    const char* name;
    float x, y, z;
    int vertices2D, vertices3D;
};

using CullParam = std::tuple<CullCase, engine::Director::Projection>;

class SpriteCulling : public gltest::GLFrame, public ::testing::WithParamInterface<CullParam> {};

TEST_P(SpriteCulling, DrawsOnlySpritesThatReachIntoTheView) {
    const CullCase& place = std::get<0>(GetParam());
    const bool flat = std::get<1>(GetParam()) == engine::Director::Projection::_2D;
    engine::Director* d = director(64, 64);
    d->setProjection(std::get<1>(GetParam()));
    engine::Scene* scene = engine::Scene::create();
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    sprite->setPosition3D(engine::Vec3(place.x, place.y, place.z));
    scene->addChild(sprite);
    drawFrame(scene);
    EXPECT_EQ(d->getRenderer()->getDrawnVertices(), flat ? place.vertices2D : place.vertices3D);
}

INSTANTIATE_TEST_SUITE_P(
    Render, SpriteCulling,
    ::testing::Combine(
        ::testing::Values(CullCase{"LeftShort", -4.5f, 32, 0, 0, 0}, CullCase{"LeftReaching", -3.5f, 32, 0, 4, 4},
                          CullCase{"RightShort", 68.5f, 32, 0, 0, 0}, CullCase{"RightReaching", 67.5f, 32, 0, 4, 4},
                          CullCase{"BelowShort", 32, -4.5f, 0, 0, 0}, CullCase{"BelowReaching", 32, -3.5f, 0, 4, 4},
                          CullCase{"AboveShort", 32, 68.5f, 0, 0, 0}, CullCase{"AboveReaching", 32, 67.5f, 0, 4, 4},
                          CullCase{"FarBehindThePlane", -6, 32, -100, 0, 4}),
        ::testing::Values(engine::Director::Projection::_2D, engine::Director::Projection::_3D)),
    [](const ::testing::TestParamInfo<CullParam>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == engine::Director::Projection::_2D ? "In2D" : "In3D");
    });
