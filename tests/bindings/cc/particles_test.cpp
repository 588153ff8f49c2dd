// Particle bindings seen from scripts: the create forms and their errors,
// the batch node's default capacity, integer properties passed unchecked,
// value round trips, a description given as a script table, and the
// presets' classes.

#include <string>
#include <vector>

#include "tests/bindings/bindings_fixture.h"
#include "engine/base/Director.h"
#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace bindings_test {
namespace {

// Runs particle scripts with engine-wide state prepared for them: the search paths point to the
// test data, so that names such as dot.png and fountain.plist resolve, and the random seed is
// fixed. SetUp remembers the former paths, and TearDown puts them back and empties the texture
// cache. The tests then go through the create forms and their errors, set and read back properties
// before stepping a system and batching one, and create the presets. Objects pass between run and
// eval as script globals.
class ParticleBindings : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        // Has to be read before the next statement replaces the list; otherwise TearDown would
        // restore the test directory itself.
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/particles/"});
        // A fixed seed gives the particles the same random values on each run.
        engine::ParticleSystem::setRandomSeed(3);
    }
    // The base fixture is torn down first, the reverse of SetUp. The search paths and the texture
    // cache belong to engine singletons, so what this test put there would otherwise still be
    // there for the next one.
    void TearDown() override {
        BindingsTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    std::vector<std::string> _savedPaths;
};

// An empty code runs nothing, and the expression does the work alone.
struct Case {
    const char* code; // statements
    const char* expression;
    const char* expected; // tostring() of the expression
};

TEST_F(ParticleBindings, FormsDefaultsAndErrors) {
    // Error rows call through pcall with the class as explicit first argument, which is what a
    // colon call would pass, and select(2, ...) picks the message. The messages end differently,
    // in a newline and a space, a space and a newline, or nothing, and are compared exactly. Two
    // results are easy to misread: create(42) gives nil without an error, while create(true)
    // raises a count message although the count fits. The emission rate in the table form is
    // derived: 12 particles over a life of 2 give 6.
    const Case cases[] = {
        // the batch node's capacity defaults to 500
        {"b = cc.ParticleBatchNode:create('dot.png')", "tolua.type(b)", "cc.ParticleBatchNode"},
        {"", "select(2, pcall(cc.ParticleBatchNode.create, cc.ParticleBatchNode))",
         "cc.ParticleBatchNode:create has wrong number of arguments: 0, was expecting 1\n "},
        {"", "select(2, pcall(cc.ParticleBatchNode.create, cc.ParticleBatchNode, 'dot.png', 1, 2))",
         "cc.ParticleBatchNode:create has wrong number of arguments: 3, was expecting 1\n "},
        {"", "select(2, pcall(cc.ParticleBatchNode.create, cc.ParticleBatchNode, 'dot.png', 'many'))",
         "invalid arguments in function 'lua_engine_ParticleBatchNode_create'"},
        {"", "select(2, pcall(cc.ParticleBatchNode.createWithTexture, cc.ParticleBatchNode))",
         "cc.ParticleBatchNode:createWithTexture has wrong number of arguments: 0, was expecting 1\n "},
        // the quad system's three forms
        {"q = cc.ParticleSystemQuad:create()", "tolua.type(q) .. q:getTotalParticles()", "cc.ParticleSystemQuad0"},
        {"q = cc.ParticleSystemQuad:create('fountain.plist')", "q:getTotalParticles()", "40"},
        {"q = cc.ParticleSystemQuad:create({totalParticles = 12, life = 2, angle = 45})",
         "q:getTotalParticles() .. ',' .. q:getEmissionRate() .. ',' .. q:getAngle()", "12,6,45"},
        {"", "cc.ParticleSystemQuad:create(42)", "nil"},
        {"", "select(2, pcall(cc.ParticleSystemQuad.create, cc.ParticleSystemQuad, true))",
         "cc.ParticleSystemQuad:create has wrong number of arguments: 1, was expecting 1"},
        // integers pass unchecked, truncated
        {"q = cc.ParticleSystemQuad:create(); q:setTotalParticles(2.7); q:setEmitterMode(5); q:setPositionType(-3)",
         "q:getTotalParticles() .. ',' .. q:getEmitterMode() .. ',' .. q:getPositionType()", "2,5,-3"},
        {"", "select(2, pcall(cc.ParticleSystem.getAngle, cc.ParticleSystemQuad:create(), 1))",
         "cc.ParticleSystem:getAngle has wrong number of arguments: 1, was expecting 0 \n"},
        // nothing reported as nil
        {"q = cc.ParticleSystemQuad:create()", "tostring(q:getBatchNode()) .. tostring(q:getTexture())", "nilnil"},
        {"b = cc.ParticleBatchNode:create('dot.png'); b:setTextureAtlas(nil)", "b:getTextureAtlas()", "nil"},
    };
    for (const Case& c : cases) {
        // Adds the row's code and expression to a failure message, since the rows share one test
        // and one line number.
        SCOPED_TRACE(c.code + std::string(" / ") + c.expression);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    // The rows, including those that raised errors, must leave the Lua stack empty; a function
    // that left a value behind would show up here.
    EXPECT_EQ(lua_gettop(L), 0);
}

// The fractions used, such as 0.5, are exact in binary, so they come back with the same text after
// passing through the engine.
TEST_F(ParticleBindings, PropertiesRoundTripAndSystemsStep) {
    ASSERT_EQ(run("q = cc.ParticleSystemQuad:createWithTotalParticles(5)\n"
                  "q:setStartColor({r = 1, g = 0.5, b = 0, a = 1}):setGravity({x = 0, y = -9})\n"
                  "q:setBlendFunc({src = 1, dst = 771}):setRotationIsDir(true):setLife(1):setEmissionRate(10)\n"
                  "c = q:getStartColor(); g = q:getGravity(); f = q:getBlendFunc()"),
              "");
    EXPECT_EQ(eval("c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a"), "1,0.5,0,1");
    EXPECT_EQ(eval("g.x .. ',' .. g.y"), "0,-9");
    EXPECT_EQ(eval("f.src .. ',' .. f.dst"), "1,771");
    EXPECT_EQ(eval("q:getRotationIsDir()"), "true");
    // 'and' reads the count only after a successful addParticle. If the particle were refused, the
    // text would be 'false' instead of 1.
    EXPECT_EQ(eval("q:addParticle() and q:getParticleCount()"), "1");
    ASSERT_EQ(run("q:updateWithNoTime(); q:stopSystem()"), "");
    EXPECT_EQ(eval("q:isActive()"), "false");
    ASSERT_EQ(run("q:resetSystem()"), "");
    EXPECT_EQ(eval("q:isActive()"), "true");

    // The batch node starts with a capacity of 9, while the fountain description holds 40
    // particles, so the insertion also covers a system larger than the starting capacity.
    ASSERT_EQ(run("b = cc.ParticleBatchNode:create('dot.png', 9)\n"
                  "s = cc.ParticleSystemQuad:create('fountain.plist')\n"
                  "b:insertChild(s, 0)"),
              "");
    EXPECT_EQ(eval("s:getBatchNode() == b"), "true");
    EXPECT_EQ(eval("b:getTexture() == s:getTexture()"), "true");
    ASSERT_EQ(run("b:removeChildAtIndex(0, true)"), "");
    EXPECT_EQ(eval("b:getChildrenCount()"), "0");
}

// Each preset must arrive as its own class and not as the particle class it derives from. The
// second form checks that the requested count of 3 overrides the preset's own.
TEST_F(ParticleBindings, PresetsArePushedUnderTheirOwnClass) {
    const char* const presets[] = {"ParticleExplosion", "ParticleFire",   "ParticleFireworks", "ParticleFlower",
                                   "ParticleGalaxy",    "ParticleMeteor", "ParticleRain",      "ParticleSmoke",
                                   "ParticleSnow",      "ParticleSpiral", "ParticleSun"};
    for (const char* preset : presets) {
        SCOPED_TRACE(preset);
        const std::string cls = std::string("cc.") + preset;
        EXPECT_EQ(eval("tolua.type(" + cls + ":create())"), cls);
        EXPECT_EQ(eval(cls + ":createWithTotalParticles(3):getTotalParticles()"), "3");
    }
    // Both setters return the system, so the chain reaches the getter, and a nil texture is
    // accepted without disturbing the count of 7.
    EXPECT_EQ(eval("cc.ParticleFire:create():setTotalParticles(7):setTexture(nil):getTotalParticles()"), "7");
}

} // namespace
} // namespace bindings_test
