// A char-map label showing a score: each character takes its item from a
// grid texture the test paints, one colour per digit, and the items follow
// each other from the label's origin.
#include "engine/label/Label.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

// Digits 0..9 in one row of 4 x 6 items.
Rgba digitColour(int digit) { return Rgba{digit * 25, 255 - digit * 25, (digit % 2) * 255, 255}; }

engine::LabelAtlas* scoreLabel(const std::string& text) {
    engine::Texture2D* digits = gltest::GLFrame::texture(40, 6, [](int x, int) { return digitColour(x / 4); });
    auto* label = new engine::LabelAtlas();
    EXPECT_TRUE(label->initWithString(text, digits, 4, 6, '0'));
    label->autorelease();
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setScale(4.0f); // items of 16 x 24 pixels
    label->setPosition(4, 8);
    return label;
}

using LabelAtlasPixels = gltest::GLFrame;

TEST_F(LabelAtlasPixels, ScoreShowsOneItemPerDigitAndFollowsItsString) {
    director(96, 48);
    engine::Scene* scene = engine::Scene::create();
    engine::LabelAtlas* score = scoreLabel("3071");
    scene->addChild(score);
    drawFrame(scene);
    const int digits[] = {3, 0, 7, 1};
    for (int i = 0; i < 4; ++i) {
        expectPixel(12 + 16 * i, 20, digitColour(digits[i]));
        expectPixel(6 + 16 * i, 10, digitColour(digits[i]));
        expectPixel(17 + 16 * i, 30, digitColour(digits[i]));
    }
    expectPixel(76, 20, Rgba{0, 0, 0, 255}); // past the last digit
    expectPixel(12, 36, Rgba{0, 0, 0, 255}); // above the items
    expectPixel(2, 20, Rgba{0, 0, 0, 255});  // before the first

    score->setString("42");
    score->setOpacity(128);
    drawFrame(nullptr);
    expectPixel(12, 20, Rgba{4 * 25 / 2, (255 - 4 * 25) / 2, 0, 255});
    expectPixel(28, 20, Rgba{2 * 25 / 2, (255 - 2 * 25) / 2, 0, 255});
    expectPixel(44, 20, Rgba{0, 0, 0, 255});

    // Only the first quads to draw show; a new string shows whole again.
    score->setOpacity(255);
    score->setString("3071");
    score->setQuadsToDraw(2);
    drawFrame(nullptr);
    expectPixel(28, 20, digitColour(0));
    expectPixel(44, 20, Rgba{0, 0, 0, 255});
    score->setString("3071");
    drawFrame(nullptr);
    expectPixel(60, 20, digitColour(1));
}

} // namespace
