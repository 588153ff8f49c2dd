// The hooks a service registers to stop when the game ends, and the
// director's purge running them without naming the service.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/base/ShutdownHooks.h"

namespace {

std::string g_shutdownHookCalls;

void firstShutdownHook() { g_shutdownHookCalls += "a"; }
void secondShutdownHook() { g_shutdownHookCalls += "b"; }

TEST(ShutdownHooks, RunInTheOrderFirstAddedOnceEachAndStayAdded) {
    engine::addShutdownHook(&secondShutdownHook);
    engine::addShutdownHook(&firstShutdownHook);
    engine::addShutdownHook(&secondShutdownHook);
    engine::addShutdownHook(nullptr);
    g_shutdownHookCalls.clear();
    engine::runShutdownHooks();
    EXPECT_EQ("ba", g_shutdownHookCalls);
    engine::runShutdownHooks();
    EXPECT_EQ("baba", g_shutdownHookCalls);
}

TEST(ShutdownHooks, EndingTheGameRunsThem) {
    engine::addShutdownHook(&firstShutdownHook);
    engine::Director::getInstance();
    g_shutdownHookCalls.clear();
    engine::Director::destroyInstance();
    EXPECT_NE(std::string::npos, g_shutdownHookCalls.find('a'));
}

} // namespace
