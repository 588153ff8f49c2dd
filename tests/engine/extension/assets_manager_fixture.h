#pragma once
// What the two asset-manager suites share: a local server, a storage folder,
// the manager under test (released after each test) and the frames that carry
// its worker's reports to the main thread.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/engine_test_support.h"
#include "support/assets_test_server.h"

namespace assets_test {

template <class Manager>
class ManagerTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        if (manager_)
            manager_->release();
        manager_ = nullptr;
        EngineTest::TearDown();
    }

    // One scheduler step, then a moment for the worker.
    static void frame() {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Frames until done() holds or the time is up; done()'s last answer.
    static bool framesUntil(const std::function<bool()>& done, int seconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            frame();
        return done();
    }

    ScopedFileSearch fileSearch_;
    Server server_;
    ScratchFolder storage_;
    Manager* manager_ = nullptr;
};

} // namespace assets_test
