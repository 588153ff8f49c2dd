// Cameras and lights: projection and view matrices against hand-computed
// values, projection to the window, depth in view, frustum tests, the
// default camera following the director, a scene drawn once per camera in
// depth order, and the lights' state.

#include <cmath>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/3d/AABB.h"
#include "engine/3d/Camera.h"
#include "engine/3d/Light.h"
#include "engine/platform/GLViewImpl.h"
#include "tests/engine/engine_test_support.h"
#include "support/gl_frame.h"

namespace {

using engine::Camera;
using engine::Mat4;
using engine::Vec3;

// Checks cameras and lights mostly as plain state: the tests build one, move or turn it, and
// compare what its getters return with numbers worked out beforehand. Matrices go through
// expectMatrixNear, whose expected array is column-major, so elements 12 to 14 hold the
// translation. Tests that depend on the window size call useWindow first and must then check
// IsSkipped themselves. The draw-order test instead runs whole director frames, in which
// CameraProbe nodes append the visiting camera to a vector owned by the test.
void expectMatrixNear(const Mat4& actual, const float (&expected)[16], float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

class Cameras : public enginetest::EngineTest {
protected:
    // The test program's one GL context, sized for the test.
    void useWindow(float width, float height) {
        engine::GLViewImpl* view = gltest::sharedView();
        // GTEST_SKIP returns from this helper only, not from the test that called it, so each
        // caller has to look at IsSkipped() and return before it uses the view.
        if (!view)
            GTEST_SKIP() << "no offscreen GL on this machine";
        view->setFrameSize(width, height);
        // Design size equals frame size, so one design unit is one pixel and no scale enters the
        // expected numbers.
        view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
    }
};

TEST_F(Cameras, ProjectionsMatchTheTextbookMatrices) {
    // fov 60: f = 1 / tan 30° = 1.7320508; aspect 2, near 1, far 100.
    Camera* perspective = Camera::createPerspective(60.0f, 2.0f, 1.0f, 100.0f);
    EXPECT_EQ(perspective->getType(), Camera::Type::PERSPECTIVE);
    // Column by column: f / aspect = 1.7320508 / 2 = 0.8660254, then f, then (far + near) / (near
    // - far) = -101 / 99 with the -1 that puts -z into w, and last 2 * far * near / (near - far) =
    // -200 / 99.
    const float p[16] = {0.8660254f, 0, 0, 0, 0, 1.7320508f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0};
    expectMatrixNear(perspective->getProjectionMatrix(), p);

    // 200 x 100 from the origin, depth -10..10.
    Camera* orthographic = Camera::createOrthographic(200.0f, 100.0f, -10.0f, 10.0f);
    EXPECT_EQ(orthographic->getType(), Camera::Type::ORTHOGRAPHIC);
    // The scales are 2 / 200, 2 / 100 and -2 / 20. The -1, -1 translation puts the origin at the
    // lower left corner: x = 0 maps to -1 and x = 200 to 1. The depth range is symmetric, so z
    // gets no offset.
    const float o[16] = {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -0.1f, 0, -1, -1, 0, 1};
    expectMatrixNear(orthographic->getProjectionMatrix(), o);
}

TEST_F(Cameras, TheViewIsTheInverseOfWhereTheCameraStands) {
    Camera* camera = Camera::createPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    camera->setPosition3D(Vec3(0, 0, 10));
    const float shifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    expectMatrixNear(camera->getViewMatrix(), shifted);

    // From (10, 0, 0) looking at the origin: x' = -z, y' = y, z' = x - 10.
    camera->setPosition3D(Vec3(10, 0, 0));
    camera->lookAt(Vec3(0, 0, 0));
    Vec3 origin;
    camera->getViewMatrix().transformPoint(Vec3(0, 0, 0), &origin);
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.z, -10.0f, 1e-5f);
    Vec3 point;
    // By the mapping above, (10, 5, -3) gives x' = 3, y' = 5 and z' = 10 - 10 = 0, which checks
    // the sideways axis that the origin alone cannot show.
    camera->getViewMatrix().transformPoint(Vec3(10, 5, -3), &point);
    EXPECT_NEAR(point.x, 3.0f, 1e-5f);
    EXPECT_NEAR(point.y, 5.0f, 1e-5f);
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    // The turn follows the camera when it moves on.
    camera->setPosition3D(Vec3(20, 0, 0));
    camera->getViewMatrix().transformPoint(Vec3(0, 0, 0), &origin);
    EXPECT_NEAR(origin.z, -20.0f, 1e-5f);
    // A node rotation replaces the look.
    camera->setRotation3D(Vec3(0, 0, 0));
    // Unturned again, the view only subtracts the position (20, 0, 0), so the origin moves from
    // the z axis of the view to x = -20.
    camera->getViewMatrix().transformPoint(Vec3(0, 0, 0), &origin);
    EXPECT_NEAR(origin.x, -20.0f, 1e-5f);

    // Depth in view: a transform 5 in front of a camera at z = 10 looking down -z is 15 deep.
    Camera* plain = Camera::createPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    plain->setPosition3D(Vec3(0, 0, 10));
    Mat4 transform;
    Mat4::createTranslation(0, 0, -5, &transform);
    // View space looks down -z, so the transform lies at z = -5 - 10 = -15 there; the depth is
    // that value with its sign turned.
    EXPECT_NEAR(plain->getDepthInView(transform), 15.0f, 1e-5f);
}

TEST_F(Cameras, ProjectingAndFrustumTests) {
    useWindow(200, 100);
    if (IsSkipped())
        return;
    Camera* camera = Camera::createOrthographic(200.0f, 100.0f, -10.0f, 10.0f);
    // (50, 25) is a quarter across and a quarter up: UI y counts down.
    const engine::Vec2 screen = camera->project(Vec3(50, 25, 0));
    // In clip space the point is (50 / 100 - 1, 25 / 50 - 1) = (-0.5, -0.5), which is 50 pixels
    // from the left and 25 from the bottom, hence 100 - 25 = 75 from the top.
    EXPECT_NEAR(screen.x, 50.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 75.0f, 1e-3f);

    const engine::AABB inside(Vec3(10, 10, -1), Vec3(20, 20, 1));
    // Only a corner of this box reaches into the volume, x 0..200 and y 0..100; partial overlap
    // counts as visible.
    const engine::AABB across(Vec3(-50, -50, -1), Vec3(10, 10, 1));
    const engine::AABB beyond(Vec3(300, 10, -1), Vec3(310, 20, 1));
    // With near -10 and far 10 the volume spans z from 10 down to -10, so z 20..30 falls outside
    // the near plane although x and y fit.
    const engine::AABB behind(Vec3(10, 10, 20), Vec3(20, 20, 30));
    EXPECT_TRUE(camera->isVisibleInFrustum(&inside));
    EXPECT_TRUE(camera->isVisibleInFrustum(&across));
    EXPECT_FALSE(camera->isVisibleInFrustum(&beyond));
    EXPECT_FALSE(camera->isVisibleInFrustum(&behind));
    EXPECT_FALSE(camera->isVisibleInFrustum(nullptr));
}

TEST_F(Cameras, TheDefaultCameraGivesTheDirectorsProjection) {
    useWindow(240, 160);
    if (IsSkipped())
        return;
    auto* director = engine::Director::getInstance();
    // Each round sets the projection before it creates the scene, so the new default camera is
    // compared with the projection just set.
    for (auto projection : {engine::Director::Projection::_2D, engine::Director::Projection::_3D}) {
        director->setProjection(projection);
        engine::Scene* scene = engine::Scene::create();
        Camera* camera = scene->getDefaultCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->followsDirector());
        // The director's projection matrix already includes where the eye stands, so its
        // counterpart is the camera's view-projection, not its projection alone.
        const Mat4& expected = director->getMatrix(engine::Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        float values[16];
        for (int i = 0; i < 16; ++i)
            values[i] = expected.m[i];
        expectMatrixNear(camera->getViewProjectionMatrix(), values, 1e-4f);
    }
    EXPECT_EQ(Camera::getDefaultCamera(), nullptr); // nothing running
}

// Writes which camera drew it each time it is drawn.
class CameraProbe : public engine::Node {
public:
    // The node is autoreleased, so the caller owns nothing unless it retains it or adds it to a
    // parent. The vector is borrowed and must outlive every draw.
    static CameraProbe* create(std::vector<Camera*>* seen) {
        auto* node = new CameraProbe();
        node->_seen = seen;
        node->init();
        node->autorelease();
        return node;
    }
    // The visiting camera is set only while a camera's pass is under way, so it has to be read
    // here, during the draw, and not after the frame.
    void draw(engine::Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        Node::draw(renderer, transform, flags);
        _seen->push_back(Camera::getVisitingCamera());
    }

private:
    std::vector<Camera*>* _seen = nullptr;
};

TEST_F(Cameras, ASceneDrawsOncePerCameraInDepthOrder) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    std::vector<Camera*> seenByBoth, seenByDefault;
    CameraProbe* both = CameraProbe::create(&seenByBoth);
    // The mask holds both flags, so both cameras draw this node; the other probe keeps its initial
    // mask, which only the default camera matches.
    both->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::DEFAULT) |
                        static_cast<unsigned short>(engine::CameraFlag::USER1));
    CameraProbe* onlyDefault = CameraProbe::create(&seenByDefault);
    scene->addChild(both);
    scene->addChild(onlyDefault);
    Camera* user = Camera::createOrthographic(100, 100, -10, 10);
    user->setCameraFlag(engine::CameraFlag::USER1);
    user->setDepth(1);
    scene->addChild(user);
    director->runWithScene(scene);
    // One frame is enough to make the scene the running one and draw it, adding one entry per
    // matching camera to each vector.
    director->mainLoop(0.0f);

    Camera* defaultCamera = scene->getDefaultCamera();
    // The static getter answers with the running scene's camera, so it is no longer null as it was
    // with nothing running.
    EXPECT_EQ(Camera::getDefaultCamera(), defaultCamera);
    EXPECT_EQ(seenByBoth, std::vector<Camera*>({defaultCamera, user}));
    EXPECT_EQ(seenByDefault, std::vector<Camera*>({defaultCamera}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    // A lower depth draws first; a camera taken out of the scene draws no more.
    seenByBoth.clear();
    user->setDepth(-5);
    director->mainLoop(0.0f);
    EXPECT_EQ(seenByBoth, std::vector<Camera*>({user, defaultCamera}));
    seenByBoth.clear();
    // Only defaultCamera is compared from here on, since leaving the scene may free the user
    // camera.
    user->removeFromParent();
    director->mainLoop(0.0f);
    EXPECT_EQ(seenByBoth, std::vector<Camera*>({defaultCamera}));
}

TEST_F(Cameras, LightsKeepTheirState) {
    engine::SpotLight* spot =
        engine::SpotLight::create(Vec3(0, 0, -1), Vec3(1, 2, 3), engine::Color3B(255, 0, 0), 0.5f, 1.0f, 40.0f);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->getLightType(), engine::LightType::SPOT);
    EXPECT_EQ(spot->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_EQ(spot->getColor(), engine::Color3B(255, 0, 0));
    // The angles are in radians and measured from the axis: the cosine is taken of the value as
    // given, with no halving.
    EXPECT_FLOAT_EQ(spot->getCosInnerAngle(), std::cos(0.5f));
    EXPECT_FLOAT_EQ(spot->getCosOuterAngle(), std::cos(1.0f));
    spot->setOuterAngle(0.0f);
    // The setter must refresh the stored cosine as well. It does not hold the outer angle above
    // the inner one, which is still 0.5 here.
    EXPECT_FLOAT_EQ(spot->getCosOuterAngle(), 1.0f);
    EXPECT_FLOAT_EQ(spot->getRange(), 40.0f);

    // A parent turned a quarter clockwise turns the direction with it.
    engine::Node* parent = engine::Node::create();
    parent->setRotation(90.0f);
    engine::DirectionLight* sun = engine::DirectionLight::create(Vec3(2, 0, 0), engine::Color3B(1, 2, 3));
    parent->addChild(sun);
    // The local direction comes back as given, length 2 included; only the world direction is
    // normalised. A clockwise quarter turn takes (2, 0, 0) to (0, -2, 0), which becomes (0, -1,
    // 0).
    EXPECT_EQ(sun->getDirection(), Vec3(2, 0, 0));
    const Vec3 world = sun->getDirectionInWorld();
    EXPECT_NEAR(world.x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.y, -1.0f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);

    engine::PointLight* lamp = engine::PointLight::create(Vec3(0, 1, 0), engine::Color3B(9, 9, 9), 12.0f);
    EXPECT_EQ(lamp->getLightType(), engine::LightType::POINT);
    EXPECT_FLOAT_EQ(lamp->getIntensity(), 1.0f);
    lamp->setEnabled(false);
    EXPECT_FALSE(lamp->isEnabled());
    lamp->setLightFlag(engine::LightFlag::LIGHT3);
    EXPECT_EQ(lamp->getLightFlag(), engine::LightFlag::LIGHT3);
    EXPECT_EQ(engine::AmbientLight::create(engine::Color3B(7, 8, 9))->getLightType(), engine::LightType::AMBIENT);
}

} // namespace
