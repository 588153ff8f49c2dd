// Particle descriptions in the key set particle authoring tools export
// (fixtures from tests/data/particles/make_particles.py): their values
// arrive under our names, and the system emits and draws with the green
// texture the file names or carries. A plist with no particle keys at all
// says so in one log line.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "support/gl_frame.h"

namespace {

using engine::ParticleSystemQuad;
using engine::Vec2;
using gltest::Rgba;

// Loads particle plists written with the authoring tools' keys and checks them in two ways:
// through the getters, and in the pixels of a drawn frame. The base fixture brings up the GL
// frame, and this one adds the fixture folder to the file search for the length of a test. The
// pixel fixture inherits that setup and runs its one test for both ways of carrying a texture. The
// last test reads the log instead, for a plist in neither key set.
class ParticleToolKeys : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/particles/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        GLFrame::TearDown();
    }

private:
    std::vector<std::string> _savedPaths;
};

TEST_F(ParticleToolKeys, ToolValuesArriveUnderOurNames) {
    ParticleSystemQuad* system = ParticleSystemQuad::create("tool-keys.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(system->getDuration(), -1.0f);
    EXPECT_FLOAT_EQ(system->getLife(), 5.0f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 4.0f); // 20 particles over 5 s of life
    EXPECT_FLOAT_EQ(system->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 12.0f);
    EXPECT_EQ(system->getGravity(), Vec2(0.0f, -10.0f));
    // The emitter position in the file becomes the position of the node itself; the pixel test
    // below counts on it.
    EXPECT_EQ(system->getPosition(), Vec2(32.0f, 32.0f));
    EXPECT_FLOAT_EQ(system->getStartSize(), 16.0f);
    EXPECT_FLOAT_EQ(system->getEndSize(), 16.0f);
    EXPECT_EQ(system->getStartColor(), engine::Color4F(1, 1, 1, 1));
    EXPECT_EQ(system->getEndColorVar(), engine::Color4F(0, 0, 0, 0));
    EXPECT_EQ(system->getEmitterMode(), 0);
    EXPECT_EQ(system->getBlendFunc().src, 770u);
    EXPECT_EQ(system->getBlendFunc().dst, 771u);
    ASSERT_NE(system->getTexture(), nullptr);
    // The fixture image is 4 pixels wide, so this tells a loaded file from an empty texture.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);

    ParticleSystemQuad* orbit = ParticleSystemQuad::create("tool-keys-embedded.plist");
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->getEmitterMode(), 1);
    EXPECT_FLOAT_EQ(orbit->getRotatePerSecond(), 45.0f);
    EXPECT_FLOAT_EQ(orbit->getRotatePerSecondVar(), 5.0f);
    // The getters here belong to radius mode, which this file selects; the texture comes from data
    // inside the plist.
    EXPECT_FLOAT_EQ(orbit->getStartRadius(), 0.0f);
    ASSERT_NE(orbit->getTexture(), nullptr);
    EXPECT_EQ(orbit->getTexture()->getPixelsHigh(), 4);
}

// Joins the search path set up above with a file name as parameter, so both plists go through the
// same drawing test.
class ParticleToolPixels : public ParticleToolKeys, public ::testing::WithParamInterface<const char*> {};

// The file puts the emitter at (32, 32) and the 16-point particles stay on it.
TEST_P(ParticleToolPixels, EmitsAndDrawsWithItsTexture) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    ParticleSystemQuad* system = ParticleSystemQuad::create(GetParam());
    ASSERT_NE(system, nullptr);
    scene->addChild(system);
    // The first call hands the scene over; the one after the loop passes none and so draws the
    // same scene again with its particles out.
    drawFrame(scene);
    // Four frames of 0.25 s make one second, time for about four particles at the 4 per second of
    // tool-keys.plist.
    for (int i = 0; i < 4; ++i)
        d->mainLoop(0.25f);
    drawFrame(nullptr);
    EXPECT_GT(system->getParticleCount(), 0);
    // A 16-point particle centred on 32 covers 24 to 40 both ways. The centre and (27, 37) lie
    // inside and must be green; (32, 44) and (18, 32) are 12 and 14 away and must show the
    // background.
    expectPixel(32, 32, Rgba{0, 255, 0, 255});
    expectPixel(27, 37, Rgba{0, 255, 0, 255});
    expectPixel(32, 44, Rgba{0, 0, 0, 255});
    expectPixel(18, 32, Rgba{0, 0, 0, 255});
}

INSTANTIATE_TEST_SUITE_P(Render, ParticleToolPixels, ::testing::Values("tool-keys.plist", "tool-keys-embedded.plist"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file names cannot serve as they are.
                             return info.index == 0 ? std::string("TextureFile") : std::string("EmbeddedTexture");
                         });

TEST_F(ParticleToolKeys, AFileWithNeitherKeySetSaysSoOnce) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](const std::string& line) { lines.push_back(line); });
    ParticleSystemQuad* system = ParticleSystemQuad::create("no-particle-keys.plist");
    // Taken off before the first ASSERT, which would leave the test early with the sink still
    // writing into a dead vector.
    engine::removeLogSink(sink);
    ASSERT_NE(system, nullptr);
    // The system is still made, but with room for no particles.
    EXPECT_EQ(system->getTotalParticles(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no-particle-keys.plist"), std::string::npos) << lines[0];
    // The line has to name a key that was looked for, so the reader can see what the file lacks.
    EXPECT_NE(lines[0].find("maxParticles"), std::string::npos) << lines[0];
}

} // namespace
