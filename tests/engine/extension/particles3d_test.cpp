// 3D particle systems: effect files read or refused (one log line each),
// particles moving, scaling and fading as the effect says (positions
// against the constant-acceleration formula), drawn particles rising in
// the frame as time is stepped, and hidden behind opaque 3D.

#include <cstdio>
#include <string>

#include "engine/3d/Sprite3D.h"
#include "engine/base/Log.h"
#include "engine/extension/ParticleSystem3D.h"
#include "support/gl_frame.h"

namespace {

using engine::PUParticleSystem3D;
using engine::Vec3;

// Writes the text to the test's temporary directory and gives back its path, or an empty string
// when the file can't be opened. A second call with the same name replaces the earlier file.
std::string writeEffectFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// One refusal: an empty text stands for a file that does not exist, and reason is a piece of text
// that the single log line has to contain.
struct BadEffect {
    const char* name;
    // A std::string and not a char pointer, because the DeepNesting entry is put together at run
    // time.
    std::string text;
    const char* reason;
};

class Particle3DRefuses : public ::testing::TestWithParam<BadEffect> {};

TEST_P(Particle3DRefuses, BadEffectFilesGiveNilAndOneLogLine) {
    // With an empty text nothing is written, so create() gets a path to a file that was never
    // made.
    const std::string path =
        GetParam().text.empty()
            ? ::testing::TempDir() + "no_such_effect.json"
            : writeEffectFile(std::string("bad_effect_") + GetParam().name + ".json", GetParam().text);
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it must not outlive this test body.
    const int sink = engine::addLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(PUParticleSystem3D::create(path), nullptr);
    // Taken out before the first ASSERT: a failing ASSERT returns at once and would leave a sink
    // that points at a dead vector.
    engine::removeLogSink(sink);
    // Stops here on an empty list, as the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
}

// NotJson and DeepNesting both expect "offset". The brackets of DeepNesting balance, 100 open and
// 100 closed, so it is the depth that has to be refused while parsing, not a syntax error.
const BadEffect kBadEffects[] = {
    {"NotJson", "{\"version\": 1,", "offset"},
    {"NoVersion", "{\"emitter\": {}}", "version"},
    {"WrongVersion", "{\"version\": 2}", "only version 1"},
    {"RateTooHigh", R"({"version": 1, "emitter": {"rate": 1e9}})", "emitter.rate"},
    {"LifeBackwards", R"({"version": 1, "emitter": {"life": [2, 1]}})", "min above max"},
    {"ZeroDirection", R"({"version": 1, "emitter": {"direction": [0, 0, 0]}})", "emitter.direction"},
    {"ShortVector", R"({"version": 1, "emitter": {"box": [1, 2]}})", "emitter.box"},
    {"UnknownAffector", R"({"version": 1, "affectors": [{"type": "wind"}]})", "unknown affector"},
    {"ColourOutOfRange", R"({"version": 1, "affectors": [{"type": "color", "from": [2,0,0,1], "to": [0,0,0,0]}]})",
     "affectors[0].from"},
    {"QuotaTooHigh", R"({"version": 1, "quota": 1e7})", "quota"},
    {"BadBlend", R"({"version": 1, "renderer": {"blend": "multiply"}})", "renderer.blend"},
    {"DeepNesting", "{\"version\": 1, \"emitter\": " + std::string(100, '[') + std::string(100, ']') + "}", "offset"},
    {"Missing", "", "no such file"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Particles3D, Particle3DRefuses, ::testing::ValuesIn(kBadEffects),
                         [](const ::testing::TestParamInfo<BadEffect>& info) { return info.param.name; });

class Particles3D : public gltest::GLFrame {};

TEST_F(Particles3D, ParticlesMoveUnderTheForceAndScaleAndFadeWithAge) {
    // 4 particles a second, each living 2 s, thrown up at 30 and pulled down at 10.
    const std::string path = writeEffectFile("thrown_effect.json", R"({"version": 1, "quota": 50,
      "emitter": {"rate": 4, "life": 2, "direction": [0, 1, 0], "speed": 30},
      "affectors": [{"type": "force", "acceleration": [0, -10, 0]},
                    {"type": "scale", "from": 2, "to": 6},
                    {"type": "color", "from": [1, 1, 1, 1], "to": [1, 0, 0, 0]}],
      "renderer": {"blend": "additive"}})");
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getParticleQuota(), 50u);
    EXPECT_EQ(system->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    // Set before the start, so that the first particle is born at x = 5.
    system->setPosition3D(Vec3(5, 0, 0));
    system->startParticleSystem();
    system->forceUpdate(0.25f); // the first particle is born at the end of this step
    ASSERT_EQ(system->getAliveParticleCount(), 1);
    // Kept across the following steps: the checks at one second rely on the pool leaving a living
    // particle at the same address.
    const engine::Particle3D* first = system->getParticlePool().getActiveDataList()[0];
    EXPECT_NEAR(first->position.x, 5, 1e-4);
    EXPECT_NEAR(first->position.y, 0, 1e-4);
    // Four steps of 0.25 s make the particle one second old. Moving it by the old velocity in each
    // step would give y = 26.25 and by the new one 23.75, so a tolerance of 1e-3 accepts only the
    // exact formula.
    for (int i = 0; i < 4; ++i)
        system->forceUpdate(0.25f);
    // One second old: y = 30 t - 5 t^2 = 25, half way through its life.
    EXPECT_NEAR(first->position.y, 25, 1e-3);
    EXPECT_NEAR(first->velocity.y, 20, 1e-3);
    // Half of the life is over: 2 + (6 - 2) * 0.5 = 4, and green and alpha fall from 1 to 0.5 in
    // the same way.
    EXPECT_NEAR(first->size, 4, 1e-4);
    EXPECT_NEAR(first->color.g, 0.5f, 1e-4);
    EXPECT_NEAR(first->color.a, 0.5f, 1e-4);
    // Births at 0.25, 0.5, 0.75, 1.0 and 1.25 s, none of them two seconds old yet.
    EXPECT_EQ(system->getAliveParticleCount(), 5);
    // At two seconds it dies.
    for (int i = 0; i < 4; ++i)
        system->forceUpdate(0.25f);
    // Nine were born by 2.25 s and the first has died, which leaves 8. From here on first must not
    // be read, since its particle is no longer alive.
    EXPECT_EQ(system->getAliveParticleCount(), 8);
    for (const engine::Particle3D* p : system->getParticlePool().getActiveDataList())
        EXPECT_GT(p->timeToLive, 0.0f);
}

TEST_F(Particles3D, DrawnParticlesRiseOverASecond) {
    director(64, 64)->setProjection(engine::Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    const std::string path = writeEffectFile("rising_effect.json", R"({"version": 1,
      "emitter": {"rate": 10, "life": 5, "direction": [0, 1, 0], "speed": 20},
      "affectors": [{"type": "scale", "from": 6, "to": 6},
                    {"type": "color", "from": [1, 1, 1, 1], "to": [1, 1, 1, 1]}]})");
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    ASSERT_NE(system, nullptr);
    system->setPosition3D(Vec3(32, 10, 0));
    scene->addChild(system);
    system->startParticleSystem();
    drawFrame(scene);
    drawFrame(nullptr); // the frame after a scene starts steps no time
    engine::Director* d = engine::Director::getInstance();
    d->mainLoop(0.1f); // one particle, at the emitter
    drawFrame(nullptr);
    // The particle is 6 across and centred on y = 10, so it covers about 7 to 13 and leaves y = 24
    // dark.
    EXPECT_GT(at(32, 10).r, 200);
    EXPECT_EQ(at(32, 24).r, 0);
    for (int i = 0; i < 10; ++i)
        d->mainLoop(0.1f);
    drawFrame(nullptr);
    // The first particle rose 20: the column of particles reaches y = 30, no higher.
    EXPECT_GT(at(32, 30).r, 200);
    // Births are 0.1 s apart at speed 20, so neighbours stand 2 apart. At size 6 they overlap, and
    // the column has no gap at y = 20.
    EXPECT_GT(at(32, 20).r, 200);
    EXPECT_EQ(at(32, 40).r, 0);
    EXPECT_EQ(at(20, 20).r, 0);
}

// One placing of the particles in depth against the square, and whether they should be seen there.
struct DepthCase {
    const char* name;
    float z; // of the particle system; the square is at 0
    bool particleShows;
};

// GLFrame takes no parameter itself, so WithParamInterface adds GetParam() to it.
class ParticleDepth : public gltest::GLFrame, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ParticleDepth, ParticlesBehindAnOpaqueMeshAreHidden) {
    director(64, 64)->setProjection(engine::Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    // A 20 x 20 square around its own origin, made of two triangles. Placed at (32, 32) it covers
    // 22 to 42 both ways, wider than the particle of size 8, and is expected to draw white.
    auto model = engine::parseModelJson(R"({"version": 1, "meshes": [{"attributes": ["position"],
        "vertices": [-10,-10,0, 10,-10,0, 10,10,0, -10,10,0], "indices": [0, 1, 2, 0, 2, 3]}]})",
                                        "square");
    ASSERT_NE(model, nullptr);
    engine::Sprite3D* square = engine::Sprite3D::create();
    square->initWithModel(model);
    square->setPosition3D(Vec3(32, 32, 0));
    // No renderer section, so the default blend is used. It has to cover white with red: additive
    // blending would leave the pixel white and the InFront case would fail.
    const std::string path = writeEffectFile("still_red_effect.json", R"({"version": 1,
      "emitter": {"rate": 10, "life": 5, "speed": 0},
      "affectors": [{"type": "scale", "from": 8, "to": 8},
                    {"type": "color", "from": [1, 0, 0, 1], "to": [1, 0, 0, 1]}]})");
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    ASSERT_NE(system, nullptr);
    system->setPosition3D(Vec3(32, 32, GetParam().z));
    // Visited after the square whichever way round it stands.
    scene->addChild(square);
    // Drawn later, the particle would paint over the square in both cases if order alone decided,
    // so Behind passes only when depth is tested.
    scene->addChild(system, 1);
    system->startParticleSystem();
    // One particle must exist before the only frame is drawn: 0.1 s at 10 a second gives one, and
    // speed 0 keeps it at the centre.
    system->forceUpdate(0.1f);
    drawFrame(scene);
    const gltest::Rgba seen = at(32, 32);
    if (GetParam().particleShows)
        EXPECT_TRUE(near(seen, gltest::Rgba{255, 0, 0, 255}, 3)) << seen;
    else
        EXPECT_TRUE(near(seen, gltest::Rgba{255, 255, 255, 255}, 3)) << seen;
}

INSTANTIATE_TEST_SUITE_P(Particles3D, ParticleDepth,
                         ::testing::Values(DepthCase{"Behind", -10, false}, DepthCase{"InFront", 10, true}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

} // namespace
