// Grids drawn: a node with an active grid is drawn through the grid's
// texture onto its mesh. Every grid effect runs on a picture of distinct
// 8-pixel squares filling a 64 x 64 frame, sampled half way (time stepped in
// fixed deltas), and the frame read back must show the movement the effect
// names; stopping the grid gives the plain frame back.

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/grids/ActionGrid.h"
#include "engine/grids/Grid.h"
#include "engine/grids/NodeGrid.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace render_grids_test {

using engine::Size;
using engine::Vec2;
using gltest::Rgba;

constexpr int kSide = 64;  // frame and picture, pixels
constexpr int kSquare = 8; // one square of the picture

// Square (i, j), i from the left, j from the bottom: red codes the column,
// green the row, blue alternates like a checkerboard.
Rgba squareColor(int i, int j) { return Rgba{32 * i + 16, 32 * j + 16, (i + j) % 2 ? 255 : 0, 255}; }

struct Frame {
    std::vector<unsigned char> rgba;
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= kSide || y >= kSide || rgba.size() < kSide * kSide * 4u)
            return Rgba{-1, -1, -1, -1};
        const std::size_t i = (static_cast<std::size_t>(y) * kSide + x) * 4;
        return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// VARNOKT_PIXEL_DUMP=DIR keeps a frame as DIR/<name>.png, to look at.
void dumpFrame(const Frame& f, const std::string& name) {
    const char* dir = std::getenv("VARNOKT_PIXEL_DUMP");
    if (!dir || !*dir || f.rgba.size() < kSide * kSide * 4u)
        return;
    std::vector<unsigned char> topFirst(f.rgba.size());
    const std::size_t row = kSide * 4;
    for (int y = 0; y < kSide; ++y)
        std::copy(f.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                  f.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                  topFirst.begin() + static_cast<std::ptrdiff_t>((kSide - 1 - y) * row));
    engine::Image image;
    image.initWithRawData(topFirst.data(), topFirst.size(), kSide, kSide, 8);
    image.saveToFile(std::string(dir) + "/" + name + ".png", true);
}

bool same(const Rgba& a, const Rgba& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool background(const Rgba& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// Share of the pixels that are not the same in both frames.
double changedShare(const Frame& a, const Frame& b) {
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            changed += same(a.at(x, y), b.at(x, y)) ? 0 : 1;
    return changed / double(kSide * kSide);
}

int backgroundCount(const Frame& f) {
    int count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            count += background(f.at(x, y)) ? 1 : 0;
    return count;
}

// Where, along row y, the picture first passes from column 3 (red 112) to
// column 4 (red 144): one x for every row of a straight edge.
int edgeAlongRow(const Frame& f, int y) {
    for (int x = 12; x < 52; ++x)
        if (f.at(x, y).r > 128 && f.at(x - 1, y).r <= 128 && !background(f.at(x - 1, y)))
            return x;
    return -1;
}

// How far the edge between columns 3 and 4 wanders over the middle rows.
int edgeWander(const Frame& f) {
    int lo = kSide, hi = -1;
    for (int y = 12; y < 52; ++y) {
        const int x = edgeAlongRow(f, y);
        if (x < 0)
            continue;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return hi < 0 ? 0 : hi - lo;
}

// Pixels within the radius around the middle mostly changed, pixels beyond
// the outer radius not at all.
void expectChangedOnlyAround(const Frame& mid, const Frame& plain, float inner, float outer) {
    int inside = 0, changedInside = 0, outsideChanged = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float r = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const bool changed = !same(mid.at(x, y), plain.at(x, y));
            if (r < inner) {
                ++inside;
                changedInside += changed ? 1 : 0;
            } else if (r > outer) {
                outsideChanged += changed ? 1 : 0;
            }
        }
    EXPECT_GT(changedInside, inside / 5) << "the middle hardly moved";
    EXPECT_EQ(outsideChanged, 0) << "the effect reached past its radius";
}

using Check = std::function<void(const Frame& plain, const Frame& frame)>;

struct EffectCase {
    const char* name;
    std::function<engine::ActionInterval*()> make; // one second long
    float sampleAt;                                // share of the duration
    Check atSample;
    Check atEnd; // may be empty: the effect leaves the grid as it likes
};

void expectMirrored(const Frame& plain, const Frame& f, bool acrossX) {
    int wrong = 0;
    for (int y = 2; y < kSide - 2; y += 3)
        for (int x = 2; x < kSide - 2; x += 3) {
            const Rgba expected = acrossX ? plain.at(kSide - 1 - x, y) : plain.at(x, kSide - 1 - y);
            wrong += same(f.at(x, y), expected, 10) ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0) << "not the mirror image";
}

// The 16 x 16 blocks of f, each found whole in plain, each source once.
void expectBlocksPermuted(const Frame& plain, const Frame& f) {
    std::set<std::pair<int, int>> used;
    int moved = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            bool found = false;
            for (int c = 0; c < 4 && !found; ++c)
                for (int d = 0; d < 4 && !found; ++d)
                    if (!used.count({c, d}) && same(f.at(a * 16 + 4, b * 16 + 4), plain.at(c * 16 + 4, d * 16 + 4)) &&
                        same(f.at(a * 16 + 12, b * 16 + 12), plain.at(c * 16 + 12, d * 16 + 12))) {
                        used.insert({c, d});
                        moved += (a != c || b != d) ? 1 : 0;
                        found = true;
                    }
            EXPECT_TRUE(found) << "block " << a << "," << b << " is no block of the picture";
        }
    EXPECT_GE(moved, 2);
}

// Tile (i, j) of an 8 x 8 grid is off (background) or whole (as plain).
int tilesOff(const Frame& plain, const Frame& f) {
    int off = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int x = i * 8 + 4, y = j * 8 + 4;
            if (background(f.at(x, y)) && background(f.at(x - 3, y - 3)) && background(f.at(x + 3, y + 3)))
                ++off;
            else
                EXPECT_TRUE(same(f.at(x, y), plain.at(x, y)) && same(f.at(x - 3, y - 3), plain.at(x - 3, y - 3)))
                    << "tile " << i << "," << j << " is neither off nor whole";
        }
    return off;
}

const Size kGrid8(8, 8);
const Vec2 kMiddle(32, 32);

const std::vector<EffectCase>& effectCases() {
    static const std::vector<EffectCase> cases = {
        {"Waves3D",
         [] { return engine::Waves3D::create(1, kGrid8, 1, 20); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             // Half way the surface sinks away, most at the top right (z grows with x + y).
             EXPECT_TRUE(background(f.at(62, 62))) << f.at(62, 62);
             EXPECT_TRUE(same(f.at(1, 1), plain.at(1, 1), 12));
         },
         {}},
        {"FlipX3D", [] { return engine::FlipX3D::create(1); }, 0.5f,
         [](const Frame&, const Frame& f) { EXPECT_GT(backgroundCount(f), kSide * (kSide - 3)) << "not edge-on"; },
         [](const Frame& plain, const Frame& f) { expectMirrored(plain, f, true); }},
        {"FlipY3D", [] { return engine::FlipY3D::create(1); }, 0.5f,
         [](const Frame&, const Frame& f) { EXPECT_GT(backgroundCount(f), kSide * (kSide - 3)) << "not edge-on"; },
         [](const Frame& plain, const Frame& f) { expectMirrored(plain, f, false); }},
        {"Lens3D",
         [] { return engine::Lens3D::create(1, Size(16, 16), kMiddle, 24); },
         0.5f,
         [](const Frame& plain, const Frame& f) { expectChangedOnlyAround(f, plain, 20, 30); },
         {}},
        {"Ripple3D",
         [] { return engine::Ripple3D::create(1, Size(16, 16), kMiddle, 24, 2, 10); },
         0.5f,
         [](const Frame& plain, const Frame& f) { expectChangedOnlyAround(f, plain, 20, 30); },
         {}},
        {"Shaky3D",
         [] { return engine::Shaky3D::create(1, kGrid8, 3, false); },
         0.5f,
         [](const Frame&, const Frame& f) { EXPECT_GE(edgeWander(f), 2); },
         {}},
        {"Liquid",
         [] { return engine::Liquid::create(1, kGrid8, 2, 10); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             EXPECT_GE(edgeWander(f), 3) << "the straight edges stayed straight";
             EXPECT_TRUE(same(f.at(0, 0), plain.at(0, 0))); // the border stays
         },
         {}},
        {"Waves",
         [] { return engine::Waves::create(1, kGrid8, 2, 10, true, true); },
         0.5f,
         [](const Frame&, const Frame& f) { EXPECT_GE(edgeWander(f), 3); },
         {}},
        // Whole twirls are undone at every half: a quarter in, the twist is greatest.
        {"Twirl",
         [] { return engine::Twirl::create(1, kGrid8, kMiddle, 1, 2); },
         0.25f,
         [](const Frame&, const Frame& f) { EXPECT_GE(edgeWander(f), 3); },
         {}},
        {"PageTurn3D", [] { return engine::PageTurn3D::create(1, kGrid8); }, 0.5f,
         [](const Frame& plain, const Frame& f) {
             // Half turned: the bottom right corner is lifted off, the page
             // still lies at the top left, and its turned part is upside down.
             EXPECT_TRUE(background(f.at(62, 1))) << f.at(62, 1);
             EXPECT_FALSE(background(f.at(2, 61)));
             EXPECT_GT(backgroundCount(f), kSide * kSide / 5);
             EXPECT_GT(changedShare(plain, f), 0.3);
         },
         [](const Frame&, const Frame& f) { EXPECT_EQ(backgroundCount(f), kSide * kSide); }},
        {"ShakyTiles3D",
         [] { return engine::ShakyTiles3D::create(1, kGrid8, 3, false); },
         0.5f,
         [](const Frame& plain, const Frame& f) { EXPECT_GT(changedShare(plain, f), 0.05); },
         {}},
        {"ShatteredTiles3D",
         [] { return engine::ShatteredTiles3D::create(1, kGrid8, 4, false); },
         0.5f,
         [](const Frame& plain, const Frame& f) { EXPECT_GT(changedShare(plain, f), 0.05); },
         {}},
        {"ShuffleTiles", [] { return engine::ShuffleTiles::create(1, Size(4, 4), 3); }, 0.5f,
         [](const Frame& plain, const Frame& f) { EXPECT_GT(changedShare(plain, f), 0.1); },
         [](const Frame& plain, const Frame& f) { expectBlocksPermuted(plain, f); }},
        // The fade sweeps towards its corner or side: what lies behind goes first.
        {"FadeOutTRTiles",
         [] { return engine::FadeOutTRTiles::create(1, kGrid8); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             EXPECT_TRUE(background(f.at(1, 1))) << f.at(1, 1);
             EXPECT_TRUE(same(f.at(62, 62), plain.at(62, 62)));
         },
         {}},
        {"FadeOutBLTiles",
         [] { return engine::FadeOutBLTiles::create(1, kGrid8); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             EXPECT_TRUE(background(f.at(62, 62))) << f.at(62, 62);
             EXPECT_TRUE(same(f.at(1, 1), plain.at(1, 1)));
         },
         {}},
        {"FadeOutUpTiles",
         [] { return engine::FadeOutUpTiles::create(1, kGrid8); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             EXPECT_TRUE(background(f.at(30, 1))) << f.at(30, 1);
             EXPECT_TRUE(same(f.at(30, 62), plain.at(30, 62)));
         },
         {}},
        {"FadeOutDownTiles",
         [] { return engine::FadeOutDownTiles::create(1, kGrid8); },
         0.5f,
         [](const Frame& plain, const Frame& f) {
             EXPECT_TRUE(background(f.at(30, 62))) << f.at(30, 62);
             EXPECT_TRUE(same(f.at(30, 1), plain.at(30, 1)));
         },
         {}},
        {"TurnOffTiles", [] { return engine::TurnOffTiles::create(1, kGrid8, 5); }, 0.5f,
         [](const Frame& plain, const Frame& f) { EXPECT_EQ(tilesOff(plain, f), 32); },
         [](const Frame&, const Frame& f) { EXPECT_EQ(backgroundCount(f), kSide * kSide); }},
        {"WavesTiles3D",
         [] { return engine::WavesTiles3D::create(1, kGrid8, 1, 20); },
         0.5f,
         [](const Frame& plain, const Frame& f) { EXPECT_GT(changedShare(plain, f), 0.05); },
         {}},
        // Whole jumps land at every half: a quarter in, the tiles are highest and lowest.
        {"JumpTiles3D",
         [] { return engine::JumpTiles3D::create(1, kGrid8, 1, 20); },
         0.25f,
         [](const Frame& plain, const Frame& f) { EXPECT_GT(changedShare(plain, f), 0.05); },
         {}},
        {"SplitRows", [] { return engine::SplitRows::create(1, 4); }, 0.5f,
         [](const Frame& plain, const Frame& f) {
             // Even rows leave to the left, odd rows to the right, by half the width.
             EXPECT_TRUE(same(f.at(10, 8), plain.at(42, 8)));
             EXPECT_TRUE(same(f.at(42, 24), plain.at(10, 24)));
             EXPECT_TRUE(background(f.at(42, 8)));
         },
         [](const Frame&, const Frame& f) { EXPECT_EQ(backgroundCount(f), kSide * kSide); }},
        {"SplitCols", [] { return engine::SplitCols::create(1, 4); }, 0.5f,
         [](const Frame& plain, const Frame& f) {
             // Even columns leave downwards, odd ones upwards.
             EXPECT_TRUE(same(f.at(8, 10), plain.at(8, 42)));
             EXPECT_TRUE(same(f.at(24, 42), plain.at(24, 10)));
             EXPECT_TRUE(background(f.at(8, 42)));
         },
         [](const Frame&, const Frame& f) { EXPECT_EQ(backgroundCount(f), kSide * kSide); }},
    };
    return cases;
}

// Keeps an object alive for a scope.
struct HeldRef {
    explicit HeldRef(engine::Ref* ref) : held(ref) { held->retain(); }
    ~HeldRef() { held->release(); }
    HeldRef(const HeldRef&) = delete;
    HeldRef& operator=(const HeldRef&) = delete;
    engine::Ref* held;
};

class GridPixels : public gltest::GLFrame {
protected:
    // A fresh director and scene: the picture in a grid node.
    void setUpScene() {
        engine::Director::destroyInstance();
        drain();
        director(kSide, kSide);
        scene = engine::Scene::create();
        node = engine::NodeGrid::create();
        engine::Sprite* sprite = engine::Sprite::createWithTexture(
            texture(kSide, kSide, [](int x, int y) { return squareColor(x / kSquare, (kSide - 1 - y) / kSquare); }));
        sprite->setPosition(kSide / 2.0f, kSide / 2.0f);
        node->addChild(sprite);
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
    }

    // One frame after dt seconds, read back.
    Frame step(float dt) {
        engine::Director::getInstance()->mainLoop(dt);
        Frame f;
        EXPECT_TRUE(view()->readPixels(f.rgba));
        return f;
    }

    engine::Scene* scene = nullptr;
    engine::NodeGrid* node = nullptr;
};

TEST_F(GridPixels, EveryEffectMovesThePictureAsItsNameSays) {
    for (const EffectCase& c : effectCases()) {
        SCOPED_TRACE(c.name);
        setUpScene();
        const Frame plain = step(0);
        ASSERT_TRUE(same(plain.at(4, 4), squareColor(0, 0))) << plain.at(4, 4);
        node->runAction(c.make());
        step(0); // the effect's first step, at time 0
        const Frame sample = step(c.sampleAt);
        ASSERT_NE(node->getGrid(), nullptr);
        c.atSample(plain, sample);
        const Frame end = step(1.0f);
        if (c.atEnd)
            c.atEnd(plain, end);
        // A grid taken out of use draws plainly again.
        node->runAction(engine::StopGrid::create());
        const Frame stopped = step(0);
        EXPECT_EQ(changedShare(plain, stopped), 0.0);
        dumpFrame(sample, std::string("grid_") + c.name + "_sample");
        dumpFrame(end, std::string("grid_") + c.name + "_end");
    }
}

TEST_F(GridPixels, AnUnmovedGridDrawsThePlainPictureAndItsSwitchesShow) {
    setUpScene();
    const Frame plain = step(0);
    node->setGrid(engine::Grid3D::create(kGrid8));
    node->getGrid()->setActive(true);
    EXPECT_EQ(changedShare(plain, step(0)), 0.0);

    node->getGrid()->setTextureFlipped(true);
    EXPECT_TRUE(node->getGrid()->isTextureFlipped());
    expectMirrored(plain, step(0), false);
    node->getGrid()->setTextureFlipped(false);

    // Only the left half is covered: the rest is not drawn while the grid is active.
    node->getGrid()->setGridRect(engine::Rect(0, 0, 32, 64));
    const Frame half = step(0);
    EXPECT_TRUE(same(half.at(10, 10), plain.at(10, 10)));
    EXPECT_TRUE(same(half.at(31, 60), plain.at(31, 60)));
    EXPECT_TRUE(background(half.at(40, 10)));

    node->getGrid()->setActive(false);
    EXPECT_EQ(changedShare(plain, step(0)), 0.0);
}

TEST_F(GridPixels, AmplitudeEnvelopesReverseAndReuseActOnTheGrid) {
    setUpScene();
    const Frame plain = step(0);
    // Rising amplitude: nothing at the start, the full wave at the end.
    // The effects are held to read their rate after they finish.
    auto* waves = engine::Waves3D::create(1, kGrid8, 1, 20);
    const HeldRef holdWaves(waves);
    node->runAction(engine::AccelAmplitude::create(waves, 1));
    EXPECT_EQ(changedShare(plain, step(0)), 0.0);
    step(0.5f);
    EXPECT_NEAR(waves->getAmplitudeRate(), 0.5f, 1e-5);
    step(0.5f);
    EXPECT_NEAR(waves->getAmplitudeRate(), 1.0f, 1e-5);
    node->stopAllActions();

    // Falling amplitude ends flat; rising and falling is flat at both ends.
    auto* fading = engine::Waves3D::create(1, kGrid8, 1, 20);
    const HeldRef holdFading(fading);
    node->runAction(engine::DeccelAmplitude::create(fading, 1));
    step(0);
    EXPECT_GT(changedShare(plain, step(0.25f)), 0.05);
    step(0.75f);
    EXPECT_EQ(fading->getAmplitudeRate(), 0.0f);
    node->stopAllActions();
    auto* both = engine::Waves3D::create(1, kGrid8, 1, 20);
    const HeldRef holdBoth(both);
    node->runAction(engine::AccelDeccelAmplitude::create(both, 1));
    step(0);
    step(0.5f);
    EXPECT_NEAR(both->getAmplitudeRate(), 1.0f, 1e-5);
    node->stopAllActions();

    // The reverse of a flip starts mirrored and ends plain.
    auto* flip = engine::FlipX3D::create(1);
    engine::ActionInterval* back = flip->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.0f);
    node->runAction(back);
    expectMirrored(plain, step(0), true);
    EXPECT_GT(backgroundCount(step(0.5f)), kSide * (kSide - 3));
    EXPECT_EQ(changedShare(plain, step(0.5f)), 0.0);
    node->stopAllActions();

    // A reused grid: the next effect starts from the shape the last one left.
    node->runAction(engine::FlipX3D::create(1));
    step(0);
    step(1.0f);
    node->runAction(engine::ReuseGrid::create(1));
    step(0);
    node->runAction(engine::Shaky3D::create(1, Size(1, 1), 0, false)); // moves nothing
    step(0);
    expectMirrored(plain, step(0.5f), true);
}

// A grid of 16 x 16 cells of 4 pixels, its vertices moved by hand: the
// mesh is drawn over as few lines as pass within a sixteenth of a pixel of
// every vertex (steps worked out by hand below), and a mesh reduced to two
// triangles still lays the picture where its vertices are.
TEST_F(GridPixels, SmoothGridsAreDrawnWithFewerTrianglesWhereTheyStayFlat) {
    struct Surface {
        const char* name;
        std::function<engine::Vec3(const engine::Vec3&)> move;
        long columnStep, rowStep;
    };
    const std::vector<Surface> surfaces = {
        {"flat", [](const engine::Vec3& v) { return v; }, 16, 16},
        {"tilted plane", [](const engine::Vec3& v) { return engine::Vec3(v.x, v.y, -(v.x / 4 + v.y / 8)); }, 16, 16},
        // z = -x^2 / 512: a chord over s cells (4s pixels) misses the middle
        // by (2s)^2 / 512, 1/32 pixel for s = 2 and 1/8 for s = 4; rows stay straight.
        {"bent along x", [](const engine::Vec3& v) { return engine::Vec3(v.x, v.y, -v.x * v.x / 512); }, 2, 16},
        // One vertex sunk by 2 pixels: no coarser line set passes through it.
        {"one dent",
         [](const engine::Vec3& v) { return engine::Vec3(v.x, v.y, v.x == 32 && v.y == 32 ? -2.0f : 0.0f); }, 1, 1},
        {"moved right by 8", [](const engine::Vec3& v) { return engine::Vec3(v.x + 8, v.y, 0); }, 16, 16},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        setUpScene();
        const Frame plain = step(0);
        auto* grid = engine::Grid3D::create(Size(16, 16));
        ASSERT_NE(grid, nullptr);
        node->setGrid(grid);
        grid->setActive(true);
        for (int x = 0; x <= 16; ++x)
            for (int y = 0; y <= 16; ++y) {
                const Vec2 at(static_cast<float>(x), static_cast<float>(y));
                grid->setVertex(at, surface.move(grid->getOriginalVertex(at)));
            }
        long columnStep = 0, rowStep = 0;
        grid->meshSteps(columnStep, rowStep);
        EXPECT_EQ(columnStep, surface.columnStep);
        EXPECT_EQ(rowStep, surface.rowStep);
        const Frame f = step(0);
        if (surface.name == std::string("moved right by 8")) {
            int wrong = 0;
            for (int y = 1; y < kSide - 1; y += 2)
                for (int x = 9; x < kSide - 1; x += 2)
                    wrong += same(f.at(x, y), plain.at(x - 8, y)) ? 0 : 1;
            EXPECT_EQ(wrong, 0) << "not the picture moved right";
            EXPECT_TRUE(background(f.at(3, 30))) << f.at(3, 30);
        } else if (surface.name == std::string("flat")) {
            EXPECT_EQ(changedShare(plain, f), 0.0);
        }
    }
}

TEST_F(GridPixels, GridsOfNoTileOrTooManyVerticesOrNoAreaAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](const std::string& line) { lines.push_back(line); });
    setUpScene();
    const Frame plain = step(0);
    for (const Size& size : {Size(0, 4), Size(1e9f, 1e9f), Size(300, 300)}) {
        lines.clear();
        node->runAction(engine::Waves3D::create(1, size, 1, 20));
        step(0);
        EXPECT_EQ(changedShare(plain, step(0.5f)), 0.0);
        EXPECT_EQ(node->getGrid(), nullptr);
        EXPECT_EQ(lines.size(), 1u) << size.width;
        node->stopAllActions();
    }
    // A node whose grid rectangle covers nothing gets no grid either.
    lines.clear();
    node->setGridRect(engine::Rect(5, 5, 0, 10));
    node->runAction(engine::Waves3D::create(1, kGrid8, 1, 20));
    step(0);
    EXPECT_EQ(changedShare(plain, step(0.5f)), 0.0);
    EXPECT_EQ(node->getGrid(), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(engine::Grid3D::create(Size(1e9f, 1e9f)), nullptr);
    EXPECT_EQ(engine::TiledGrid3D::create(Size(200, 200)), nullptr); // 160000 vertices
    EXPECT_NE(engine::TiledGrid3D::create(Size(100, 100)), nullptr);
    engine::removeLogSink(sink);
}

} // namespace render_grids_test
