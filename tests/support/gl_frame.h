#pragma once

// Headless pixel tests: one offscreen GL context per test program, shared by
// every test in it; each test gets a fresh director drawing into it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLContextEGL.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace gltest {

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The view made for the program, held until its end (null before).
inline engine::GLViewImpl*& heldView() {
    static engine::GLViewImpl* held = nullptr;
    return held;
}

// The shared view; null when this machine has no EGL.
inline engine::GLViewImpl* sharedView() {
    static engine::GLViewImpl* view = [] {
        setenv("VARNOKT_HEADLESS", "1", 1);
        engine::GLViewImpl* made = engine::GLViewImpl::createWithRect("pixels", engine::Rect(0, 0, 64, 64), 1.0f);
        made->retain(); // kept for the whole program: GL objects live in its context
        heldView() = made;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return made->getBackend() == engine::GLViewImpl::Backend::Offscreen ? made : nullptr;
    }();
    return view;
}

// Holds the loaded GL driver (Mesa's *_dri.so) in memory for good: the
// display's end unloads it otherwise, and its one-time start-up state, held
// by its globals while it is loaded, then reads as leaked from an unknown
// module.
inline int holdDriverLoaded(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    const std::size_t length = path ? std::strlen(path) : 0;
    if (length > 7 && std::strcmp(path + length - 7, "_dri.so") == 0)
        (void)dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    return 0;
}

// After the last test the shared view goes, and with it the GL driver's
// threads (Mesa's rasterisers and compute workers, as many of each as there
// are cores): the leak checker at exit stops every thread still running to
// scan it, and is to meet the main one only, on any number of cores.
class EndSharedView : public ::testing::Environment {
public:
    void TearDown() override {
        engine::GLViewImpl* held = heldView();
        if (!held)
            return; // no shared view: what the program left stays as it was
        heldView() = nullptr;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        held->release();
        dl_iterate_phdr(holdDriverLoaded, nullptr);
        engine::GLContextEGL::endDriver();
    }
};
inline ::testing::Environment* const kEndSharedView = ::testing::AddGlobalTestEnvironment(new EndSharedView);

class GLFrame : public ::testing::Test {
public:
    void SetUp() override {
        drain();
        engine::Director::destroyInstance();
        _view = sharedView();
        if (!_view)
            GTEST_SKIP() << "no offscreen GL on this machine";
    }

    void TearDown() override {
        drain();
        engine::Director::destroyInstance();
        drain();
    }

    static void drain() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A frame of w x h pixels showing a design area of dw x dh.
    engine::Director* director(int w, int h, float dw = 0, float dh = 0,
                               engine::ResolutionPolicy policy = engine::ResolutionPolicy::EXACT_FIT) {
        _view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        _view->setDesignResolutionSize(dw > 0 ? dw : w, dh > 0 ? dh : h, policy);
        engine::Director* d = engine::Director::getInstance();
        d->setOpenGLView(_view);
        d->setClearColor(engine::Color4F(0, 0, 0, 1));
        _width = w;
        _height = h;
        return d;
    }

    // Runs the scene for one frame and reads the frame back.
    void drawFrame(engine::Scene* scene) {
        engine::Director* d = engine::Director::getInstance();
        if (scene && d->getRunningScene() != scene)
            d->runWithScene(scene);
        d->mainLoop(0.0f);
        ASSERT_TRUE(_view->readPixels(_pixels));
        dumpIfAsked();
    }

    // VARNOKT_PIXEL_DUMP=DIR writes each frame as DIR/<test>.png, to look at.
    void dumpIfAsked() const {
        const char* dir = std::getenv("VARNOKT_PIXEL_DUMP");
        if (!dir || !*dir)
            return;
        std::vector<unsigned char> topFirst(_pixels.size());
        const std::size_t row = static_cast<std::size_t>(_width) * 4;
        for (int y = 0; y < _height; ++y)
            std::copy(_pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                      _pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                      topFirst.begin() + static_cast<std::ptrdiff_t>((_height - 1 - y) * row));
        engine::Image image;
        image.initWithRawData(topFirst.data(), topFirst.size(), _width, _height, 8);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        image.saveToFile(std::string(dir) + "/" + name + ".png", true);
    }

    Rgba pixelAt(int x, int y) const { return at(x, y); }

    // x from the left, y from the bottom of the frame.
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height || _pixels.empty())
            return Rgba{-1, -1, -1, -1}; // nothing read back: no pixel matches
        const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 4;
        return Rgba{_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
    }

    static bool near(const Rgba& a, const Rgba& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    void expectPixel(int x, int y, Rgba expected, int tolerance = 3) const {
        Rgba got = at(x, y);
        EXPECT_TRUE(near(got, expected, tolerance))
            << "pixel " << x << "," << y << " is " << got << ", expected " << expected;
    }

    // A texture of w x h pixels filled by the function (x, y from the top left).
    template <class F>
    static engine::Texture2D* texture(int w, int h, F colorAt) {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = colorAt(x, y);
                unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<unsigned char>(c.r);
                p[1] = static_cast<unsigned char>(c.g);
                p[2] = static_cast<unsigned char>(c.b);
                p[3] = static_cast<unsigned char>(c.a);
            }
        auto* image = new engine::Image();
        image->initWithRawData(rgba.data(), rgba.size(), w, h, 8);
        auto* tex = new engine::Texture2D();
        tex->initWithImage(image);
        tex->setAliasTexParameters();
        image->release();
        tex->autorelease();
        return tex;
    }

    const std::vector<unsigned char>& pixels() const { return _pixels; }
    engine::GLViewImpl* view() const { return _view; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    engine::GLViewImpl* _view = nullptr;
    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
};

} // namespace gltest
