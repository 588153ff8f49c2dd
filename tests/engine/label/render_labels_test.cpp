// Labels drawn into the offscreen frame: FreeType glyphs stay inside the
// label's box, effects add their colours, bitmap fonts show their page.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/label/FontFNT.h"
#include "engine/label/Label.h"
#include "engine/label/LabelDeprecated.h"
#include "engine/textures/TextureCache.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

struct Lit {
    int count = 0;
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};

template <class Pred>
Lit litPixels(const gltest::GLFrame& frame, int w, int h, Pred pred) {
    Lit lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pred(frame.pixelAt(x, y))) {
                ++lit.count;
                lit.minX = std::min(lit.minX, x);
                lit.maxX = std::max(lit.maxX, x);
                lit.minY = std::min(lit.minY, y);
                lit.maxY = std::max(lit.maxY, y);
            }
    return lit;
}

using LabelPixels = gltest::GLFrame;

TEST_F(LabelPixels, GlyphPixelsStayInsideTheLabelBox) {
    director(128, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = engine::Label::createWithSystemFont("Hig", "Arial", 24);
    label->setAnchorPoint(engine::Vec2::ZERO); // placed by its bottom left
    label->setPosition(10, 12);
    scene->addChild(label);
    drawFrame(scene);
    const engine::Size size = label->getContentSize();
    ASSERT_GT(size.width, 20.0f);
    EXPECT_EQ(size.height, 28.0f); // DejaVu Sans: 1.164 em at 24 pixels, rounded up
    Lit lit = litPixels(*this, 128, 64, [](const Rgba& c) { return c.r > 60; });
    EXPECT_GT(lit.count, 60);
    EXPECT_GE(lit.minX, 10);
    EXPECT_LE(lit.maxX, 10 + static_cast<int>(size.width));
    EXPECT_GE(lit.minY, 12);
    EXPECT_LE(lit.maxY, 12 + static_cast<int>(size.height));
    // The descender of g reaches below the baseline; H's top is near the box's top.
    EXPECT_LT(lit.minY, 12 + 8);
    EXPECT_GT(lit.maxY, 12 + 18);
}

TEST_F(LabelPixels, TextColourOutlineAndShadowEachShow) {
    director(128, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = engine::Label::createWithSystemFont("OO", "Arial", 28);
    label->setTextColor(engine::Color4B(0, 255, 0, 255));
    label->enableOutline(engine::Color4B(255, 0, 0, 255), 2);
    label->enableShadow(engine::Color4B(0, 0, 255, 255), engine::Size(6, -6), 0);
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(20, 20);
    scene->addChild(label);
    drawFrame(scene);
    Lit green = litPixels(*this, 128, 64, [](const Rgba& c) { return c.g > 200 && c.r < 60 && c.b < 60; });
    Lit red = litPixels(*this, 128, 64, [](const Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    Lit blue = litPixels(*this, 128, 64, [](const Rgba& c) { return c.b > 200 && c.r < 60 && c.g < 60; });
    EXPECT_GT(green.count, 40);
    EXPECT_GT(red.count, 40);
    EXPECT_GT(blue.count, 10);
    // The outline surrounds the fill; the shadow lies lower right of it.
    EXPECT_LT(red.minX, green.minX);
    EXPECT_GT(red.maxY, green.maxY);
    EXPECT_GT(blue.maxX, green.maxX);
    EXPECT_LT(blue.minY, green.minY);
}

// A bitmap font in a scratch folder: an 8 x 8 page whose left half is "A"
// (red) and right half "B" (green), with a kerning of 2 from A to B.
struct ScratchFont {
    ScratchFont() {
        char dir[] = "/tmp/varnokt-fnt-XXXXXX";
        ok = mkdtemp(dir) != nullptr;
        folder = dir;
        std::vector<unsigned char> page(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                unsigned char* p = &page[(y * 8 + x) * 4];
                p[0] = x < 4 ? 255 : 0;
                p[1] = x < 4 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        engine::Image image;
        ok = ok && image.initWithRawData(page.data(), page.size(), 8, 8, 8) &&
             image.saveToFile(folder + "/page.png", false);
        std::ofstream(folder + "/font.fnt")
            << "info face=\"test\" size=8\n"
               "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
               "page id=0 file=\"page.png\"\n"
               "chars count=2\n"
               "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=2 xadvance=5 page=0\n"
               "char id=66 x=4 y=0 width=4 height=8 xoffset=0 yoffset=2 xadvance=5 page=0\n"
               "kerning first=65 second=66 amount=2\n";
        // The same page as a char map: A and B, 4 x 8 each.
        std::ofstream(folder + "/charmap.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>textureFilename</key><string>page.png</string>"
               "<key>itemWidth</key><integer>4</integer><key>itemHeight</key><integer>8</integer>"
               "<key>firstChar</key><integer>65</integer></dict></plist>\n";
    }
    ~ScratchFont() {
        std::remove((folder + "/charmap.plist").c_str());
        std::remove((folder + "/font.fnt").c_str());
        std::remove((folder + "/page.png").c_str());
        rmdir(folder.c_str());
    }
    std::string file() const { return folder + "/font.fnt"; }
    bool ok = false;
    std::string folder;
};

// The font's "AB" scaled twice, its bottom left at (4, 4) in the scene; null
// when it cannot be made.
engine::Label* addDoubledFontLabel(const ScratchFont& font, engine::Scene* scene) {
    engine::Label* label = engine::Label::createWithBMFont(font.file(), "AB");
    if (!label)
        return nullptr;
    label->getTexture(); // the page comes from the texture cache
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setScale(2.0f);
    label->setPosition(4, 4);
    scene->addChild(label);
    return label;
}

TEST_F(LabelPixels, BitmapFontLabelShowsItsPageGlyphsWithKerning) {
    ScratchFont font;
    ASSERT_TRUE(font.ok);
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = addDoubledFontLabel(font, scene);
    ASSERT_NE(label, nullptr);
    drawFrame(scene);
    // 12 x 10 points, scaled twice: A at x 4..12, B (5 + 2 kerning) at 18..26;
    // both start 2 points below the line's top (frame y 24) and end at its bottom (4).
    EXPECT_EQ(label->getContentSize().width, 12.0f);
    EXPECT_EQ(label->getContentSize().height, 10.0f);
    expectPixel(8, 12, Rgba{255, 0, 0, 255});
    expectPixel(22, 12, Rgba{0, 255, 0, 255});
    expectPixel(15, 12, Rgba{0, 0, 0, 255});
    expectPixel(8, 5, Rgba{255, 0, 0, 255});
    expectPixel(8, 22, Rgba{0, 0, 0, 255}); // yoffset 2 leaves the line's top 2 points bare
}

// A label whose text changes every frame lays it out again, also after the
// font caches let their fonts go. Same font as above, scaled twice, at x 4:
// each glyph is 4 points wide and advances 5, A then B kerns 2 more.
TEST_F(LabelPixels, ChangedTextDrawsEachFrameWhereItsGlyphsFall) {
    ScratchFont font;
    ASSERT_TRUE(font.ok);
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = addDoubledFontLabel(font, scene);
    ASSERT_NE(label, nullptr);
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    struct Case {
        const char* text;
        bool purgeFirst;
        float width;
        std::vector<std::pair<int, Rgba>> row; // frame x at y 12, and its colour
    };
    const Case cases[] = {
        {"AB", false, 12.0f, {{8, red}, {15, black}, {22, green}}},
        {"BA", false, 10.0f, {{8, green}, {13, black}, {18, red}, {24, black}}},
        {"A", false, 5.0f, {{8, red}, {18, black}}},
        {"BAB", true, 17.0f, {{8, green}, {18, red}, {25, black}, {32, green}}},
        {"AB", true, 12.0f, {{8, red}, {22, green}, {32, black}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.purgeFirst)
            engine::FontFNT::purgeCache();
        label->setString(c.text);
        drawFrame(scene);
        EXPECT_EQ(label->getContentSize().width, c.width);
        for (const auto& [x, colour] : c.row)
            expectPixel(x, 12, colour);
    }
}

// Every way of making a label gives one that stands by its middle: set at
// (240, 160), its ink lies inside the box centred there and is centred on
// it. A char-map atlas node (cc.LabelAtlas) keeps its bottom left there.
TEST_F(LabelPixels, EveryCreatedLabelIsDrawnCentredOnItsPosition) {
    ScratchFont font;
    ASSERT_TRUE(font.ok);
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string page = font.folder + "/page.png";
    struct Case {
        const char* name;
        std::function<engine::Node*()> make;
        bool centred;
    };
    const Case cases[] = {
        {"create",
         [] {
             engine::Label* label = engine::Label::create();
             label->setString("HHH");
             return label;
         },
         true},
        {"createWithSystemFont", [] { return engine::Label::createWithSystemFont("HHH", "Arial", 24); }, true},
        {"createWithTTF", [&] { return engine::Label::createWithTTF("HHH", ttf, 24); }, true},
        {"createWithTTF from a configuration",
         [&] { return engine::Label::createWithTTF(engine::TTFConfig(ttf, 24), "HHH"); }, true},
        {"createWithBMFont", [&] { return engine::Label::createWithBMFont(font.file(), "ABAB"); }, true},
        {"createWithCharMap from a texture",
         [&] {
             engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(page);
             engine::Label* label = engine::Label::createWithCharMap(texture, 4, 8, 'A');
             label->setString("ABAB");
             return label;
         },
         true},
        {"createWithCharMap from an image",
         [&] {
             engine::Label* label = engine::Label::createWithCharMap(page, 4, 8, 'A');
             label->setString("ABAB");
             return label;
         },
         true},
        {"createWithCharMap from a plist",
         [&] {
             engine::Label* label = engine::Label::createWithCharMap(font.folder + "/charmap.plist");
             label->setString("ABAB");
             return label;
         },
         true},
        {"LabelAtlas", [&] { return engine::LabelAtlas::create("ABAB", page, 4, 8, 'A'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director(480, 320);
        engine::Scene* scene = engine::Scene::create();
        engine::Node* label = c.make();
        ASSERT_NE(label, nullptr);
        label->setScale(2.0f);
        label->setPosition(240, 160);
        scene->addChild(label);
        drawFrame(scene);
        const engine::Size size = label->getContentSize() * 2.0f;
        const float left = c.centred ? 240.0f - size.width / 2 : 240.0f;
        const float bottom = c.centred ? 160.0f - size.height / 2 : 160.0f;
        Lit ink = litPixels(*this, 480, 320, [](const Rgba& p) { return p.r + p.g + p.b > 120; });
        ASSERT_GT(ink.count, 20);
        EXPECT_GE(ink.minX, static_cast<int>(left) - 1);
        EXPECT_LE(ink.maxX, static_cast<int>(left + size.width) + 1);
        EXPECT_GE(ink.minY, static_cast<int>(bottom) - 1);
        EXPECT_LE(ink.maxY, static_cast<int>(bottom + size.height) + 1);
        const float middleX = (ink.minX + ink.maxX + 1) / 2.0f, middleY = (ink.minY + ink.maxY + 1) / 2.0f;
        EXPECT_NEAR(middleX, left + size.width / 2, 4.0f);
        EXPECT_NEAR(middleY, bottom + size.height / 2, 6.0f);
        engine::Director::destroyInstance();
        drain();
    }
}

TEST_F(LabelPixels, OldBitmapFontLabelShowsTheSameGlyphs) {
    ScratchFont font;
    ASSERT_TRUE(font.ok);
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::LabelBMFont* label = engine::LabelBMFont::create("AB", font.file());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(engine::LabelBMFont::create("AB", font.folder + "/missing.fnt"), nullptr);
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setScale(2.0f);
    label->setPosition(4, 4);
    scene->addChild(label);
    drawFrame(scene);
    // The node takes its inner label's box; the glyphs land as the plain label's do.
    EXPECT_EQ(label->getContentSize().width, 12.0f);
    EXPECT_EQ(label->getContentSize().height, 10.0f);
    expectPixel(8, 12, Rgba{255, 0, 0, 255});
    expectPixel(22, 12, Rgba{0, 255, 0, 255});
    expectPixel(15, 12, Rgba{0, 0, 0, 255});
    expectPixel(8, 22, Rgba{0, 0, 0, 255});
}

TEST_F(LabelPixels, OldBitmapFontLabelPremultipliesItsColourAsOpacityModifyRGBSays) {
    ScratchFont font;
    ASSERT_TRUE(font.ok);
    // The red glyph A at half opacity over black, blended (1, 1 - alpha):
    // the vertex colour itself, darkened by opacity only when premultiplied.
    const struct {
        const char* name;
        int modify; // -1: as created
        int red;
    } cases[] = {{"as created", -1, 128}, {"on", 1, 128}, {"off", 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director(64, 64);
        engine::Scene* scene = engine::Scene::create();
        engine::LabelBMFont* label = engine::LabelBMFont::create("A", font.file());
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isOpacityModifyRGB()) << "premultiplied pages";
        if (c.modify >= 0)
            label->setOpacityModifyRGB(c.modify == 1);
        EXPECT_EQ(label->isOpacityModifyRGB(), c.modify != 0);
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setScale(2.0f);
        label->setPosition(4, 4);
        label->setOpacity(128);
        scene->addChild(label);
        drawFrame(scene);
        expectPixel(8, 12, Rgba{c.red, 0, 0, 255}, 2);
        TearDown();
        SetUp();
    }
}

TEST_F(LabelPixels, OldSystemFontLabelShowsFillStrokeAndFlips) {
    director(128, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::LabelTTF* label = engine::LabelTTF::create("L", "Arial", 40);
    ASSERT_NE(label, nullptr);
    label->setFontFillColor(engine::Color3B(0, 255, 0));
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(20, 8);
    scene->addChild(label);
    drawFrame(scene);
    const engine::Size box = label->getContentSize();
    auto green = [](const Rgba& c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    Lit plain = litPixels(*this, 128, 64, green);
    ASSERT_GT(plain.count, 40);
    EXPECT_GE(plain.minX, 20);
    EXPECT_LE(plain.maxX, 20 + static_cast<int>(box.width));
    // L's upright is its left side; mirrored in place it is the right side.
    const int middle = 20 + static_cast<int>(box.width / 2);
    auto leftMinusRight = [&]() {
        int left = 0, right = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                if (green(pixelAt(x, y)))
                    (x < middle ? left : right)++;
        return left - right;
    };
    EXPECT_GT(leftMinusRight(), 0);
    label->setFlippedX(true);
    drawFrame(scene);
    Lit flipped = litPixels(*this, 128, 64, green);
    EXPECT_LT(leftMinusRight(), 0);
    EXPECT_GE(flipped.minX, 20);
    EXPECT_LE(flipped.maxX, 20 + static_cast<int>(box.width));

    label->setFlippedX(false);
    label->enableStroke(engine::Color3B(255, 0, 0), 2);
    drawFrame(scene);
    Lit red = litPixels(*this, 128, 64, [](const Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    Lit fill = litPixels(*this, 128, 64, green);
    EXPECT_GT(red.count, 20);
    EXPECT_LT(red.minX, fill.minX); // the stroke surrounds the fill
}

} // namespace
