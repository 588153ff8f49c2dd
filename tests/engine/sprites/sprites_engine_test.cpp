// Engine stand-ins of the sprite, texture, label and storage families:
// plists (malformed, nested, every frame format), the batch node's atlas
// order, the texture cache's ownership, label layout, PNG decoding of bad
// input and user-default keys that are not XML names.

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/platform/UserDefault.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/engine_test_support.h"

namespace enginetest {
namespace {

using engine::Value;
using engine::ValueMap;

// These tests check the engine's data and layout classes through their return values, without
// drawing a frame. The plist, image, label and user-default tests stand alone and clean up what
// they create themselves. The sprite frame, batch node and texture cache tests share a fixture
// that points the file search at the sprite test data and puts the old paths back afterwards.
// Several tests depend on reference counts, so the order of retain, drain, release and the cache
// sweeps matters in them.
TEST(Plist, MalformedOrWrongRootGivesEmptyResults) {
    const std::string cases[] = {"", "<plist><dict><key>a</key>", "not xml at all", "<plist><array/></plist>",
                                 "<plist><string>x</string></plist>"};
    for (const auto& text : cases)
        EXPECT_TRUE(engine::plistDictionaryFromText(text.data(), text.size()).empty()) << text;
    // The same rule the other way round: a dictionary root asked for as an array gives an empty
    // array.
    const std::string dict = "<plist><dict/></plist>";
    EXPECT_TRUE(engine::plistArrayFromText(dict.data(), dict.size()).empty());
}

TEST(Plist, TextRoundTripKeepsTypesEscapesAndNesting) {
    ValueMap inner;
    inner["deep"] = Value(engine::ValueVector{Value(1), Value("two"), Value(false)});
    ValueMap dict;
    // Both the key and the value carry characters that XML must escape, and the value also has one
    // outside ASCII.
    dict["amp & <tags>"] = Value("quote \" and é");
    dict["int"] = Value(-7);
    dict["real"] = Value(0.1);
    dict["inner"] = Value(inner);
    // A Value without content has no plist form, so it is left out of the text; the last check
    // finds no such key after reading back.
    dict["skipped"] = Value();
    const std::string text = engine::plistTextFromDictionary(dict);
    EXPECT_NE(text.find("<!DOCTYPE plist"), std::string::npos);
    const ValueMap back = engine::plistDictionaryFromText(text.data(), text.size());
    EXPECT_EQ(back.at("amp & <tags>").asString(), "quote \" and é");
    // The type is checked apart from the value, since asInt() alone does not tell what type was
    // read back.
    EXPECT_EQ(back.at("int").getType(), Value::Type::INTEGER);
    EXPECT_EQ(back.at("int").asInt(), -7);
    EXPECT_DOUBLE_EQ(back.at("real").asDouble(), 0.1);
    const auto& deep = back.at("inner").asValueMap().at("deep").asValueVector();
    // Stops the test here if elements are missing, because the lines below index the vector
    // directly.
    ASSERT_EQ(deep.size(), 3u);
    EXPECT_EQ(deep[1].asString(), "two");
    EXPECT_EQ(deep[2].getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(back.count("skipped"), 0u);
}

class SpriteEngine : public EngineTest {
protected:
    // setSearchPaths replaces the whole list rather than adding to it, so the old list is kept
    // first for TearDown.
    void SetUp() override {
        EngineTest::SetUp();
        saved = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/sprites/"});
    }
    // The frame cache is a singleton, so it is destroyed here to keep one test's frames from being
    // found by the next. The base class is torn down last, after this fixture has undone its own
    // changes.
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(saved);
        EngineTest::TearDown();
    }
    std::vector<std::string> saved;
};

TEST_F(SpriteEngine, FrameFormatsZeroAndThreeWithAliases) {
    auto* texture = engine::Director::getInstance()->getTextureCache()->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    // Without a metadata block the dictionary is read as format 0, where each number has a key of
    // its own.
    const std::string format0 =
        "<plist><dict><key>frames</key><dict><key>a</key><dict>"
        "<key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
        "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
        "<key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6</integer>"
        "</dict></dict></dict></plist>";
    // Format 3 packs the numbers into strings, and this frame is stored turned: its texture rect
    // is 2 x 4 while the sprite itself is 4 x 2.
    const std::string format3 =
        "<plist><dict><key>frames</key><dict><key>b</key><dict>"
        "<key>aliases</key><array><string>b-alias</string></array>"
        "<key>spriteOffset</key><string>{2,3}</string><key>spriteSize</key><string>{4,2}</string>"
        "<key>spriteSourceSize</key><string>{8,4}</string><key>textureRect</key><string>{{4,1},{2,4}}</string>"
        "<key>textureRotated</key><true/>"
        "</dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>";
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFileContent(format0, texture);
    cache->addSpriteFramesWithFileContent(format3, texture);

    engine::SpriteFrame* a = cache->getSpriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect().origin.y, 2.0f);
    EXPECT_EQ(a->getRect().size.height, 4.0f);
    EXPECT_EQ(a->getOffset().x, 0.5f);
    EXPECT_EQ(a->getOriginalSize().width, 5.0f); // the sign is dropped
    engine::SpriteFrame* b = cache->getSpriteFrameByName("b-alias");
    ASSERT_NE(b, nullptr);
    // An alias leads to the same frame object, not to a copy.
    EXPECT_EQ(b, cache->getSpriteFrameByName("b"));
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getRect().origin.x, 4.0f);
    EXPECT_EQ(b->getRect().size.width, 4.0f); // the sprite size, not the texture rect's
    EXPECT_EQ(b->getOriginalSize().width, 8.0f);
    EXPECT_EQ(b->getTexture(), texture);

    // Removes by the frame names in the content, which takes a out; the frames left are then
    // removed by the texture they share, so both ways are covered.
    cache->removeSpriteFramesFromFileContent(format0);
    EXPECT_EQ(cache->getSpriteFrameByName("a"), nullptr);
    cache->removeSpriteFramesFromTexture(texture);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteEngine, PlistLoadsOnceAndUnusedFramesGo) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("atlas.plist");
    ASSERT_EQ(cache->getSpriteFrameCount(), 2u);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    engine::SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    // Gives red.png a user besides the cache. The sweep below drops the other frame, which has
    // none, and the count falls from 2 to 1.
    red->retain();
    drain();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), red);
    red->release();
    // A file that cannot be found leaves the cache as it was. red.png is still counted after its
    // release, since no sweep has run since then.
    cache->addSpriteFramesWithFile("missing.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
}

TEST_F(SpriteEngine, BatchNodeKeepsAtlasOrderAndGrowsItsCapacity) {
    // Room for two quads only, while three sprites are added below, so the capacity has to grow on
    // the way.
    auto* batch = engine::SpriteBatchNode::create("atlas.png", 2);
    ASSERT_NE(batch, nullptr);
    auto* texture = batch->getTexture();
    auto* first = engine::Sprite::createWithTexture(texture);
    auto* second = engine::Sprite::createWithTexture(texture);
    auto* grandchild = engine::Sprite::createWithTexture(texture);
    // Attached before its parent joins the batch: adding second must bring the whole subtree in,
    // parent first and then child.
    second->addChild(grandchild);
    batch->addChild(first);
    batch->addChild(second);
    ASSERT_EQ(batch->getDescendants().size(), 3u);
    EXPECT_EQ(first->getAtlasIndex(), 0);
    EXPECT_EQ(second->getAtlasIndex(), 1);
    EXPECT_EQ(grandchild->getAtlasIndex(), 2);
    EXPECT_EQ(grandchild->getBatchNode(), batch);
    EXPECT_GT(batch->getCapacity(), 2);
    EXPECT_EQ(batch->highestAtlasIndexInChild(second), 2);
    // The lowest index is looked for among the children, so it gives the grandchild's 2 and not
    // second's own 1.
    EXPECT_EQ(batch->lowestAtlasIndexInChild(second), 2);
    // The place right after first, which holds index 0.
    EXPECT_EQ(batch->atlasIndexForChild(second, 0), 1);

    // A child behind its parent comes before it once the order is rebuilt.
    grandchild->setLocalZOrder(-1);
    // Numbering starts at the given 1: the grandchild, now behind, takes 1, second takes 2, and
    // the next free index, 3, is returned.
    EXPECT_EQ(batch->rebuildIndexInOrder(second, 1), 3);
    EXPECT_EQ(grandchild->getAtlasIndex(), 1);
    EXPECT_EQ(second->getAtlasIndex(), 2);

    // Removing second takes its grandchild out of the atlas as well, so of three descendants only
    // first is left.
    batch->removeChild(second, true);
    EXPECT_EQ(batch->getDescendants().size(), 1u);
    EXPECT_EQ(grandchild->getBatchNode(), nullptr);
    batch->addChild(engine::Node::create()); // refused: not a sprite
    EXPECT_EQ(batch->getChildrenCount(), 1);
}

TEST_F(SpriteEngine, TextureCacheHoldsOneReferenceAndDropsUnused) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    auto* texture = cache->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage("atlas.png"), texture);
    // The cache files a texture under its full path, so the short name used above and this path
    // find the same one.
    EXPECT_EQ(cache->getTextureForKey(std::string(VARNOKT_SOURCE_DIR) + "/tests/data/sprites/atlas.png"), texture);
    // The one reference is the cache's own; a caller of addImage gets the pointer without owning
    // it.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    auto* sprite = engine::Sprite::createWithTexture(texture);
    // Retained before drain() so that the sprite outlives it. Its hold on the texture is what
    // makes the first sweep keep the texture; once the sprite is released, the second sweep drops
    // it.
    sprite->retain();
    drain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    sprite->release();
    drain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_NE(cache->getCachedTextureInfo().find("0 textures"), std::string::npos);
}

TEST(ImageDecoding, RefusesWhatIsNotAWholePng) {
    const std::string path = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/sprites/atlas.png";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Shows that the file was really read, and keeps the size minus 20 below from wrapping round
    // zero.
    ASSERT_GT(bytes.size(), 40u);
    engine::Image image;
    // A PNG ends in a 12-byte IEND chunk, so cutting 20 bytes also damages the chunk before it.
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 20));
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>("GIF89a......"), 12));
    // After two refused inputs the image holds no pixels, so there is nothing to save. The same
    // object must still take the whole file on the next line.
    EXPECT_FALSE(image.saveToFile("/tmp/varnokt-empty.png"));
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    // Top row first: the green pixel is the first, the half-transparent blue at the right.
    EXPECT_EQ(image.getData()[1], 255);
    // Four bytes a pixel: byte 4 * 7 + 3 = 31 is the alpha of the eighth pixel in the top row.
    EXPECT_EQ(image.getData()[4 * 7 + 3], 128);
    // JPEG is written for .jpg names (without alpha) and read back by content.
    ASSERT_TRUE(image.saveToFile("/tmp/varnokt-image.jpg"));
    engine::Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageFile("/tmp/varnokt-image.jpg"));
    EXPECT_EQ(jpeg.getFileType(), engine::Image::Format::JPG);
    EXPECT_EQ(jpeg.getWidth(), image.getWidth());
    EXPECT_FALSE(jpeg.hasAlpha());
    std::remove("/tmp/varnokt-image.jpg");
}

TEST(LabelLayout, LinesFollowWidthSpacesAndNewlines) {
    struct Case {
        const char* text;
        // Zero means no limit, so that only newlines break the text. With 30, five letters of 6
        // fit exactly, and ten letters without a space take two lines whether or not breaking
        // without spaces is on.
        float width;
        bool breakWithoutSpace;
        int lines;
    };
    // System fonts are DejaVu Sans: at 10 pixels 'a' and 'b' advance 6
    // (1255 and 1300 of 2048 units, hinted), and a line is 12 high (ascender
    // 1901 plus descender 483 units is 11.64, which FreeType rounds up).
    const Case cases[] = {
        {"", 0, false, 0},           {"one line", 0, false, 1},    {"a\nb\nc", 0, false, 3},
        {"aaaa bbbb", 30, false, 2}, {"aaaaaaaaaa", 30, false, 2}, {"aaaaaaaaaa", 30, true, 2},
        {"ab cd ef", 30, true, 2},
    };
    for (const auto& c : cases) {
        auto* label = engine::Label::createWithSystemFont(c.text, "Arial", 10);
        label->setLineBreakWithoutSpace(c.breakWithoutSpace);
        label->setWidth(c.width);
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.text;
        EXPECT_EQ(label->getLineHeight(), 12.0f) << c.text;
        // The height follows the line count alone: three lines give 36, and an empty label gives 0
        // although its line height is still 12.
        EXPECT_EQ(label->getContentSize().height, 12.0f * c.lines + 0.0f) << c.text;
    }
    // There is no fixture here to empty the autorelease pool, so the test does it for the labels
    // it made.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A label stands by its middle also before it is first drawn: its transform
// waits for the layout of new text, so the size of that text offsets it.
TEST(LabelLayout, TransformOfNewTextIsCentredBeforeAnyDraw) {
    auto* label = engine::Label::createWithSystemFont("", "Arial", 10);
    label->setPosition(240, 160);
    EXPECT_EQ(label->convertToWorldSpace(engine::Vec2::ZERO), engine::Vec2(240, 160)); // empty: no size
    label->setString("aaaa");                                                          // 24 x 12 (see above)
    // Half of 24 x 12 is taken off the position: 240 - 12 = 228 and 160 - 6 = 154.
    EXPECT_EQ(label->convertToWorldSpace(engine::Vec2::ZERO), engine::Vec2(228, 154));
    label->setString("aa");
    // Two letters are 12 x 12, so the label's corner is at (234, 154) and its position lies 6, 6
    // inside. Each new string is followed by a different query, as each of them must lay the text
    // out by itself.
    EXPECT_EQ(label->convertToNodeSpace(engine::Vec2(240, 160)), engine::Vec2(6, 6));
    label->setString("aaaaaa");
    EXPECT_EQ(label->getAnchorPointInPoints(), engine::Vec2(18, 6));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(UserDefaultStore, KeysThatAreNotXmlNamesSurviveARestart) {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // X's.
    char pattern[] = "/tmp/varnokt-userdefault-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    auto* files = engine::FileUtils::getInstance();
    const std::string savedWritable = files->getWritablePath();
    // A writable folder that does not exist yet is made on the first write.
    files->setWritablePath(std::string(pattern) + "/not/yet");
    // Destroyed after the path has changed, so that the next getInstance() starts in the new
    // folder instead of going on with an older store.
    engine::UserDefault::destroyInstance();
    // A leading digit, a space and a "<" are not allowed in an XML name, and names that begin with
    // "xml" are reserved; the ordinary names stand beside them to show that they still work.
    const char* keys[] = {"7", "two words", "item", "xmlish", "a<b", "plain_key"};
    for (const char* key : keys)
        engine::UserDefault::getInstance()->setStringForKey(key, std::string("v:") + key);
    // Plays the restart: the values read below must come from what was stored, not from the
    // instance that set them.
    engine::UserDefault::destroyInstance();
    for (const char* key : keys)
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(key), std::string("v:") + key) << key;
    // The instance goes before its folder and path do, so later tests start afresh in the restored
    // path. The checks above are EXPECT and not ASSERT, so a failing key does not skip this
    // cleanup.
    engine::UserDefault::destroyInstance();
    files->removeDirectory(pattern);
    files->setWritablePath(savedWritable);
}

} // namespace
} // namespace enginetest
