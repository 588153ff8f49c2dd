// Render textures as framebuffer objects: what is visited between begin
// and end lands in the texture, its sprite shows it, and saving writes PNG
// and JPEG files that match what was drawn.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/2d/Layer.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4B;
using gltest::Rgba;

class RenderTextures : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        char dir[] = "/tmp/varnokt-rt-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        _folder = std::string(dir) + "/";
        _oldWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(_folder);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(_oldWritable);
        for (const char* name : {"rt.png", "rt.jpg"})
            std::remove((_folder + name).c_str());
        rmdir(_folder.c_str());
        GLFrame::TearDown();
    }

    // A 32 x 16 target: blue, with a red 8 x 8 square at (4, 4).
    engine::RenderTexture* paintedTarget() {
        engine::RenderTexture* rt = engine::RenderTexture::create(32, 16);
        EXPECT_NE(rt->getFramebuffer(), 0u);
        rt->beginWithClear(0, 0, 1, 1);
        engine::LayerColor* square = engine::LayerColor::create(Color4B(255, 0, 0, 255), 8, 8);
        square->setPosition(4, 4);
        square->visit();
        rt->end();
        return rt;
    }

    std::string _folder;
    std::string _oldWritable;
};

TEST_F(RenderTextures, SpriteShowsWhatWasDrawnIntoTheTarget) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::RenderTexture* rt = paintedTarget();
    rt->setPosition(32, 32); // centred: the target covers 16..48 x 24..40
    scene->addChild(rt);
    drawFrame(scene);
    expectPixel(24, 32, Rgba{255, 0, 0, 255}); // the square at target (8, 8)
    expectPixel(40, 32, Rgba{0, 0, 255, 255});
    expectPixel(18, 38, Rgba{0, 0, 255, 255});
    expectPixel(10, 32, Rgba{0, 0, 0, 255});
    expectPixel(32, 44, Rgba{0, 0, 0, 255});
}

TEST_F(RenderTextures, SavedPngAndJpegMatchTheDrawing) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::RenderTexture* rt = paintedTarget();
    std::vector<std::string> saved;
    auto remember = [&saved](engine::RenderTexture*, const std::string& path) { saved.push_back(path); };
    ASSERT_TRUE(rt->saveToFile("rt.png", engine::Image::Format::PNG, true, remember));
    ASSERT_TRUE(rt->saveToFile("rt.jpg", engine::Image::Format::JPG, false, remember));
    drawFrame(scene); // the files are written where the renderer reaches them
    ASSERT_EQ(saved, (std::vector<std::string>{_folder + "rt.png", _folder + "rt.jpg"}));

    for (const char* name : {"rt.png", "rt.jpg"}) {
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(_folder + name)) << name;
        ASSERT_EQ(image.getWidth(), 32);
        ASSERT_EQ(image.getHeight(), 16);
        const int channels = image.hasAlpha() ? 4 : 3;
        const int tolerance = std::string(name) == "rt.jpg" ? 40 : 0; // JPEG is lossy
        // Files are top row first: target (8, 8) is row 7, (24, 8) blue, (2, 14) blue.
        auto pixel = [&](int x, int yFromTop) {
            const unsigned char* p = &image.getData()[static_cast<std::size_t>(yFromTop * 32 + x) * channels];
            return Rgba{p[0], p[1], p[2], 255};
        };
        EXPECT_TRUE(near(pixel(8, 7), Rgba{255, 0, 0, 255}, tolerance)) << name << " " << pixel(8, 7);
        EXPECT_TRUE(near(pixel(24, 8), Rgba{0, 0, 255, 255}, tolerance)) << name << " " << pixel(24, 8);
        EXPECT_TRUE(near(pixel(6, 1), Rgba{0, 0, 255, 255}, tolerance)) << name << " " << pixel(6, 1);
    }
    // A JPEG file starts with the SOI marker.
    std::ifstream jpeg(_folder + "rt.jpg", std::ios::binary);
    std::string head(3, '\0');
    jpeg.read(&head[0], 3);
    EXPECT_EQ(head, std::string("\xFF\xD8\xFF", 3));
}

TEST_F(RenderTextures, BrokenJpegDataIsRefusedWithoutEndingTheProcess) {
    director(16, 16);
    engine::RenderTexture* rt = paintedTarget();
    ASSERT_TRUE(rt->saveToFile("rt.jpg", engine::Image::Format::JPG, false));
    drawFrame(engine::Scene::create());
    std::ifstream in(_folder + "rt.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    for (std::size_t cut : {bytes.size() / 2, std::size_t(40), std::size_t(4)}) {
        engine::Image image;
        std::string broken = bytes.substr(0, cut);
        broken[broken.size() - 1] ^= 0x5A;
        // Either refused or decoded with what libjpeg could recover: never a crash.
        image.initWithImageData(reinterpret_cast<const unsigned char*>(broken.data()), broken.size());
    }
    std::string garbage = std::string("\xFF\xD8\xFF", 3) + std::string(64, '\x01');
    engine::Image image;
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size()));
}

} // namespace
