// Particle systems stepped by hand: emission counts from the rate, motion in
// gravity and radius mode against hand-computed positions, duration and
// auto-removal, descriptions read from plist files (texture by file and
// embedded), the presets and the batch node.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::Vec2;

// Drives particle systems directly through update() and addParticle(), with no scene or frame
// loop, so a count or position can be worked out from the step lengths given. The fixture seeds
// the shared random source and points the file search at the particle fixtures before each test,
// then puts the paths back and empties the texture cache. Tests on motion and emission start from
// plainSystem(), which has no variances, and then set a rate or add particles themselves. The
// others read descriptions and presets, check the caps through the log, and check the slots a
// batch node gives its systems.
class Particles : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The random source is shared by all systems, so without a fixed seed a test's draws would
        // depend on which tests ran before it.
        ParticleSystem::setRandomSeed(7);
        auto* files = engine::FileUtils::getInstance();
        // The paths belong to a singleton that outlives the test, so the old list is kept here for
        // TearDown to put back.
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/particles/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        // Fixture images loaded by one test would otherwise stay in the shared cache and be handed
        // to the next.
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineTest::TearDown();
    }

    // A system without variances: every particle is the same.
    static ParticleSystemQuad* plainSystem(int total) {
        // A new system has an emission rate of 0, so nothing appears until the test sets a rate or
        // calls addParticle() itself.
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
        system->setLife(1.0f);
        system->setStartSize(4.0f);
        // With this marker a particle keeps its start size for life, so the size is 4 at every age
        // and a quad reaches 2 to each side of its centre.
        system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setStartColor(engine::Color4F(1, 1, 1, 1));
        system->setEndColor(engine::Color4F(1, 1, 1, 1));
        return system;
    }

    std::vector<std::string> _savedPaths;
};

TEST_F(Particles, EmissionFollowsTheRateAndParticlesDieAfterTheirLife) {
    ParticleSystemQuad* system = plainSystem(50);
    system->setEmissionRate(10.0f);
    // 0.55 s at one every 0.1 s: five particles, each 0.55 s old.
    system->update(0.55f);
    EXPECT_EQ(system->getParticleCount(), 5);
    // Five more; the first five are 1.05 s old and gone.
    system->update(0.5f);
    // Ten particles have been emitted in 1.05 s. The count is back at five only because the dead
    // ones leave the pool in the same update that adds new ones.
    EXPECT_EQ(system->getParticleCount(), 5);
    EXPECT_TRUE(system->isActive());

    // The total caps the pool.
    ParticleSystemQuad* small = plainSystem(3);
    // The life is longer than the step, so no death lowers the count and only the total of 3 can
    // hold back the 100 particles the rate asks for.
    small->setLife(10.0f);
    small->setEmissionRate(100.0f);
    small->update(1.0f);
    EXPECT_EQ(small->getParticleCount(), 3);
    EXPECT_TRUE(small->isFull());
    // A full pool turns a particle down and reports it; it neither grows nor replaces an old one.
    EXPECT_FALSE(small->addParticle());
    // Lowering the total below the live count drops the surplus at once, without waiting for an
    // update.
    small->setTotalParticles(2);
    EXPECT_EQ(small->getParticleCount(), 2);
}

TEST_F(Particles, GravityAndRadiusModesMoveParticlesAsComputedByHand) {
    struct Case {
        const char* name;
        // A plain int, because the setter takes one and the last case needs a value outside the
        // two modes.
        int mode;
        Vec2 expected; // after one step of 1 s
    };
    const Case cases[] = {
        // speed 10 at angle 0, gravity (0, -10): velocity (10, -10) after 1 s
        {"gravity", 0, Vec2(10.0f, -10.0f)},
        // radius 10, a quarter turn per second: (-cos 90°, -sin 90°) * 10
        {"radius", 1, Vec2(0.0f, -10.0f)},
        // out of range: kept, and steps as gravity mode
        {"unknown mode", 5, Vec2(10.0f, -10.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystemQuad* system = plainSystem(1);
        system->setLife(5.0f);
        system->setEmitterMode(c.mode);
        // Each case sets the values of both modes, so the mode alone decides the path. Equal start
        // and end radii keep the particle on a circle of 10 while it turns.
        system->setSpeed(10.0f);
        system->setGravity(Vec2(0.0f, -10.0f));
        system->setStartRadius(10.0f);
        system->setEndRadius(10.0f);
        system->setRotatePerSecond(90.0f);
        EXPECT_EQ(system->getEmitterMode(), c.mode);
        ASSERT_TRUE(system->addParticle());
        // Gravity mode changes the velocity before it moves the particle: (10, 0) becomes (10,
        // -10), and one second of that gives (10, -10). Moving first would end at (10, 0).
        system->update(1.0f);
        ASSERT_EQ(system->getParticleCount(), 1);
        const engine::Particle& p = system->getParticles()[0];
        EXPECT_NEAR(p.pos.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.pos.y, c.expected.y, 1e-4f);
        // The step comes off the life of 5 in every mode, which leaves 4.
        EXPECT_NEAR(p.timeToLive, 4.0f, 1e-5f);
    }
}

TEST_F(Particles, QuadsAreCentredOnTheParticlesAndSizedByThem) {
    ParticleSystemQuad* system = plainSystem(1);
    system->setLife(5.0f);
    system->setSpeed(10.0f);
    // The position has to be set before addParticle(), because a free particle remembers where its
    // emitter stood at birth and later moves are measured from there.
    system->setPosition(100.0f, 50.0f); // a free particle stays where it was emitted
    system->addParticle();
    system->update(1.0f);
    const auto quads = system->quadVertices();
    // Each live particle gives four corners. It has moved 10 to the right at size 4, so in the
    // emitter's space it spans x 8 to 12 and y -2 to 2; corner 0 is the low one and corner 3 the
    // high one.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[0].position.x, 8.0f, 1e-4f);
    EXPECT_NEAR(quads[0].position.y, -2.0f, 1e-4f);
    EXPECT_NEAR(quads[3].position.x, 12.0f, 1e-4f);
    EXPECT_NEAR(quads[3].position.y, 2.0f, 1e-4f);
    EXPECT_EQ(quads[0].color, engine::Color4B(255, 255, 255, 255));

    // Moving the emitter leaves free particles behind in its own space.
    system->setPosition(110.0f, 50.0f);
    // The emitter went 10 to the right, so the corner at 8 is now at 8 - 10 = -2. No update() is
    // needed, since the shift is worked out when the quads are asked for.
    EXPECT_NEAR(system->quadVertices()[0].position.x, -2.0f, 1e-4f);
    // Grouped particles travel with their emitter, so the shift is left out and the corner is back
    // at 8, even for a particle born while the type was still free.
    system->setPositionType(static_cast<int>(ParticleSystem::PositionType::GROUPED));
    EXPECT_NEAR(system->quadVertices()[0].position.x, 8.0f, 1e-4f);
}

TEST_F(Particles, ASeededSourceRepeatsAndVariancesStayInRange) {
    // Both systems go through the same setters and the same 20 addParticle() calls, so they draw
    // random numbers in the same order; a different order would give other particles from the same
    // seed.
    auto make = [] {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(20);
        system->setLife(2.0f);
        system->setLifeVar(0.5f);
        system->setAngleVar(180.0f);
        system->setSpeed(10.0f);
        system->setSpeedVar(5.0f);
        for (int i = 0; i < 20; ++i)
            system->addParticle();
        return system;
    };
    ParticleSystem::setRandomSeed(42);
    ParticleSystemQuad* first = make();
    // Seeded again, because the first system used up part of the sequence and the second would
    // carry on from there.
    ParticleSystem::setRandomSeed(42);
    ParticleSystemQuad* second = make();
    for (int i = 0; i < 20; ++i) {
        const engine::Particle& a = first->getParticles()[static_cast<std::size_t>(i)];
        const engine::Particle& b = second->getParticles()[static_cast<std::size_t>(i)];
        // Compared exactly, not nearly: the same draws through the same arithmetic give the same
        // bits.
        EXPECT_EQ(a.timeToLive, b.timeToLive);
        EXPECT_EQ(a.dir, b.dir);
        // Life is 2 with a variance of 0.5 either way, so it lies from 1.5 to 2.5.
        EXPECT_GE(a.timeToLive, 1.5f);
        EXPECT_LE(a.timeToLive, 2.5f);
        // No update has run, so dir is still the velocity at birth. The angle turns it without
        // changing its length, which must be 10 plus or minus 5; the small margin covers rounding
        // in the sine and cosine.
        const float speed = std::sqrt(a.dir.x * a.dir.x + a.dir.y * a.dir.y);
        EXPECT_GE(speed, 5.0f - 1e-4f);
        EXPECT_LE(speed, 15.0f + 1e-4f);
    }
}

TEST_F(Particles, DurationStopsEmissionAndAutoRemovalTakesTheSystemAway) {
    engine::Node* parent = engine::Node::create();
    // Held by the test so that the parent outlives drain(); the release() further down gives the
    // hold back.
    parent->retain();
    ParticleSystemQuad* system = plainSystem(100);
    system->setDuration(0.25f);
    system->setLife(0.5f);
    system->setEmissionRate(20.0f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(0.22f); // one every 0.05 s
    EXPECT_TRUE(system->isActive());
    // 0.22 / 0.05 is 4.4, so four are out, and 0.22 s is still inside the duration of 0.25 s.
    EXPECT_EQ(system->getParticleCount(), 4);
    // The clock reaches 0.32 s, past the duration, so emission stops. The oldest particles have
    // lived less than their 0.5 s, so the system must stay with its parent until they are gone.
    system->update(0.1f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(parent->getChildrenCount(), 1);
    // Even a particle born in the step before is at least 0.6 s old now, past its life of 0.5 s.
    // Auto-removal needs both conditions: emission stopped and the pool empty.
    system->update(0.6f); // every particle dies: the system leaves its parent
    EXPECT_EQ(parent->getChildrenCount(), 0);
    drain();
    parent->release();

    // Stopped by hand, reset by hand.
    ParticleSystemQuad* again = plainSystem(10);
    again->setEmissionRate(10.0f);
    // 0.35 s at one every 0.1 s gives three particles.
    again->update(0.35f);
    again->stopSystem();
    EXPECT_FALSE(again->isActive());
    // The three are at most 0.85 s old, under their life of 1 s, so the count stays at three
    // unless the stopped system still emits.
    again->update(0.5f);
    EXPECT_EQ(again->getParticleCount(), 3); // none added
    again->resetSystem();
    EXPECT_TRUE(again->isActive());
    // A step of no length clears out the particles the reset ended and, as no time passes, emits
    // none, so the count read next is exactly 0.
    again->update(0.0f);
    EXPECT_EQ(again->getParticleCount(), 0);
}

TEST_F(Particles, DescriptionsComeFromPlistFiles) {
    ParticleSystemQuad* system = ParticleSystemQuad::create("fountain.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.0f);
    EXPECT_EQ(system->getPositionType(), 1);
    EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(system->getEndSize(), -1.0f);
    EXPECT_EQ(system->getStartColor(), engine::Color4F(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(system->getSourcePosition(), Vec2(3.0f, 4.0f));
    EXPECT_EQ(system->getGravity(), Vec2(0.0f, -30.0f));
    EXPECT_FLOAT_EQ(system->getTangentialAccel(), -2.5f);
    EXPECT_TRUE(system->getRotationIsDir());
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    // The size in pixels shows that the image itself was loaded, not just that some texture object
    // was made.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);

    // The same image embedded as base64 of zlib data, in radius mode.
    ParticleSystemQuad* spiral = ParticleSystemQuad::create("spiral.plist");
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->getEmitterMode(), 1);
    EXPECT_FLOAT_EQ(spiral->getEndRadius(), 30.0f);
    ASSERT_NE(spiral->getTexture(), nullptr);
    EXPECT_EQ(spiral->getTexture()->getPixelsHigh(), 2);

    // Broken embedded data: the system stands without a texture.
    ParticleSystemQuad* broken = ParticleSystemQuad::create("broken-texture.plist");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getTexture(), nullptr);

    // An unusable description gives no system at all, whether the file is absent or, like dot.png,
    // present but not a plist. A bad texture inside a good description costs only the texture.
    EXPECT_EQ(ParticleSystemQuad::create("missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("dot.png"), nullptr);
}

// A file or a script that asks for more particles, rate or life than a system
// may have gets the caps, with one log line; the system then stays within them.
TEST_F(Particles, CountRateAndLifeAreCappedWithOneLogLine) {
    // The sink writes into this vector by reference, so it is taken off again at the end of the
    // test, before the vector goes.
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // Wraps one setter call into a maker. The system starts well within the caps, so the single
    // change is the only thing that can log.
    auto setUp = [](auto change) {
        return [change] {
            ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(100);
            system->setLife(1.0f);
            system->setEmissionRate(10.0f);
            change(system);
            return system;
        };
    };
    struct Case {
        const char* name;
        // Makers, not finished systems: the loop clears the lines first and then calls one, so
        // what is logged belongs to that case alone.
        std::function<ParticleSystemQuad*()> make;
        const char* logged; // the one line holds this
        // What the system should hold after capping. Values that were within their caps must come
        // through unchanged.
        int total;
        float rate, life, lifeVar;
    } cases[] = {
        {"tool key set", [] { return ParticleSystemQuad::create("over-cap-tool-keys.plist"); },
         "over-cap-tool-keys.plist' asks for more than a system may have: totalParticles 2e+09 (cap 100000), "
         "life 1e+06 (cap 60), lifeVar 1e+06 (cap 60), emissionRate 1e+09 (cap 10000)",
         100000, 10000.0f, 60.0f, 60.0f},
        {"our key set", [] { return ParticleSystemQuad::create("over-cap-own-keys.plist"); },
         "over-cap-own-keys.plist' asks for more than a system may have: totalParticles 2e+09 (cap 100000), "
         "life 1e+06 (cap 60), emissionRate 1e+08 (cap 10000)",
         100000, 10000.0f, 60.0f, 0.0f},
        {"script table, rate from total and life",
         [] {
             engine::ValueMap description;
             // Neither value is over its own cap. The rate is derived from them, 50000 / 0.001 =
             // 5e7, and it is that result which has to be cut to 10000.
             description["totalParticles"] = engine::Value(50000);
             description["life"] = engine::Value(0.001f);
             return ParticleSystemQuad::create(description);
         },
         "the description asks for more than a system may have: emissionRate (totalParticles / life) 5e+07 (cap "
         "10000)",
         50000, 10000.0f, 0.001f, 0.0f},
        {"createWithTotalParticles", [] { return ParticleSystemQuad::createWithTotalParticles(2000000000); },
         "createWithTotalParticles(2e+09) asks for more than the cap of 100000", 100000, 0.0f, 0.0f, 0.0f},
        {"setTotalParticles", setUp([](ParticleSystemQuad* s) { s->setTotalParticles(2000000000); }),
         "setTotalParticles(2e+09) asks for more than the cap of 100000", 100000, 10.0f, 1.0f, 0.0f},
        {"setEmissionRate", setUp([](ParticleSystemQuad* s) { s->setEmissionRate(1e9f); }),
         "setEmissionRate(1e+09) asks for more than the cap of 10000", 100, 10000.0f, 1.0f, 0.0f},
        {"setLife", setUp([](ParticleSystemQuad* s) { s->setLife(INFINITY); }),
         "setLife(inf) asks for more than the cap of 60", 100, 10.0f, 60.0f, 0.0f},
        {"setLifeVar", setUp([](ParticleSystemQuad* s) { s->setLifeVar(1e6f); }),
         "setLifeVar(1e+06) asks for more than the cap of 60", 100, 10.0f, 1.0f, 60.0f},
    };
    for (const Case& c : cases) {
        lines.clear();
        ParticleSystemQuad* system = c.make();
        ASSERT_NE(system, nullptr) << c.name;
        // Exactly one line, even where four values of one description are over their caps at once.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
        // Checked before any step: stepping an uncapped system would take all memory.
        ASSERT_EQ(system->getTotalParticles(), c.total) << c.name;
        ASSERT_FLOAT_EQ(system->getEmissionRate(), c.rate) << c.name;
        ASSERT_FLOAT_EQ(system->getLife(), c.life) << c.name;
        ASSERT_FLOAT_EQ(system->getLifeVar(), c.lifeVar) << c.name;
        system->update(1.0f);
        system->update(1.0f);
        // Two seconds of emission can give at most twice the rate, and never more than the total.
        // At the full rate that is 20000 of 100000; for the setTotalParticles case it is 20.
        EXPECT_LE(system->getParticleCount(), std::min(c.total, static_cast<int>(2 * c.rate))) << c.name;
    }
    // Within the caps nothing is said.
    lines.clear();
    // Each value sits exactly on its cap, so the caps themselves are allowed and only a larger
    // value is cut and logged.
    ParticleSystemQuad* fine = ParticleSystemQuad::createWithTotalParticles(100000);
    fine->setEmissionRate(10000.0f);
    fine->setLife(60.0f);
    fine->setLifeVar(60.0f);
    // The message is built only when the check fails, and then there is a first line to show.
    EXPECT_TRUE(lines.empty()) << lines.front();
    engine::removeLogSink(sink);
}

TEST_F(Particles, PresetsHaveTheirTotalsAndATexture) {
    struct Preset {
        const char* name;
        ParticleSystemQuad* system;
        int total;
    };
    const Preset presets[] = {
        {"fire", engine::ParticleFire::create(), 250},     {"fireworks", engine::ParticleFireworks::create(), 1500},
        {"sun", engine::ParticleSun::create(), 350},       {"galaxy", engine::ParticleGalaxy::create(), 200},
        {"flower", engine::ParticleFlower::create(), 250}, {"meteor", engine::ParticleMeteor::create(), 150},
        {"spiral", engine::ParticleSpiral::create(), 500}, {"explosion", engine::ParticleExplosion::create(), 700},
        {"smoke", engine::ParticleSmoke::create(), 200},   {"snow", engine::ParticleSnow::create(), 700},
        {"rain", engine::ParticleRain::create(), 1000},
    };
    for (const Preset& preset : presets) {
        SCOPED_TRACE(preset.name);
        ASSERT_NE(preset.system, nullptr);
        EXPECT_EQ(preset.system->getTotalParticles(), preset.total);
        // No image is named here, so a preset has to bring its own texture.
        ASSERT_NE(preset.system->getTexture(), nullptr);
        // Half a second must be enough for every preset to show something, and its total still
        // bounds the count.
        preset.system->update(0.5f);
        EXPECT_GT(preset.system->getParticleCount(), 0);
        EXPECT_LE(preset.system->getParticleCount(), preset.total);
    }
    // The other factory replaces the preset's own total with the one given.
    EXPECT_EQ(engine::ParticleSun::createWithTotalParticles(12)->getTotalParticles(), 12);
    // The explosion is one burst: done after its tenth of a second.
    engine::ParticleExplosion* explosion = engine::ParticleExplosion::create();
    explosion->update(0.2f);
    EXPECT_FALSE(explosion->isActive());
}

TEST_F(Particles, TheBatchNodeNumbersItsSystemsAndTakesOnlyThem) {
    auto* batch = engine::ParticleBatchNode::create("dot.png");
    ASSERT_NE(batch, nullptr);
    // The capacity when none is given; the next line passes one.
    EXPECT_EQ(batch->getCapacity(), 500);
    EXPECT_EQ(engine::ParticleBatchNode::createWithTexture(batch->getTexture(), 7)->getCapacity(), 7);
    EXPECT_EQ(engine::ParticleBatchNode::create("missing.png"), nullptr);

    ParticleSystemQuad* first = ParticleSystemQuad::createWithTotalParticles(10);
    ParticleSystemQuad* second = ParticleSystemQuad::createWithTotalParticles(5);
    batch->addChild(first);
    batch->addChild(second);
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getAtlasIndex(), 0);
    // A system's index is the sum of the totals of those before it, not of their live particles.
    // The first reserves 10 slots while empty, so the second starts at 10.
    EXPECT_EQ(second->getAtlasIndex(), 10);
    // A plain node is turned away without an error, so the count stays at two.
    batch->addChild(engine::Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 2);

    ParticleSystemQuad* third = ParticleSystemQuad::createWithTotalParticles(3);
    // Inserting in front renumbers what follows: the newcomer takes slots 0 to 2, and the first
    // system moves from 0 to 3.
    batch->insertChild(third, 0);
    EXPECT_EQ(third->getAtlasIndex(), 0);
    EXPECT_EQ(first->getAtlasIndex(), 3);

    // Removal closes the gap again and clears the link back to the batch, so the system no longer
    // counts as batched.
    batch->removeChildAtIndex(0, true);
    EXPECT_EQ(third->getBatchNode(), nullptr);
    EXPECT_EQ(first->getAtlasIndex(), 0);
    batch->removeChildAtIndex(9, true); // out of range: nothing

    engine::TextureAtlas* atlas = batch->getTextureAtlas();
    ASSERT_NE(atlas, nullptr);
    // A null atlas is ignored and the batch keeps the one it has.
    batch->setTextureAtlas(nullptr);
    EXPECT_EQ(batch->getTextureAtlas(), atlas);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getChildrenCount(), 0);
    // Removing all children has to clear each system's link as well, just as removing one does.
    EXPECT_EQ(first->getBatchNode(), nullptr);
}

} // namespace
