/*
 * Checks reference counting through an object whose destructor sets a flag owned by the test, so
 * its end can be seen without touching freed memory.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

class Probe : public engine::Ref {
public:
    explicit Probe(bool* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST(Ref, CountsReferencesAndDiesAtZero) {
    bool destroyed = false;
    // The flag must outlive the probe, which writes to it while being destroyed.
    auto* probe = new Probe(&destroyed);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    probe->release();
    EXPECT_FALSE(destroyed);
    probe->release();
    EXPECT_TRUE(destroyed);
}

TEST(Ref, IdsAreUniqueAndScriptIdStartsAtZero) {
    bool a = false, b = false;
    auto* first = new Probe(&a);
    auto* second = new Probe(&b);
    EXPECT_NE(first->_ID, second->_ID);
    EXPECT_EQ(first->_luaID, 0);
    first->release();
    second->release();
}

TEST(AutoreleasePool, DrainReleasesOnce) {
    bool destroyed = false;
    auto* probe = new Probe(&destroyed);
    probe->autorelease();
    // Takes a second reference, so the one the pool gives up leaves a count of 1 and the probe
    // survives the drain.
    probe->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_TRUE(destroyed);
}

} // namespace
