// A grid effect that moves nothing leaves the picture where the camera
// shows it: a node is captured through the camera that draws it, so under a
// moved default camera, or a camera of the game's own, the frame with a flat
// effect running is the frame without it, pixel for pixel (read back).

#include <functional>
#include <string>
#include <vector>

#include "engine/3d/Camera.h"
#include "engine/grids/ActionGrid.h"
#include "engine/grids/NodeGrid.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace render_grid_cameras_test {

using engine::Size;
using engine::Vec2;
using engine::Vec3;
using gltest::Rgba;

// Also the width differingPixels uses to turn a pixel index into x and y.
constexpr int kFrameSide = 64;
const Size kCameraGrid(8, 8);

struct CameraCase {
    const char* name;
    engine::Director::Projection projection;
    // Moves the default camera, or adds a camera of the scene's own and
    // shows the node only to it.
    std::function<void(engine::Scene*, engine::Node*)> place;
};

std::vector<CameraCase> cameraCases() {
    return {
        {"Default2DMovedRight", engine::Director::Projection::_2D,
         [](engine::Scene* scene, engine::Node*) {
             engine::Camera* camera = scene->getDefaultCamera();
             // The picture spans x 14 to 38. Seen from 12 further right it lands on 2 to 26, still
             // wholly inside the frame.
             camera->setPosition3D(camera->getPosition3D() + Vec3(12, 0, 0));
         }},
        {"Default3DMovedRightAndDown", engine::Director::Projection::_3D,
         [](engine::Scene* scene, engine::Node*) {
             engine::Camera* camera = scene->getDefaultCamera();
             camera->setPosition3D(camera->getPosition3D() + Vec3(12, -5, 0));
         }},
        {"Default3DMovedCloser", engine::Director::Projection::_3D,
         [](engine::Scene* scene, engine::Node*) {
             engine::Camera* camera = scene->getDefaultCamera();
             // Moving closer enlarges the picture, so a capture through an unmoved camera would
             // show it at the wrong size, not just in the wrong place.
             camera->setPosition3D(camera->getPosition3D() + Vec3(0, 0, -15));
         }},
        {"MadeOrthographic", engine::Director::Projection::_2D,
         [](engine::Scene* scene, engine::Node* node) {
             engine::Camera* camera = engine::Camera::createOrthographic(kFrameSide, kFrameSide, 1, 1000);
             camera->setCameraFlag(engine::CameraFlag::USER1);
             camera->setDepth(1);
             // This position is the lower left corner of the view, so the picture appears at x 24
             // to 48 and y 16 to 32. Its distance of 500 lies between the near and far planes, 1
             // and 1000.
             camera->setPosition3D(Vec3(-10, 6, 500));
             scene->addChild(camera);
             node->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1), true);
         }},
        {"MadePerspective", engine::Director::Projection::_2D,
         [](engine::Scene* scene, engine::Node* node) {
             engine::Camera* camera = engine::Camera::createPerspective(60, 1, 10, 1000);
             camera->setCameraFlag(engine::CameraFlag::USER1);
             camera->setDepth(1);
             // From 70 away a 60 degree view is about 81 units high, or 0.79 pixels a unit. The
             // picture then covers about 19 x 12.7 = 240 pixels, just above the 200 the test asks
             // for.
             camera->setPosition3D(Vec3(40, 28, 70));
             scene->addChild(camera);
             node->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1), true);
         }},
    };
}

struct FlatEffect {
    const char* name;
    // A function and not a finished action, because each round needs a new one under its own
    // director.
    std::function<engine::ActionInterval*()> make; // one second long, moving nothing
};

// Amplitude or range is 0 while waves, radius and grid size are real, so the effects go through
// their usual work and put every vertex back where it was.
std::vector<FlatEffect> flatEffects() {
    // Captured by value below, since the lambdas outlive this function.
    const Vec2 middle(32, 32);
    return {
        {"Waves3D", [] { return engine::Waves3D::create(1, kCameraGrid, 2, 0); }},
        {"Ripple3D", [=] { return engine::Ripple3D::create(1, kCameraGrid, middle, 24, 2, 0); }},
        {"Liquid", [] { return engine::Liquid::create(1, kCameraGrid, 2, 0); }},
        {"Waves", [] { return engine::Waves::create(1, kCameraGrid, 2, 0, true, true); }},
        {"Twirl", [=] { return engine::Twirl::create(1, kCameraGrid, middle, 1, 0); }},
        {"Shaky3D", [] { return engine::Shaky3D::create(1, kCameraGrid, 0, false); }},
        {"WavesTiles3D", [] { return engine::WavesTiles3D::create(1, kCameraGrid, 2, 0); }},
        {"JumpTiles3D", [] { return engine::JumpTiles3D::create(1, kCameraGrid, 2, 0); }},
        {"ShakyTiles3D", [] { return engine::ShakyTiles3D::create(1, kCameraGrid, 0, false); }},
    };
}

class GridUnderCameras : public gltest::GLFrame, public ::testing::WithParamInterface<CameraCase> {
protected:
    // A 24 x 16 picture of four colours, one per quarter, in a grid node.
    void setUpScene(const CameraCase& c) {
        // A new director for each effect, so that no moved camera or active grid is carried over
        // from the round before.
        engine::Director::destroyInstance();
        drain();
        director(kFrameSide, kFrameSide)->setProjection(c.projection);
        scene = engine::Scene::create();
        node = engine::NodeGrid::create();
        // Four different colours, so a picture that is mirrored or turned can't pass for the right
        // one. Here y counts from the top: red and green are the upper half.
        engine::Sprite* picture = engine::Sprite::createWithTexture(texture(24, 16, [](int x, int y) {
            if (y < 8)
                return x < 12 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
            return x < 12 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 0, 255};
        }));
        picture->setPosition(26, 30);
        node->addChild(picture);
        scene->addChild(node);
        // Comes after the picture and the node are attached, so that a camera mask set on the node
        // can reach the picture too.
        c.place(scene, node);
        engine::Director::getInstance()->runWithScene(scene);
    }

    // Draws one frame dt seconds later and reads it back; 0 draws without moving time on. The
    // check is an EXPECT because ASSERT can't be used in a function that returns a value.
    std::vector<unsigned char> frameAfter(float dt) {
        engine::Director::getInstance()->mainLoop(dt);
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        return rgba;
    }

    // Counts pixels with a channel above 16. An empty buffer gives 0, so a failed read also fails
    // the caller's minimum.
    static int litPixels(const std::vector<unsigned char>& rgba) {
        int lit = 0;
        for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4)
            lit += (rgba[i] > 16 || rgba[i + 1] > 16 || rgba[i + 2] > 16) ? 1 : 0;
        return lit;
    }

    // Pixels whose colour differs by more than the tolerance in any channel.
    static int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                               std::string* first) {
        // The loop ends with the shorter buffer, so an empty one gives 0; it is frameAfter that
        // reports a failed read. Alpha is not compared, and a channel may be off by 2 but not by
        // 3.
        int differing = 0;
        for (std::size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) {
            bool differs = false;
            for (std::size_t k = 0; k < 3; ++k)
                differs = differs || std::abs(int(a[i + k]) - int(b[i + k])) > 2;
            // The count goes up only when the pixel differs, and its old value is 0 just once, so
            // first keeps the earliest such pixel.
            if (differs && differing++ == 0) {
                // For example i = 2120 is pixel 530, which is (18, 8), as 8 * 64 = 512.
                const std::size_t pixel = i / 4;
                *first = "(" + std::to_string(pixel % kFrameSide) + ", " + std::to_string(pixel / kFrameSide) + ")";
            }
        }
        return differing;
    }

    engine::Scene* scene = nullptr;
    engine::NodeGrid* node = nullptr;
};

TEST_P(GridUnderCameras, AFlatEffectLeavesEveryPixelWhereItWas) {
    for (const FlatEffect& effect : flatEffects()) {
        SCOPED_TRACE(effect.name);
        setUpScene(GetParam());
        const std::vector<unsigned char> plain = frameAfter(0);
        // The picture is in view, and not where it would be without the camera.
        ASSERT_GT(litPixels(plain), 200);
        node->runAction(effect.make());
        // An action's first step counts as its time 0. This frame uses it up, so the next one
        // shows the effect a quarter of the way through.
        frameAfter(0);
        const std::vector<unsigned char> running = frameAfter(0.25f);
        // Without an active grid both frames would be drawn plainly and agree, and the comparison
        // would prove nothing.
        ASSERT_NE(node->getGrid(), nullptr);
        ASSERT_TRUE(node->getGrid()->isActive());
        std::string first;
        EXPECT_EQ(differingPixels(plain, running, &first), 0) << "first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Render, GridUnderCameras, ::testing::ValuesIn(cameraCases()),
                         [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

} // namespace render_grid_cameras_test
