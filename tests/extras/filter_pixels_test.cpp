// Filters drawn for real: a small texture (nearest sampling) goes through a
// filtered sprite into a render texture cleared to transparent, and the read
// back texels are compared with the filter's formula computed here.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/drawing/RenderTexture.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "extras/filters/BlurFilters.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/EffectFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "support/gl_frame.h"

namespace {

using namespace engine::extension;
using gltest::Rgba;

// Channels as fractions, 1 standing for 255. Formulas may leave the range 0 to 1; the clamp comes
// later, in level().
struct Colour {
    float r, g, b, a;
};

Colour of(const Rgba& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Clamps first and rounds second, as an 8-bit target does: 1.03 becomes 255, -0.25 becomes 0, and
// 0.25 gives 63.75, so 64.
int level(float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

Rgba levels(const Colour& c) { return Rgba{level(c.r), level(c.g), level(c.b), level(c.a)}; }

// Compares each channel on its own. The default slack of two levels absorbs the difference between
// the shader's arithmetic and the float formulas here.
bool within(const Rgba& got, const Rgba& want, int tolerance = 2) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

class FilterPixels : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        if (IsSkipped())
            return;
        director(64, 64);
        scene = engine::Scene::create();
    }

    // Draws sprite (anchored at its bottom left) into a w x h target cleared
    // to transparent; returns the target's texels, top row first.
    std::vector<Rgba> drawInto(engine::Sprite* sprite, int w, int h) {
        // The target has the size the caller asks for, and the sprite is not scaled to fit it; a
        // caller wanting one texel per pixel passes the texture's own size.
        engine::RenderTexture* target = engine::RenderTexture::create(w, h);
        // The frame empties the autorelease pool: both must outlive it here.
        target->retain();
        sprite->retain();
        // With anchor and position both zero, the sprite's bottom left corner meets the target's,
        // so texels and pixels line up.
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        sprite->setPosition(engine::Vec2::ZERO);
        // The sprite is visited between begin and end so that it goes into the target and not the
        // window. The frame is then drawn before the texels are read back.
        target->beginWithClear(0, 0, 0, 0);
        sprite->visit();
        target->end();
        drawFrame(scene);
        std::vector<Rgba> texels;
        engine::Image* image = target->newImage(true);
        // Released before the null check, so the retains above are balanced on both ways out.
        sprite->release();
        target->release();
        // A failed read-back gives an empty vector, which the callers catch by asserting the size
        // before they index it.
        if (!image)
            return texels;
        // Four bytes per texel, with the rows packed one after another: texel i starts at byte i *
        // 4.
        const unsigned char* p = image->getData().data();
        for (int i = 0; i < w * h; ++i)
            texels.push_back(Rgba{p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3]});
        image->release();
        return texels;
    }

    // Source and target are the same size, so with nearest sampling each result pixel belongs to
    // exactly one source texel.
    std::vector<Rgba> through(Filter* filter, engine::Texture2D* source) {
        FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::createWithTexture(source);
        sprite->setFilter(filter);
        return drawInto(sprite, static_cast<int>(source->getPixelsWide()), static_cast<int>(source->getPixelsHigh()));
    }

    engine::Scene* scene = nullptr;
};

// ---- colour filters: two texels, the formula per texel ----------------------

const Rgba kOpaque{200, 100, 50, 255};
// Transparent black shows what a formula does with zero input and with alpha: brightness lifts its
// colour to 64 and leaves alpha at 0, while sepia makes it opaque.
const Rgba kClear{0, 0, 0, 0};

// make builds the filter and formula states what it should do to one texel. Both must use the same
// parameter, since nothing else ties them together.
struct ColourCase {
    const char* name;
    std::function<Filter*()> make;
    std::function<Colour(Colour)> formula;
};

// Splits the colour into brightness y and the colour plane (i, q), turns that plane by the angle
// and converts back. y is untouched, so the turn changes hue and not brightness. For black,
// atan2(0, 0) is 0 and chroma is 0, so the result stays black.
Colour hueRotated(Colour t, float radians) {
    const float y = 0.299f * t.r + 0.587f * t.g + 0.114f * t.b;
    float i = 0.595716f * t.r - 0.274453f * t.g - 0.321263f * t.b;
    float q = 0.211456f * t.r - 0.522591f * t.g + 0.31135f * t.b;
    const float hue = std::atan2(q, i) - radians, chroma = std::sqrt(i * i + q * q);
    i = chroma * std::cos(hue);
    q = chroma * std::sin(hue);
    return {y + 0.9563f * i + 0.6210f * q, y - 0.2721f * i - 0.6474f * q, y - 1.1070f * i + 1.7046f * q, t.a};
}

// Moves each channel three quarters of the way to a tinted grey, so a quarter of the original
// colour remains. Alpha is a constant 1, whatever the input had.
Colour sepia(Colour t) {
    const float grey = 0.299f * t.r + 0.587f * t.g + 0.144f * t.b;
    return {t.r + 0.75f * (grey * 1.2f - t.r), t.g + 0.75f * (grey - t.g), t.b + 0.75f * (grey * 0.8f - t.b), 1.0f};
}

const ColourCase kColourCases[] = {
    {"Brightness", [] { return BrightnessFilter::create(0.25f); },
     [](Colour t) {
         // For the opaque texel: 200 + 63.75 is cut to 255, 100 becomes 164 and 50 becomes 114.
         return Colour{t.r + 0.25f, t.g + 0.25f, t.b + 0.25f, t.a};
     }},
    {"Contrast", [] { return ContrastFilter::create(2.0f); },
     [](Colour t) {
         // Spreads values around the middle, 127.5 levels. 200 would reach 272.5 and 50 would fall
         // to -27.5, so one texel exercises both ends of the clamp.
         return Colour{(t.r - 0.5f) * 2 + 0.5f, (t.g - 0.5f) * 2 + 0.5f, (t.b - 0.5f) * 2 + 0.5f, t.a};
     }},
    {"Exposure", [] { return ExposureFilter::create(-1.0f); },
     [](Colour t) {
         // The exposure is a power of two: -1 means a factor of 1/2.
         return Colour{t.r / 2, t.g / 2, t.b / 2, t.a};
     }},
    {"Gamma", [] { return GammaFilter::create(2.0f); },
     [](Colour t) {
         // The channel is raised to the given value, so 100 levels (0.392) drop to about 39.
         return Colour{t.r * t.r, t.g * t.g, t.b * t.b, t.a};
     }},
    {"SaturationToGrey", [] { return SaturationFilter::create(0.0f); },
     [](Colour t) {
         // At saturation 0 nothing of the original colour is left, so all three channels equal the
         // luminance.
         const float l = 0.2125f * t.r + 0.7154f * t.g + 0.0721f * t.b;
         return Colour{l, l, l, t.a};
     }},
    {"HueQuarterTurn", [] { return HueFilter::create(90.0f); },
     [](Colour t) { return hueRotated(t, 3.14159265f / 2); }},
    {"RGBFactorTwoIsNotClamped", [] { return RGBFilter::create(2.0f, 1.0f, 0.5f); },
     [](Colour t) {
         // Red would be 400 levels and is cut to 255 by the target, not by the filter; the
         // multi-pass test covers a factor below one.
         return Colour{t.r * 2, t.g, t.b * 0.5f, t.a};
     }},
    {"GrayIgnoresAlphaByDefault", [] { return GrayFilter::create(); },
     [](Colour t) {
         const float grey = 0.299f * t.r + 0.587f * t.g + 0.114f * t.b;
         return Colour{grey, grey, grey, t.a};
     }},
    {"SepiaMakesTransparentTexelsOpaque", [] { return SepiaFilter::create(1.0f); }, sepia},
    {"Haze", [] { return HazeFilter::create(0.2f, 0.0f); },
     [](Colour t) {
         // Alpha goes through the same step as the colours. 200 levels give (200 - 51) / 0.8 =
         // 186, full alpha stays full, and the transparent texel falls below zero and is clamped
         // to 0.
         return Colour{(t.r - 0.2f) / 0.8f, (t.g - 0.2f) / 0.8f, (t.b - 0.2f) / 0.8f, (t.a - 0.2f) / 0.8f};
     }},
    {"HazeZeroLeavesTheTexture", [] { return HazeFilter::create(0.0f, 0.0f); }, [](Colour t) { return t; }},
};

class ColourFilterPixels : public FilterPixels, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourFilterPixels, MatchTheFormulaWithinTwoLevels) {
    // Two texels in one draw: the opaque one on the left, the transparent one on the right, in the
    // order of inputs below.
    engine::Texture2D* source = texture(2, 1, [](int x, int) { return x == 0 ? kOpaque : kClear; });
    const std::vector<Rgba> got = through(GetParam().make(), source);
    ASSERT_EQ(got.size(), 2u);
    const Rgba inputs[2] = {kOpaque, kClear};
    for (int i = 0; i < 2; ++i) {
        const Rgba want = levels(GetParam().formula(of(inputs[i])));
        EXPECT_TRUE(within(got[i], want)) << "texel " << i << " is " << got[i] << ", expected " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, ColourFilterPixels, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- blurs: one bright texel in the middle of a dark row ---------------------

constexpr int kRow = 29, kMiddle = 14;

// The weights list one side, centre first; the other side mirrors it. The row has 14 dark texels
// on each side of the bright one, more than the widest case reaches.
struct BlurCase {
    const char* name;
    std::function<Filter*()> make;
    std::vector<float> weights; // by distance from the bright texel
};

// Radii chosen so that every tap lands on a texel centre.
const BlurCase kBlurCases[] = {
    {"HorizontalSevenTapsEachSide",
     [] { return HBlurFilter::create(7.0f / kRow); },
     {0.159576912161f, 0.147308056121f, 0.115876621105f, 0.0776744219933f, 0.0443683338718f, 0.0215963866053f,
      0.00895781211794f, 0.0044299121055113265f}},
    {"HorizontalRadiusZeroKeepsTheTexture", [] { return HBlurFilter::create(0.0f); }, {1.0f}},
    {"GaussianStepsRadiusOver1024AndSumsTo098",
     [] { return GaussianHBlurFilter::create(1024.0f / kRow); },
     {0.16f, 0.15f, 0.12f, 0.09f, 0.05f}},
    {"GaussianRadiusZeroDrawsAt098", [] { return GaussianHBlurFilter::create(0.0f); }, {0.98f}},
};

class BlurPixels : public FilterPixels, public ::testing::WithParamInterface<BlurCase> {};

// Since the single bright texel is full white, the output at distance d is simply the weight for
// d: 0.1596 at the centre gives 41 levels. Alpha spreads like the colours. The Gaussian weights
// add up to 0.16 + 2 * 0.41 = 0.98, which is why radius 0 dims the texel to 250.
TEST_P(BlurPixels, SpreadOneBrightTexelSymmetrically) {
    engine::Texture2D* source = texture(kRow, 1, [](int x, int) {
        return x == kMiddle ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    const std::vector<Rgba> got = through(GetParam().make(), source);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kRow));
    const std::vector<float>& w = GetParam().weights;
    for (int x = 0; x < kRow; ++x) {
        // The subtraction is done on ints and made positive before the cast; in an unsigned type,
        // texels left of the middle would wrap to huge distances.
        const std::size_t distance = static_cast<std::size_t>(std::abs(x - kMiddle));
        // Past the end of the list the texel must stay dark, so a blur that reaches too far fails
        // as well.
        const float weight = distance < w.size() ? w[distance] : 0.0f;
        const Rgba want = levels(Colour{weight, weight, weight, weight});
        EXPECT_TRUE(within(got[x], want)) << "texel " << x << " is " << got[x] << ", expected " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, BlurPixels, ::testing::ValuesIn(kBlurCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sharpen, vignette, shared program state ---------------------------------

TEST_F(FilterPixels, SharpenKeepsTheCentreColourWithTheAlphaOfTheSampleBelow) {
    // A column, top to bottom: opaque, half, quarter (white, premultiplied).
    engine::Texture2D* source = texture(2, 3, [](int, int y) {
        // Three different alphas make it visible which row a sample came from.
        const int a = y == 0 ? 255 : (y == 1 ? 128 : 64);
        return Rgba{255, 255, 255, a};
    });
    // The last argument is one row of the three-row texture, so the neighbouring sample lies
    // exactly one texel away. The zero sharpness keeps the centre colour as it is.
    const std::vector<Rgba> got = through(SharpenFilter::create(0.0f, 0.0f, 1.0f / 3), source);
    ASSERT_EQ(got.size(), 6u);
    // The middle row: its own colour (128), the alpha one texel up the texture (255).
    EXPECT_TRUE(within(got[2], Rgba{128, 128, 128, 255})) << got[2];
    // Two texels per row, so index 4 starts the bottom row: its own 64 with the middle row's 128.
    // The top row is not checked, because its neighbour would lie outside the texture.
    EXPECT_TRUE(within(got[4], Rgba{64, 64, 64, 128})) << got[4];
}

TEST_F(FilterPixels, VignetteFollowsThe480By320WindowAndMakesEveryPixelOpaque) {
    engine::Texture2D* white = texture(1, 1, [](int, int) { return Rgba{255, 255, 255, 255}; });
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::createWithTexture(white);
    // Stretches the single white texel over the whole target, so any variation in the result comes
    // from the filter.
    sprite->setScaleX(480);
    sprite->setScaleY(320);
    sprite->setFilter(DropShadowFilter::create());
    const std::vector<Rgba> got = drawInto(sprite, 480, 320);
    ASSERT_EQ(got.size(), 480u * 320u);
    // The read-back starts with the top row, so a height counted from the bottom is turned round:
    // 0 maps to row 319.
    auto at = [&got](int x, int yFromBottom) { return got[static_cast<std::size_t>(319 - yFromBottom) * 480 + x]; };
    // Centre: no darkening, then sepia; corner: half dark, then sepia.
    const Colour centre = sepia(Colour{1, 1, 1, 1});
    const Colour corner = sepia(Colour{0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(within(at(240, 160), levels(centre))) << at(240, 160);
    EXPECT_TRUE(within(at(0, 0), levels(corner))) << at(0, 0);
    EXPECT_EQ(at(479, 319).a, 255);
}

TEST_F(FilterPixels, TwoSpritesShowTheBrightnessSetLast) {
    engine::Texture2D* grey = texture(1, 1, [](int, int) { return Rgba{100, 100, 100, 255}; });
    FilteredSpriteWithOne* first = FilteredSpriteWithOne::createWithTexture(grey);
    FilteredSpriteWithOne* second = FilteredSpriteWithOne::createWithTexture(grey);
    first->setFilter(BrightnessFilter::create(0.1f));
    second->setFilter(BrightnessFilter::create(0.3f)); // one program state per class: this one wins
    // One pixel to the right, so that each sprite fills its own pixel of the 2 x 1 target.
    second->setPositionX(1);
    engine::Node* both = engine::Node::create();
    both->addChild(first);
    both->addChild(second);
    engine::RenderTexture* target = engine::RenderTexture::create(2, 1);
    target->retain();
    both->retain();
    target->beginWithClear(0, 0, 0, 0);
    first->setAnchorPoint(engine::Vec2::ZERO);
    second->setAnchorPoint(engine::Vec2::ZERO);
    both->visit();
    target->end();
    drawFrame(scene);
    engine::Image* image = target->newImage(true);
    ASSERT_NE(image, nullptr);
    // About 176.5 levels for both. With a state of its own the first sprite would show 125.5, far
    // outside the tolerance.
    const int expected = level(100 / 255.0f + 0.3f);
    EXPECT_NEAR(image->getData()[0], expected, 2);
    // Byte 4 is the red channel of the second pixel.
    EXPECT_NEAR(image->getData()[4], expected, 2);
    image->release();
    both->release();
    target->release();
}

// ---- mask baking and the multi-pass sprite -----------------------------------

TEST_F(FilterPixels, MaskScalesTheHelloWorldFrameByTheMasksAlphaAtOnce) {
    // The frame is registered under the name the mask filter looks up and removed again at the
    // end, so that other tests do not find it.
    engine::Texture2D* red = texture(4, 1, [](int, int) { return Rgba{255, 0, 0, 255}; });
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(red, engine::Rect(0, 0, 4, 1)), "helloworld.png");
    // The mask is a file: a set flag loads an image file, not a frame.
    const std::string maskFile = std::string(::testing::TempDir()) + "varnokt_mask.png";
    {
        // The mask is white throughout, so alpha is the one thing that differs between its texels.
        // The file has to keep that channel.
        const unsigned char alphas[4] = {255, 128, 0, 255};
        std::vector<unsigned char> rgba;
        for (unsigned char a : alphas)
            rgba.insert(rgba.end(), {255, 255, 255, a});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), 4, 1, 8));
        ASSERT_TRUE(image.saveToFile(maskFile, false));
    }
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::createWithTexture(red);
    engine::Texture2D* before = sprite->getTexture();
    sprite->setFilter(MaskFilter::createWithSpriteFrameName(maskFile));
    ASSERT_NE(sprite->getTexture(), before) << "the baked texture is given at once";
    // The baked texture is a new one and needs nearest sampling set for itself; otherwise
    // neighbours such as 128 and 0 could blend.
    sprite->getTexture()->setAliasTexParameters();
    const std::vector<Rgba> got = drawInto(sprite, 4, 1);
    ASSERT_EQ(got.size(), 4u);
    const int alphas[4] = {255, 128, 0, 255};
    // Red is scaled together with alpha, as premultiplied colour requires: under the mask's 128
    // the texel is 128, 0, 0, 128.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(within(got[i], Rgba{alphas[i], 0, 0, alphas[i]})) << i << ": " << got[i];
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("helloworld.png");
    std::remove(maskFile.c_str());
}

TEST_F(FilterPixels, ThreePassesShowFromTheFourthUpdate) {
    engine::Texture2D* grey = texture(2, 2, [](int, int) { return Rgba{100, 100, 100, 255}; });
    FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::createWithTexture(grey);
    // Scaled by 8, the 2 x 2 sprite covers 16 x 16 pixels around (32, 32), so the probed pixel is
    // well inside it.
    sprite->setPosition(32, 32);
    sprite->setScale(8);
    scene->addChild(sprite);
    drawFrame(scene); // the scene is running: the sprite's updates come every frame from here
    engine::Vector<Filter*> filters;
    filters.pushBack(BrightnessFilter::create(0.1f));
    filters.pushBack(RGBFilter::create(0.5f, 1.0f, 1.0f));
    // A contrast of 1 changes no colour; it is here to make a third pass.
    filters.pushBack(ContrastFilter::create(1.0f));
    sprite->setFilters(filters);
    for (int frame = 1; frame <= 3; ++frame) {
        drawFrame(scene);
        expectPixel(32, 32, Rgba{0, 0, 0, 255}); // nothing shown yet: the clear colour
    }
    drawFrame(scene);
    // Red also proves the order of the passes: (100 + 25.5) / 2 is about 63, whereas halving first
    // would give 75.5. The tolerance is 3 because each pass rounds to 8 bits again.
    const float bright = 100 / 255.0f + 0.1f;
    expectPixel(32, 32, Rgba{level(bright * 0.5f), level(bright), level(bright), 255}, 3);
    // -1 means that no pass is in progress any more.
    EXPECT_EQ(sprite->getPassIndex(), -1);
}

TEST_F(FilterPixels, ClearFilterRestoresTheSourceOrTheStandardProgram) {
    engine::Texture2D* grey = texture(4, 4, [](int, int) { return Rgba{100, 100, 100, 255}; });
    FilteredSpriteWithOne* one = FilteredSpriteWithOne::createWithTexture(grey);
    one->setFilter(BrightnessFilter::create(0.5f));
    // Confirms that the filter really replaced the standard program; without this the check after
    // clearFilter could pass for nothing.
    EXPECT_NE(one->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    one->clearFilter();
    EXPECT_EQ(one->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    EXPECT_EQ(one->getFilter(), nullptr);

    // The rectangle is smaller than the 4 x 4 texture, so a width of 2 at the end shows that
    // clearFilter brings back the given part and not the whole texture.
    FilteredSpriteWithMulti* multi = FilteredSpriteWithMulti::createWithTexture(grey, engine::Rect(1, 1, 2, 2));
    EXPECT_EQ(multi->getTexture(), nullptr); // empty until passes finish or clearFilter
    multi->clearFilter();
    EXPECT_EQ(multi->getTexture(), grey);
    EXPECT_EQ(multi->getTextureRect().size.width, 2);
}

} // namespace
