// Cameras that move, seen in pixels: moving or turning the default camera
// moves the picture, and a second camera with its own flag draws only the
// nodes whose mask holds that flag, with its own view. Expected places come
// from the geometry: at the z = 0 plane both default projections map one
// unit to one pixel.

#include "engine/2d/Scene.h"
#include "engine/3d/Camera.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;
using gltest::Rgba;

const Rgba kCameraRed{255, 0, 0, 255}, kCameraGreen{0, 255, 0, 255}, kCameraBlack{0, 0, 0, 255};

// A square of one colour, size x size pixels, centred on the position.
engine::Sprite* cameraSquare(Rgba colour, float size, Vec2 position) {
    engine::Sprite* sprite =
        engine::Sprite::createWithTexture(gltest::GLFrame::texture(2, 2, [=](int, int) { return colour; }));
    sprite->setScale(size / 2.0f);
    sprite->setPosition(position);
    return sprite;
}

struct CameraMoveCase {
    const char* name;
    engine::Director::Projection projection;
};

class CameraMoves : public gltest::GLFrame, public ::testing::WithParamInterface<CameraMoveCase> {};

TEST_P(CameraMoves, MovingTheDefaultCameraShiftsTheSprite) {
    engine::Director* d = director(64, 64);
    d->setProjection(GetParam().projection);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(cameraSquare(kCameraRed, 8, Vec2(32, 32)));
    drawFrame(scene);
    expectPixel(32, 32, kCameraRed);

    // The camera steps 16 right and 8 up: the world slides 16 left and 8 down.
    Camera* camera = scene->getDefaultCamera();
    camera->setPosition3D(camera->getPosition3D() + Vec3(16, 8, 0));
    drawFrame(nullptr);
    expectPixel(32, 32, kCameraBlack);
    expectPixel(16, 24, kCameraRed);

    // A sprite outside the window before the move comes into view.
    scene->addChild(cameraSquare(kCameraGreen, 8, Vec2(70, 40)));
    drawFrame(nullptr);
    expectPixel(54, 32, kCameraGreen);
}

INSTANTIATE_TEST_SUITE_P(Render, CameraMoves,
                         ::testing::Values(CameraMoveCase{"Orthographic", engine::Director::Projection::_2D},
                                           CameraMoveCase{"Perspective", engine::Director::Projection::_3D}),
                         [](const ::testing::TestParamInfo<CameraMoveCase>& info) { return info.param.name; });

using CameraPixels = gltest::GLFrame;

TEST_F(CameraPixels, LookingAtAPointBringsItToTheMiddle) {
    engine::Director* d = director(64, 64);
    d->setProjection(engine::Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(cameraSquare(kCameraRed, 6, Vec2(50, 40)));
    drawFrame(scene);
    expectPixel(32, 32, kCameraBlack);
    expectPixel(50, 40, kCameraRed);

    scene->getDefaultCamera()->lookAt(Vec3(50, 40, 0));
    drawFrame(nullptr);
    expectPixel(32, 32, kCameraRed);
    expectPixel(50, 40, kCameraBlack);
}

TEST_F(CameraPixels, ASecondCameraDrawsOnlyTheNodesOfItsFlagWithItsOwnView) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(cameraSquare(kCameraRed, 8, Vec2(16, 16)));
    engine::Sprite* flagged = cameraSquare(kCameraGreen, 8, Vec2(16, 48));
    flagged->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(flagged);
    // Its view stands 24 to the left: what it draws shows 24 further right.
    Camera* user = Camera::createOrthographic(64, 64, -100, 100);
    user->setCameraFlag(engine::CameraFlag::USER1);
    user->setDepth(1);
    user->setPosition3D(Vec3(-24, 0, 0));
    scene->addChild(user);
    drawFrame(scene);

    expectPixel(16, 16, kCameraRed);   // the default camera, where it stands
    expectPixel(40, 16, kCameraBlack); // the user camera does not draw it
    expectPixel(40, 48, kCameraGreen); // the user camera, shifted
    expectPixel(16, 48, kCameraBlack); // the default camera does not draw it
}

} // namespace
