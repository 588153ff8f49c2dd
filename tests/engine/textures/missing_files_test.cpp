// Loaders that give nothing for a file they cannot open or decode say which
// file and why, in one log line each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/engine_test_support.h"

namespace {

// Runs one failing load through each of several loaders and compares the single log line it leaves
// with the exact text expected. The fixture points the shared FileUtils at a fresh temporary
// folder holding a few malformed files, and collects log lines through a sink. Its earlier root
// path and search paths are saved first and put back at the end, because other tests in the
// process use the same object.
class MissingFiles : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A writable array, since mkdtemp fills in the X characters in place.
        char pattern[] = "/tmp/missing_files_test_XXXXXX";
        root = ::mkdtemp(pattern);
        files = engine::FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        savedPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root + "/");
        // Relative names should resolve in the temporary folder and not find a real resource
        // elsewhere.
        files->setSearchPaths({});
        write("not_a_png.png", "GIF89a, honestly");
        // The eight signature bytes are genuine, so this file passes as a PNG and fails later as
        // corrupt, whereas the one above is turned away at the signature.
        write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "truncated");
        write("not_xml.plist", "<plist><dict>");
        // Well-formed XML, but with an array at its root where a dictionary is needed, so it gets
        // a different reason from the file above.
        write("array.plist", "<plist><array><string>a</string></array></plist>");
        // Added last, so that nothing logged during the setup is counted.
        sink = engine::addLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink writes to a member of this fixture and must not outlive it.
        engine::removeLogSink(sink);
        files->setDefaultResourceRootPath(savedRoot);
        files->setSearchPaths(savedPaths);
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    std::string root;
    engine::FileUtils* files = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    int sink = 0;
    std::vector<std::string> lines;
};

TEST_F(MissingFiles, EachFailedLoadLogsOneLineWithTheNameAndTheReason) {
    struct Case {
        const char* what;
        std::function<bool()> load; // true when the loader gave nothing
        // The name appears as Image received it: plain when a test passes it directly, with the
        // full folder when the texture cache has resolved it first.
        std::string line;
    } cases[] = {
        {"sprite", [] { return engine::Sprite::create("cards/ace.png") == nullptr; },
         "Image: cannot read 'cards/ace.png': no such file"},
        {"image",
         [] {
             auto* image = new engine::Image();
             bool failed = !image->initWithImageFile("not_a_png.png");
             // Released before returning, whether or not the load failed.
             image->release();
             return failed;
         },
         "Image: cannot decode 'not_a_png.png': not a PNG file"},
        {"texture",
         [] { return engine::Director::getInstance()->getTextureCache()->addImage("broken.png") == nullptr; },
         "Image: cannot decode '" + root + "/broken.png': corrupt PNG data"},
        {"plist", [this] { return files->getValueMapFromFile("table.plist").empty(); },
         "FileUtils: cannot read the property list 'table.plist': no such file"},
        {"plist XML", [this] { return files->getValueMapFromFile("not_xml.plist").empty(); },
         "FileUtils: cannot read the property list 'not_xml.plist': not well-formed XML"},
        {"plist root", [this] { return files->getValueMapFromFile("array.plist").empty(); },
         "FileUtils: cannot read the property list 'array.plist': "
         "not a property list with a dictionary at its root"},
        {"sprite frames",
         [] {
             engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("deck.plist");
             // The failure shows as a missing frame. This lookup must itself stay silent, or the
             // case would log two lines.
             return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ace") == nullptr;
         },
         "SpriteFrameCache: cannot read sprite frames from 'deck.plist': no such file"},
        {"bitmap font", [] { return engine::Label::createWithBMFont("score.fnt", "12") == nullptr; },
         "Label: cannot use the bitmap font file 'score.fnt': no such file"},
        {"TTF font",
         [] {
             auto* label = engine::Label::create();
             return !label->setTTFConfig(engine::TTFConfig("fonts/table.ttf"));
         },
         "Label: cannot use the font file 'fonts/table.ttf': no such file"},
    };
    for (const Case& c : cases) {
        // Without this, lines from earlier cases would add to the count.
        lines.clear();
        EXPECT_TRUE(c.load()) << c.what;
        // Stops the test if nothing was logged, since the next line reads the first entry.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], c.line) << c.what;
    }
    // A well-formed empty dictionary is no failure.
    write("empty.plist", "<plist><dict/></plist>");
    lines.clear();
    // An empty map is also what a failed read returns, so the absence of a log line is what tells
    // the two apart.
    EXPECT_TRUE(files->getValueMapFromFile("empty.plist").empty());
    EXPECT_TRUE(lines.empty());
}

} // namespace
