// 3D sprites drawn into the offscreen frame and read back: textured meshes,
// depth and culling, lights (expected brightness from the light's angle and
// distance computed by hand), skinning, models visited into a render
// texture as a script does it, and models under every kind of clipping
// node. The default camera at the
// default 3D projection maps one unit at z = 0 to one pixel.

#include <cmath>
#include <cstdio>
#include <memory>
#include <functional>
#include <string>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/ClippingRectangleNode.h"
#include "engine/3d/Animate3D.h"
#include "engine/3d/BillBoard.h"
#include "engine/3d/Light.h"
#include "engine/3d/Sprite3D.h"
#include "engine/base/Log.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/extension/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Layout.h"
#include "support/gl_frame.h"

namespace {

using engine::Sprite3D;
using engine::Vec3;
using gltest::Rgba;

const Rgba kMeshRed{255, 0, 0, 255}, kMeshGreen{0, 255, 0, 255}, kMeshBlue{0, 0, 255, 255},
    kMeshWhite{255, 255, 255, 255}, kMeshBlack{0, 0, 0, 255}, kMeshMagenta{255, 0, 255, 255},
    kMeshYellow{255, 255, 0, 255}, kMeshCyan{0, 255, 255, 255};

std::string meshNumbers(const std::vector<float>& values) {
    std::string out;
    for (float v : values)
        out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// A sprite made from model text of our JSON format.
Sprite3D* meshSprite(const std::string& json) {
    auto model = engine::parseModelJson(json, "test model");
    EXPECT_NE(model, nullptr) << json;
    if (!model)
        return nullptr;
    Sprite3D* sprite = Sprite3D::create();
    sprite->initWithModel(model);
    return sprite;
}

// A square of side `size` in the z = 0 plane facing +z, its texture's top
// left at the square's top left; with normals or without.
Sprite3D* squareMesh(float size, bool normals = true) {
    const float h = size / 2;
    std::vector<float> v;
    const float corners[4][4] = {{-h, -h, 0, 1}, {h, -h, 1, 1}, {h, h, 1, 0}, {-h, h, 0, 0}};
    for (const auto& c : corners) {
        v.insert(v.end(), {c[0], c[1], 0});
        if (normals)
            v.insert(v.end(), {0, 0, 1});
        v.insert(v.end(), {c[2], c[3]});
    }
    return meshSprite(std::string(R"({"version": 1, "meshes": [{"attributes": ["position", )") +
                      (normals ? R"("normal", )" : "") + R"("texcoord"], "vertices": [)" + meshNumbers(v) +
                      R"(], "indices": [0, 1, 2, 0, 2, 3]}]})");
}

// A cube of side 2h with one colour per face (as vertex colours) and
// normals; the back face's triangles come last.
Sprite3D* cubeMesh(float h, const Rgba faces[6]) {
    // +z, +x, -x, +y, -y, -z: four corners each, counter-clockwise seen from outside.
    const float quads[6][4][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}};
    const float normals[6][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}};
    std::vector<float> v;
    std::vector<float> indices;
    for (int f = 0; f < 6; ++f) {
        for (const auto& c : quads[f]) {
            v.insert(v.end(), {c[0] * h, c[1] * h, c[2] * h, normals[f][0], normals[f][1], normals[f][2]});
            v.insert(v.end(), {faces[f].r / 255.0f, faces[f].g / 255.0f, faces[f].b / 255.0f, 1});
        }
        const float b = static_cast<float>(f * 4);
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    std::string list;
    for (float i : indices)
        list += (list.empty() ? "" : ",") + std::to_string(static_cast<int>(i));
    return meshSprite(R"({"version": 1, "meshes": [{"attributes": ["position", "normal", "color"], "vertices": [)" +
                      meshNumbers(v) + R"(], "indices": [)" + list + "]}]}");
}

engine::Texture2D* solidTexture(Rgba colour) {
    return gltest::GLFrame::texture(2, 2, [=](int, int) { return colour; });
}

class MeshPixels : public gltest::GLFrame {
protected:
    engine::Scene* scene3D() {
        director(64, 64)->setProjection(engine::Director::Projection::_3D);
        return engine::Scene::create();
    }
    // A cube of side 24 in the middle of the frame, turned 30 degrees about y.
    static Sprite3D* turnedCube(engine::Scene* scene, const Rgba faces[6]) {
        Sprite3D* cube = cubeMesh(12, faces);
        cube->setPosition3D(Vec3(32, 32, 0));
        cube->setRotation3D(Vec3(0, 30, 0));
        scene->addChild(cube);
        return cube;
    }
    // The brightness a white lit surface shows for a light factor.
    static int shade(float factor) { return static_cast<int>(std::lround(255.0f * std::min(factor, 1.0f))); }
};

TEST_F(MeshPixels, TexturedSquareModelAtTheCentre) {
    engine::Scene* scene = scene3D();
    Sprite3D* square = squareMesh(32);
    // Red top left, green top right, blue bottom left, white bottom right.
    square->setTexture(gltest::GLFrame::texture(8, 8, [](int x, int y) {
        if (y < 4)
            return x < 4 ? kMeshRed : kMeshGreen;
        return x < 4 ? kMeshBlue : kMeshWhite;
    }));
    square->setPosition3D(Vec3(32, 32, 0));
    scene->addChild(square);
    drawFrame(scene);
    expectPixel(22, 42, kMeshRed);
    expectPixel(42, 42, kMeshGreen);
    expectPixel(22, 22, kMeshBlue);
    expectPixel(42, 22, kMeshWhite);
    expectPixel(10, 32, kMeshBlack);
    expectPixel(54, 32, kMeshBlack);

    // Node colour and opacity tint it; an invisible mesh is not drawn.
    square->setColor(engine::Color3B(255, 0, 255));
    square->setOpacity(128);
    drawFrame(nullptr);
    expectPixel(42, 22, Rgba{128, 0, 128, 255}, 4);
    square->getMesh()->setVisible(false);
    drawFrame(nullptr);
    expectPixel(42, 22, kMeshBlack);
}

TEST_F(MeshPixels, CubeTurnedThirtyDegreesHidesWhatIsBehindItAndTwoDStaysOnTop) {
    engine::Scene* scene = scene3D();
    const Rgba faces[6] = {kMeshRed, kMeshGreen, kMeshYellow, kMeshCyan, kMeshCyan, kMeshBlue};
    Sprite3D* cube = turnedCube(scene, faces);
    cube->setCullFaceEnabled(false); // back faces are drawn last: only depth keeps them hidden
    // A wide square 20 behind it, visited after it.
    Sprite3D* wall = squareMesh(100);
    wall->setTexture(solidTexture(kMeshMagenta));
    wall->setPosition3D(Vec3(32, 32, -20));
    scene->addChild(wall, 5);
    // A 2D sprite visited before both still shows on top.
    engine::Sprite* flat = engine::Sprite::createWithTexture(solidTexture(kMeshWhite));
    flat->setScale(2);
    flat->setPosition(40, 40);
    scene->addChild(flat, -1);
    drawFrame(scene);

    // Turned 30 degrees about y: the front face spans x -4.4..16.4 from the
    // centre, the left face -16.4..-4.4 (before perspective widens them).
    expectPixel(40, 32, kMeshRed);
    expectPixel(20, 32, kMeshYellow);
    expectPixel(6, 6, kMeshMagenta);
    expectPixel(40, 40, kMeshWhite);

    // Culling on, the back faces go and the picture stays the same.
    cube->setCullFaceEnabled(true);
    drawFrame(nullptr);
    expectPixel(40, 32, kMeshRed);
    expectPixel(20, 32, kMeshYellow);
    // Culling the front faces shows the inside of the far ones: the back
    // face spans -16.4..4.4 from the centre, the right face 4.4..16.4.
    cube->setCullFace(0x0404); // GL_FRONT
    drawFrame(nullptr);
    expectPixel(28, 32, kMeshBlue);
    expectPixel(40, 32, kMeshGreen);
}

struct DirectionCase {
    const char* name;
    Vec3 direction;
    float front, left; // the lit factor of the front face and of the left face
};

class DirectionalLightPixels : public MeshPixels, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionalLightPixels, TheFaceTurnedToTheLightIsTheBrighter) {
    engine::Scene* scene = scene3D();
    const Rgba white[6] = {kMeshWhite, kMeshWhite, kMeshWhite, kMeshWhite, kMeshWhite, kMeshWhite};
    turnedCube(scene, white);
    scene->addChild(engine::DirectionLight::create(GetParam().direction, engine::Color3B(255, 255, 255)));
    drawFrame(scene);
    // Normals after the turn: front (sin 30, 0, cos 30), left (-cos 30, 0, sin 30).
    const int front = shade(GetParam().front), left = shade(GetParam().left);
    expectPixel(40, 32, Rgba{front, front, front, 255}, 3);
    expectPixel(20, 32, Rgba{left, left, left, 255}, 3);
}

INSTANTIATE_TEST_SUITE_P(Render, DirectionalLightPixels,
                         ::testing::Values(DirectionCase{"FromTheLeft", Vec3(1, 0, 0), 0.0f, 0.8660254f},
                                           DirectionCase{"FromTheRight", Vec3(-1, 0, 0), 0.5f, 0.0f},
                                           DirectionCase{"FromTheFront", Vec3(0, 0, -1), 0.8660254f, 0.5f}),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

TEST_F(MeshPixels, PointLightFallsOffWithDistance) {
    engine::Scene* scene = scene3D();
    Sprite3D* floor = squareMesh(64);
    floor->setPosition3D(Vec3(32, 32, 0));
    scene->addChild(floor);
    const float range = 40, height = 10;
    scene->addChild(engine::PointLight::create(Vec3(32.5f, 32.5f, height), engine::Color3B(255, 255, 255), range));
    drawFrame(scene);
    // Diffuse (height / distance) times (1 - (distance / range)^2), at pixel centres.
    int previous = 256;
    for (int dx : {0, 10, 20, 30}) {
        const float d2 = dx * dx + height * height;
        const float factor = height / std::sqrt(d2) * std::max(0.0f, 1.0f - d2 / (range * range));
        const int expected = shade(factor);
        expectPixel(32 + dx, 32, Rgba{expected, expected, expected, 255}, 4);
        EXPECT_LT(expected, previous);
        previous = expected;
    }
    expectPixel(63, 63, kMeshBlack); // beyond the range
}

TEST_F(MeshPixels, SpotLightLightsInsideItsConeOnly) {
    engine::Scene* scene = scene3D();
    Sprite3D* floor = squareMesh(64);
    floor->setPosition3D(Vec3(32, 32, 0));
    scene->addChild(floor);
    // 40 above the floor, pointing down: inner edge at 40 tan 0.2 = 8.1, outer at 40 tan 0.3 = 12.4.
    scene->addChild(engine::SpotLight::create(Vec3(0, 0, -1), Vec3(32.5f, 32.5f, 40), engine::Color3B(255, 255, 255),
                                              0.2f, 0.3f, 1000));
    drawFrame(scene);
    const auto brightness = [&](int dx) { return at(32 + dx, 32).r; };
    EXPECT_GE(brightness(0), 250);
    EXPECT_GE(brightness(6), 245);
    EXPECT_GT(brightness(10), 20);
    EXPECT_LT(brightness(10), brightness(6));
    EXPECT_EQ(brightness(14), 0);
    EXPECT_EQ(brightness(-20), 0);
}

struct MaskCase {
    const char* name;
    unsigned int lightMask;
    bool normals;
    Rgba expected;
    float redIntensity = 1.0f;
};

class LightMaskPixels : public MeshPixels, public ::testing::WithParamInterface<MaskCase> {};

// A red light (flag 0) and a green one (flag 1) shine straight at a white
// square; a blue one (flag 2) is switched off. The red one's intensity
// scales its colour.
TEST_P(LightMaskPixels, OnlyEnabledLightsInTheMaskCount) {
    engine::Scene* scene = scene3D();
    Sprite3D* square = squareMesh(32, GetParam().normals);
    square->setPosition3D(Vec3(32, 32, 0));
    square->setLightMask(GetParam().lightMask);
    scene->addChild(square);
    const struct {
        engine::Color3B color;
        engine::LightFlag flag;
        bool enabled;
    } lights[] = {{engine::Color3B(255, 0, 0), engine::LightFlag::LIGHT0, true},
                  {engine::Color3B(0, 255, 0), engine::LightFlag::LIGHT1, true},
                  {engine::Color3B(0, 0, 255), engine::LightFlag::LIGHT2, false}};
    for (const auto& l : lights) {
        auto* light = engine::DirectionLight::create(Vec3(0, 0, -1), l.color);
        light->setLightFlag(l.flag);
        light->setEnabled(l.enabled);
        if (l.flag == engine::LightFlag::LIGHT0)
            light->setIntensity(GetParam().redIntensity);
        scene->addChild(light);
    }
    drawFrame(scene);
    expectPixel(32, 32, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Render, LightMaskPixels,
                         ::testing::Values(MaskCase{"AllLights", 0xffffffffu, true, kMeshYellow},
                                           MaskCase{"RedOnly", 1u, true, kMeshRed},
                                           MaskCase{"GreenOnly", 2u, true, kMeshGreen},
                                           MaskCase{"OnlyTheDisabledOne", 4u, true, kMeshBlack},
                                           MaskCase{"NoNormalsIsUnlit", 1u, false, kMeshWhite},
                                           MaskCase{"RedAtHalfIntensity", 1u, true, Rgba{128, 0, 0, 255}, 0.5f}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

// Two bones; the square hangs on the second, which an animation lifts 20
// over one second.
const char* const kLiftModel = R"({"version": 1,
  "bones": [{"name": "root"}, {"name": "hand", "parent": 0}],
  "meshes": [{"attributes": ["position", "blendweight", "blendindex"],
    "vertices": [-4,-4,0, 1,0,0,0, 1,0,0,0,   4,-4,0, 1,0,0,0, 1,0,0,0,
                 4,4,0, 1,0,0,0, 1,0,0,0,    -4,4,0, 1,0,0,0, 1,0,0,0],
    "indices": [0, 1, 2, 0, 2, 3]}],
  "animations": [{"name": "lift", "duration": 1,
    "bones": {"hand": {"translation": [[0, 0,0,0], [1, 0,20,0]]}}}]})";

TEST_F(MeshPixels, SkinnedSquareMovesWithItsBoneBetweenFrames) {
    engine::Scene* scene = scene3D();
    const std::string path = ::testing::TempDir() + "varnokt_lift_model.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(kLiftModel, file);
    std::fclose(file);
    Sprite3D* lifted = Sprite3D::create(path);
    ASSERT_NE(lifted, nullptr);
    lifted->setPosition3D(Vec3(32, 24, 0));
    scene->addChild(lifted);
    lifted->runAction(engine::Animate3D::create(engine::Animation3D::create(path, "lift")));
    drawFrame(scene);
    drawFrame(nullptr); // the frame after a scene starts steps no time
    expectPixel(32, 24, kMeshWhite);
    expectPixel(32, 39, kMeshBlack);

    engine::Director::getInstance()->mainLoop(0.25f);
    drawFrame(nullptr); // 0.25 s in: 5 up
    expectPixel(32, 22, kMeshBlack);
    expectPixel(32, 29, kMeshWhite);
    engine::Director::getInstance()->mainLoop(0.5f);
    drawFrame(nullptr); // 0.75 s in: 15 up
    expectPixel(32, 29, kMeshBlack);
    expectPixel(32, 39, kMeshWhite);
    engine::Sprite3DCache::destroyInstance();
}

TEST_F(MeshPixels, SkinnedMeshNamingABoneOutsideThePaletteIsNotDrawnAndLogged) {
    engine::Scene* scene = scene3D();
    std::string bones;
    for (int i = 0; i < 70; ++i)
        bones += std::string(i ? "," : "") + R"({"name": "b)" + std::to_string(i) + "\"}";
    const std::string model = R"({"version": 1, "bones": [)" + bones +
                              R"(], "meshes": [{"attributes": ["position", "blendweight", "blendindex"],
        "vertices": [-8,-8,0, 1,0,0,0, 66,0,0,0,  8,-8,0, 1,0,0,0, 66,0,0,0,  8,8,0, 1,0,0,0, 66,0,0,0],
        "indices": [0, 1, 2]}]})";
    std::string logged;
    const int sink = engine::addLogSink([&](const std::string& line) { logged += line + "\n"; });
    Sprite3D* sprite = meshSprite(model);
    engine::removeLogSink(sink);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(logged.find("names bone 66"), std::string::npos) << logged;
    sprite->setPosition3D(Vec3(32, 32, 0));
    scene->addChild(sprite);
    drawFrame(scene);
    expectPixel(36, 30, kMeshBlack);
}

// What a script does to draw models into a texture: begin, visit, end; the
// frame then draws them. The texture's pixels are read back from GL.
class RenderTextureMeshes : public MeshPixels {
protected:
    static Rgba texturePixel(engine::RenderTexture* rt, int x, int y) {
        std::unique_ptr<engine::Image, void (*)(engine::Image*)> image(rt->newImage(false),
                                                                       [](engine::Image* i) { i->release(); });
        if (!image)
            return Rgba{-1, -1, -1, -1};
        const unsigned char* p = image->getData().data() + (static_cast<std::size_t>(y) * rt->getPixelsWide() + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    static void expectTexel(engine::RenderTexture* rt, int x, int y, Rgba expected) {
        const Rgba got = texturePixel(rt, x, y);
        EXPECT_TRUE(near(got, expected) && std::abs(got.a - expected.a) <= 3)
            << "texel (" << x << ", " << y << ") is " << got << ", expected " << expected;
    }
    // A square of the side and colour at (x, y, z).
    static Sprite3D* placedSquare(float side, Rgba colour, Vec3 at) {
        Sprite3D* square = squareMesh(side);
        square->setTexture(solidTexture(colour));
        square->setPosition3D(at);
        return square;
    }
};

class MeshesInRenderTexture : public RenderTextureMeshes, public ::testing::WithParamInterface<unsigned int> {};

TEST_P(MeshesInRenderTexture, AModelVisitedBetweenBeginAndEndIsDrawnInTheTexturesPixels) {
    engine::Scene* scene = scene3D();
    engine::RenderTexture* rt =
        engine::RenderTexture::create(32, 32, engine::Texture2D::PixelFormat::RGBA8888, GetParam());
    ASSERT_NE(rt, nullptr);
    scene->addChild(rt);
    drawFrame(scene);
    // The square covers texels 8..23 of both axes.
    Sprite3D* model = placedSquare(16, kMeshRed, Vec3(16, 16, 0));
    rt->beginWithClear(0, 0, 0, 0);
    model->Node::visit();
    rt->end();
    drawFrame(nullptr);
    expectTexel(rt, 9, 9, Rgba{255, 0, 0, 255});
    expectTexel(rt, 22, 22, Rgba{255, 0, 0, 255});
    expectTexel(rt, 6, 16, Rgba{0, 0, 0, 0});
    expectTexel(rt, 25, 16, Rgba{0, 0, 0, 0});
    expectTexel(rt, 16, 26, Rgba{0, 0, 0, 0});
}

// Without a depth-stencil format, and with the packed one.
INSTANTIATE_TEST_SUITE_P(Render, MeshesInRenderTexture, ::testing::Values(0u, 0x88F0u /* GL_DEPTH24_STENCIL8 */));

TEST_F(RenderTextureMeshes, WithADepthBufferTheNearerModelHidesTheFartherWhicheverIsVisitedFirst) {
    engine::Scene* scene = scene3D();
    engine::RenderTexture* rt = engine::RenderTexture::create(32, 32, engine::Texture2D::PixelFormat::RGBA8888,
                                                              0x88F0 /* GL_DEPTH24_STENCIL8 */);
    ASSERT_NE(rt, nullptr);
    scene->addChild(rt);
    drawFrame(scene);
    Sprite3D* nearSquare = placedSquare(16, kMeshRed, Vec3(16, 16, 10));
    Sprite3D* farSquare = placedSquare(28, kMeshGreen, Vec3(16, 16, -10));
    // Kept past the frames, as a script holding them would.
    nearSquare->retain();
    farSquare->retain();
    rt->beginWithClear(0, 0, 0, 0);
    nearSquare->Node::visit();
    farSquare->Node::visit();
    rt->end();
    drawFrame(nullptr);
    expectTexel(rt, 16, 16, Rgba{255, 0, 0, 255});
    expectTexel(rt, 4, 16, Rgba{0, 255, 0, 255});
    expectTexel(rt, 0, 0, Rgba{0, 0, 0, 0});

    // The other way round, the same picture.
    rt->beginWithClear(0, 0, 0, 0);
    farSquare->Node::visit();
    nearSquare->Node::visit();
    rt->end();
    drawFrame(nullptr);
    expectTexel(rt, 16, 16, Rgba{255, 0, 0, 255});
    expectTexel(rt, 4, 16, Rgba{0, 255, 0, 255});
    nearSquare->release();
    farSquare->release();
}

TEST_F(RenderTextureMeshes, ABillboardVisitedBetweenBeginAndEndIsDrawnInTheTexturesPixels) {
    engine::Scene* scene = scene3D();
    engine::RenderTexture* rt = engine::RenderTexture::create(32, 32, engine::Texture2D::PixelFormat::RGBA8888,
                                                              0x88F0 /* GL_DEPTH24_STENCIL8 */);
    ASSERT_NE(rt, nullptr);
    scene->addChild(rt);
    drawFrame(scene);
    engine::BillBoard* board =
        engine::BillBoard::createWithTexture(solidTexture(kMeshRed), engine::BillBoard::Mode::VIEW_PLANE_ORIENTED);
    ASSERT_NE(board, nullptr);
    board->setScale(8); // 16 x 16 about its middle
    board->setPosition(16, 16);
    rt->beginWithClear(0, 0, 0, 0);
    board->Node::visit();
    rt->end();
    drawFrame(nullptr);
    expectTexel(rt, 10, 10, Rgba{255, 0, 0, 255});
    expectTexel(rt, 21, 21, Rgba{255, 0, 0, 255});
    expectTexel(rt, 4, 16, Rgba{0, 0, 0, 0});
}

// A red model under a clipping node: the clip is set up before the model
// and put back after it, though opaque 3D sorts first. The model covers
// 8..56 of a 64 x 64 frame; the clip is the 16 x 16 square about its middle.
struct MeshClipCase {
    const char* name;
    std::function<engine::Node*(Sprite3D* model)> clipAround;
    std::vector<std::pair<int, int>> red, black;
};

engine::Node* meshClippingNode(Sprite3D* model, bool inverted) {
    engine::Sprite* stencil = engine::Sprite::createWithTexture(solidTexture(kMeshWhite));
    stencil->setScale(8);
    stencil->setPosition(32, 32);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setInverted(inverted);
    clip->addChild(model);
    return clip;
}

// A 16 x 16 clipping layout about the middle, turned by `degrees` (a turned
// one of the stencil kind clips through the stencil).
engine::Node* meshClippingLayout(Sprite3D* model, engine::ui::Layout::ClippingType type, float degrees) {
    engine::ui::Layout* layout = engine::ui::Layout::create();
    layout->setContentSize(engine::Size(16, 16));
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(engine::Vec2(32, 32));
    layout->setRotation(degrees);
    layout->setClippingEnabled(true);
    layout->setClippingType(type);
    model->setPosition3D(Vec3(8, 8, 0));
    layout->addChild(model);
    return layout;
}

const MeshClipCase kMeshClipCases[] = {
    {"StencilClippingNode",
     [](Sprite3D* m) { return meshClippingNode(m, false); },
     {{32, 32}, {25, 25}, {38, 38}},
     {{12, 32}, {52, 32}, {32, 12}, {32, 52}}},
    {"InvertedClippingNode",
     [](Sprite3D* m) { return meshClippingNode(m, true); },
     {{12, 32}, {52, 32}, {32, 52}},
     {{32, 32}, {25, 25}, {38, 38}}},
    {"ClippingRectangleNode",
     [](Sprite3D* m) -> engine::Node* {
         engine::ClippingRectangleNode* clip = engine::ClippingRectangleNode::create(engine::Rect(24, 24, 16, 16));
         clip->addChild(m);
         return clip;
     },
     {{32, 32}, {25, 25}, {38, 38}},
     {{12, 32}, {52, 32}, {32, 12}, {32, 52}}},
    {"ScissorLayout",
     [](Sprite3D* m) { return meshClippingLayout(m, engine::ui::Layout::ClippingType::SCISSOR, 0); },
     {{32, 32}, {25, 25}, {38, 38}},
     {{12, 32}, {52, 32}, {32, 12}, {32, 52}}},
    // A diamond reaching 11 pixels from the middle; (24, 24) is inside its
    // bounding box, which a scissor would show.
    {"StencilLayout",
     [](Sprite3D* m) { return meshClippingLayout(m, engine::ui::Layout::ClippingType::STENCIL, 45); },
     {{32, 32}, {40, 32}, {32, 24}},
     {{24, 24}, {40, 40}, {12, 32}, {52, 32}, {32, 52}}},
    {"ExtensionScrollView",
     [](Sprite3D* m) -> engine::Node* {
         auto* view = engine::extension::ScrollView::create(engine::Size(16, 16), engine::Node::create());
         view->setPosition(24, 24);
         m->setPosition3D(Vec3(8, 8, 0));
         view->getContainer()->addChild(m);
         return view;
     },
     {{32, 32}, {25, 25}, {38, 38}},
     {{12, 32}, {52, 32}, {32, 12}, {32, 52}}},
};

class MeshClipping : public MeshPixels, public ::testing::WithParamInterface<MeshClipCase> {};

TEST_P(MeshClipping, AModelUnderAClippingNodeShowsOnlyWhereTheClipAllows) {
    engine::Scene* scene = scene3D();
    Sprite3D* model = squareMesh(48);
    model->setTexture(solidTexture(kMeshRed));
    model->setPosition3D(Vec3(32, 32, 0));
    scene->addChild(GetParam().clipAround(model));
    drawFrame(scene);
    for (const auto& p : GetParam().red)
        expectPixel(p.first, p.second, kMeshRed);
    for (const auto& p : GetParam().black)
        expectPixel(p.first, p.second, kMeshBlack);
}

INSTANTIATE_TEST_SUITE_P(Render, MeshClipping, ::testing::ValuesIn(kMeshClipCases),
                         [](const ::testing::TestParamInfo<MeshClipCase>& info) { return info.param.name; });

} // namespace
