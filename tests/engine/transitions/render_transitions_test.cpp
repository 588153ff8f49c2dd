// Every transition drawn: a red scene gives way to a blue one over one
// second, stepped in quarters; the frames read back at 25, 50 and 75 % show
// neither scene alone (the base kinds only wait and show one scene, then
// cut, by design), and the last frame is the coming scene alone.

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/transitions/Transition.h"
#include "support/gl_frame.h"

namespace render_transitions_test {

using engine::Scene;
using engine::TransitionScene;
using Orientation = engine::TransitionScene::Orientation;

// Draws each transition kind into a small offscreen frame and judges it by what share of the
// pixels has a scene's colour. transitionCases() pairs a name with a factory, and the single test
// runs every entry through the same steps: new director, red scene, switch to blue, timed frames
// read back by frameAfter(). shareUnlike() asks whether a scene fills the frame in its exact
// colour, shareLedBy() whether its hue is still visible after fading or darkening. The zero-length
// frames after the switch must come before the timed ones, or the quarters would not fall at 25,
// 50 and 75 %.
constexpr int kSide = 64;

// make takes the duration in seconds and the coming scene; the transition it returns goes straight
// to the director.
struct TransitionCase {
    const char* name;
    std::function<TransitionScene*(float, Scene*)> make;
    bool cutsByDesign; // shows one scene until the end
};

// Gives every create(t, s) the one signature the table needs. Kinds that take a third argument
// have their own lambda instead.
template <class T>
std::function<TransitionScene*(float, Scene*)> plainKind() {
    return [](float t, Scene* s) { return T::create(t, s); };
}

// The table is built on the first call and the same one is returned afterwards, so holding
// references into it is fine.
const std::vector<TransitionCase>& transitionCases() {
    static const std::vector<TransitionCase> cases = {
        {"Scene", plainKind<engine::TransitionScene>(), true},
        {"SceneOriented",
         [](float t, Scene* s) { return engine::TransitionSceneOriented::create(t, s, Orientation::LEFT_OVER); }, true},
        {"Progress", plainKind<engine::TransitionProgress>(), true},
        {"CrossFade", plainKind<engine::TransitionCrossFade>(), false},
        {"Fade", plainKind<engine::TransitionFade>(), false},
        {"FadeTR", plainKind<engine::TransitionFadeTR>(), false},
        {"FadeBL", plainKind<engine::TransitionFadeBL>(), false},
        {"FadeUp", plainKind<engine::TransitionFadeUp>(), false},
        {"FadeDown", plainKind<engine::TransitionFadeDown>(), false},
        {"FlipX", plainKind<engine::TransitionFlipX>(), false},
        {"FlipY", [](float t, Scene* s) { return engine::TransitionFlipY::create(t, s, Orientation::DOWN_OVER); },
         false},
        {"FlipAngular", plainKind<engine::TransitionFlipAngular>(), false},
        {"ZoomFlipX", plainKind<engine::TransitionZoomFlipX>(), false},
        {"ZoomFlipY", plainKind<engine::TransitionZoomFlipY>(), false},
        {"ZoomFlipAngular", plainKind<engine::TransitionZoomFlipAngular>(), false},
        {"JumpZoom", plainKind<engine::TransitionJumpZoom>(), false},
        {"RotoZoom", plainKind<engine::TransitionRotoZoom>(), false},
        {"ShrinkGrow", plainKind<engine::TransitionShrinkGrow>(), false},
        {"TurnOffTiles", plainKind<engine::TransitionTurnOffTiles>(), false},
        {"MoveInL", plainKind<engine::TransitionMoveInL>(), false},
        {"MoveInR", plainKind<engine::TransitionMoveInR>(), false},
        {"MoveInT", plainKind<engine::TransitionMoveInT>(), false},
        {"MoveInB", plainKind<engine::TransitionMoveInB>(), false},
        {"SlideInL", plainKind<engine::TransitionSlideInL>(), false},
        {"SlideInR", plainKind<engine::TransitionSlideInR>(), false},
        {"SlideInT", plainKind<engine::TransitionSlideInT>(), false},
        {"SlideInB", plainKind<engine::TransitionSlideInB>(), false},
        {"SplitCols", plainKind<engine::TransitionSplitCols>(), false},
        {"SplitRows", plainKind<engine::TransitionSplitRows>(), false},
        {"PageTurn", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, false); }, false},
        {"PageTurnBack", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, true); }, false},
        {"ProgressRadialCCW", plainKind<engine::TransitionProgressRadialCCW>(), false},
        {"ProgressRadialCW", plainKind<engine::TransitionProgressRadialCW>(), false},
        {"ProgressHorizontal", plainKind<engine::TransitionProgressHorizontal>(), false},
        {"ProgressVertical", plainKind<engine::TransitionProgressVertical>(), false},
        {"ProgressInOut", plainKind<engine::TransitionProgressInOut>(), false},
        {"ProgressOutIn", plainKind<engine::TransitionProgressOutIn>(), false},
    };
    return cases;
}

// Share of the pixels whose colour differs from the scene's one colour.
double shareUnlike(const std::vector<unsigned char>& rgba, int r, int g, int b) {
    int unlike = 0;
    // The bytes are widened to int before the subtraction, so differences can be negative. A
    // channel may be off by 6: against red 255, a value of 250 still matches and 248 does not.
    // Alpha is ignored.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        unlike += (std::abs(rgba[i] - r) > 6 || std::abs(rgba[i + 1] - g) > 6 || std::abs(rgba[i + 2] - b) > 6) ? 1 : 0;
    // An empty buffer counts as wholly unlike, so a frame that couldn't be read never passes as a
    // scene alone.
    return rgba.empty() ? 1.0 : unlike / double(rgba.size() / 4);
}

class TransitionPixels : public gltest::GLFrame {
protected:
    static Scene* filledScene(const engine::Color4B& color) {
        Scene* scene = Scene::create();
        scene->addChild(engine::LayerColor::create(color));
        return scene;
    }

    // Advances the director by exactly dt seconds, draws, and returns that frame as RGBA bytes. A
    // failed read is recorded as a test failure but doesn't stop the caller. Callers that only
    // need time to pass drop the result.
    std::vector<unsigned char> frameAfter(float dt) {
        engine::Director::getInstance()->mainLoop(dt);
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        return rgba;
    }
};

// Share of the pixels where one channel clearly leads (a scene's colour,
// however faded, blended or darkened).
double shareLedBy(const std::vector<unsigned char>& rgba, int channel) {
    int led = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Only red and blue are weighed against each other; green plays no part. A darkened red
        // (60, 0, 0) counts as led by red, while an even blend (128, 0, 128) or white counts for
        // neither scene.
        const int c = rgba[i + channel], other = channel == 0 ? rgba[i + 2] : rgba[i];
        led += (c > 40 && c > 2 * other) ? 1 : 0;
    }
    return rgba.empty() ? 0.0 : led / double(rgba.size() / 4);
}

// Red is the leaving scene, blue the coming one.
bool redAlone(const std::vector<unsigned char>& f) { return shareUnlike(f, 255, 0, 0) < 0.005; }
// Half a percent of the 64 x 64 frame lets up to 20 of 4096 pixels differ.
bool blueAlone(const std::vector<unsigned char>& f) { return shareUnlike(f, 0, 0, 255) < 0.005; }

TEST_F(TransitionPixels, EveryKindShowsBothScenesOnTheWayAndEndsWithTheComingOne) {
    for (const TransitionCase& c : transitionCases()) {
        SCOPED_TRACE(c.name);
        // Each kind gets a new director, so the scene stack and the scenes of the kind before
        // can't affect it.
        engine::Director::destroyInstance();
        drain();
        engine::Director* d = director(kSide, kSide);
        d->runWithScene(filledScene(engine::Color4B(255, 0, 0, 255)));
        // Establishes that red fills the frame to begin with; without that the later comparisons
        // would mean nothing.
        ASSERT_TRUE(redAlone(frameAfter(0)));

        Scene* coming = filledScene(engine::Color4B(0, 0, 255, 255));
        d->replaceScene(c.make(1.0f, coming));
        frameAfter(0); // enters the transition
        frameAfter(0); // its actions' first step, at time 0
        for (int quarter = 1; quarter <= 3; ++quarter) {
            const std::vector<unsigned char> f = frameAfter(0.25f);
            SCOPED_TRACE("at " + std::to_string(quarter * 25) + " %");
            // For these kinds either scene may be showing, but never a mixture, and the checks for
            // both scenes don't apply.
            if (c.cutsByDesign) {
                EXPECT_TRUE(redAlone(f) || blueAlone(f));
                continue;
            }
            EXPECT_FALSE(redAlone(f)) << "the leaving scene alone";
            EXPECT_FALSE(blueAlone(f)) << "the coming scene alone";
            // A quarter in, the leaving scene still shows; three quarters in, the coming one.
            if (quarter != 2) {
                // Channel 0 is red and 2 is blue, and 5 % means at least 205 pixels. The halfway
                // frame is exempt because some kinds show neither scene there, such as a fade at
                // its full colour.
                EXPECT_GT(shareLedBy(f, quarter == 1 ? 0 : 2), 0.05);
            }
        }
        // A quarter of the duration is left, so one or two frames should do. The limit of 8 keeps
        // a transition that never ends from hanging the test, and the assertion after the loop
        // then reports it.
        for (int frame = 0; frame < 8 && d->getRunningScene() != coming; ++frame)
            frameAfter(0.25f);
        ASSERT_EQ(d->getRunningScene(), coming);
        // One more frame without time passing, so that the picture judged is drawn by the coming
        // scene and not by the transition.
        EXPECT_TRUE(blueAlone(frameAfter(0)));
    }
}

} // namespace render_transitions_test
