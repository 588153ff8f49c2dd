/*
 * Drives a scheduler by hand with chosen frame times and compares which callbacks ran, how often
 * and in what order. Timers are identified by target and key, per-frame updates by target alone,
 * and callbacks leave their traces in local counters or lists. Since time moves only through
 * update, the results do not depend on the clock. The last part swaps in a recording script engine
 * to follow script timers from their calls to the release of their handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"

namespace {

using engine::Scheduler;
using engine::Timer;

// Each test gets its own scheduler, which starts with one reference; release in the destructor
// gives that up.
struct SchedulerTest : ::testing::Test {
    Scheduler* scheduler = new Scheduler();
    int targetA = 0, targetB = 0; // only their addresses are used
    ~SchedulerTest() override { scheduler->release(); }
};

// A repeat of n means n + 1 runs, so 0 runs once. With interval 0.25 and ticks of 0.1 the timer
// runs on the third tick, at 0.3. With delay 0.35 the first run comes on the fourth tick, at 0.4,
// and the next one interval later. After the 1.0 s frame the excess is dropped: carried over, it
// would make the 0.05 s tick run the timer again.
TEST_F(SchedulerTest, IntervalRepeatAndDelayTable) {
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<float> ticks;
        std::vector<int> firedAfterTick; // cumulative run count after each tick
    } cases[] = {
        {"every frame", 0.0f, Timer::REPEAT_FOREVER, 0.0f, {0.1f, 0.1f, 0.1f}, {1, 2, 3}},
        {"interval", 0.25f, Timer::REPEAT_FOREVER, 0.0f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0, 0, 1, 1, 1, 2}},
        {"once", 0.0f, 0, 0.0f, {0.1f, 0.1f, 0.1f}, {1, 1, 1}},
        {"repeat 2 runs 3 times", 0.1f, 2, 0.0f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {1, 2, 3, 3, 3}},
        {"delay first", 0.1f, 1, 0.35f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0, 0, 0, 1, 2, 2}},
        {"long frame runs once", 0.1f, Timer::REPEAT_FOREVER, 0.0f, {1.0f, 0.05f}, {1, 1}},
    };
    for (const Case& c : cases) {
        int runs = 0;
        scheduler->schedule([&](float) { ++runs; }, &targetA, c.interval, c.repeat, c.delay, false, "k");
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            scheduler->update(c.ticks[i]);
            EXPECT_EQ(runs, c.firedAfterTick[i]) << c.name << " tick " << i;
        }
        // Needed because every case uses the same target and key: a timer left over would keep its
        // old callback, which refers to a counter that is gone by then.
        scheduler->unscheduleAll();
    }
}

TEST_F(SchedulerTest, FinishedTimerLeavesTheScheduler) {
    // Repeat 1 makes two runs, and the timer must be gone as soon as the update with the second
    // one returns.
    scheduler->schedule([](float) {}, &targetA, 0.0f, 1, 0.0f, false, "twice");
    scheduler->update(0.1f);
    EXPECT_TRUE(scheduler->isScheduled("twice", &targetA));
    scheduler->update(0.1f);
    EXPECT_FALSE(scheduler->isScheduled("twice", &targetA));
    EXPECT_EQ(scheduler->timerCount(), 0u);
}

TEST_F(SchedulerTest, CallbackGetsElapsedTimeAndTimeScale) {
    std::vector<float> seen;
    scheduler->schedule([&](float dt) { seen.push_back(dt); }, &targetA, 0.2f, false, "k");
    scheduler->setTimeScale(2.0f);
    // At double speed each update adds 0.15 s. The first stays below the 0.2 s interval, the
    // second reaches 0.3 s, and the callback gets that whole scaled time rather than the interval
    // or the last step.
    scheduler->update(0.075f);
    scheduler->update(0.075f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 0.3f);
}

TEST_F(SchedulerTest, RescheduleSameKeyOnlyChangesInterval) {
    int runs = 0;
    scheduler->schedule([&](float) { ++runs; }, &targetA, 1.0f, false, "k");
    // The key is already taken, so the new callback is dropped and only the interval goes from 1
    // to 0. That makes the first callback run on the next update, giving 1 rather than 0 or 100.
    scheduler->schedule([&](float) { runs += 100; }, &targetA, 0.0f, false, "k");
    scheduler->update(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scheduler->timerCount(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimers) {
    std::vector<std::string> order;
    scheduler->schedule([&](float) { order.push_back("timer"); }, &targetA, 0.0f, false, "t");
    scheduler->schedulePerFrame([&](float) { order.push_back("p5"); }, &targetB, 5, false);
    scheduler->schedulePerFrame([&](float) { order.push_back("p0"); }, &targetA, 0, false);
    int c = 0;
    // Added last but expected first: lower priorities run earlier whatever the order of
    // scheduling, and the timer, though added first, comes after all updates.
    scheduler->schedulePerFrame([&](float) { order.push_back("p-3"); }, &c, -3, false);
    scheduler->update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"p-3", "p0", "p5", "timer"}));
}

TEST_F(SchedulerTest, UnscheduleInsideCallbacks) {
    int aRuns = 0, bRuns = 0, updateRuns = 0;
    // A's timer removes itself, B's timer and A's update during the same tick.
    scheduler->schedule(
        [&](float) {
            ++aRuns;
            scheduler->unschedule("a", &targetA);
            // Timer b was added after a and has not had its turn in this tick, so its removal must
            // take effect at once; bRuns stays 0.
            scheduler->unscheduleAllForTarget(&targetB);
        },
        &targetA, 0.0f, false, "a");
    scheduler->schedule([&](float) { ++bRuns; }, &targetB, 0.0f, false, "b");
    scheduler->schedulePerFrame(
        [&](float) {
            ++updateRuns;
            // Updates run before timers, so this one has had its single run when A's timer fires.
            scheduler->unscheduleUpdate(&targetA);
        },
        &targetA, 0, false);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(updateRuns, 1);
    EXPECT_EQ(scheduler->timerCount(), 0u);
    EXPECT_EQ(scheduler->updateCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleAllInsideCallbackAndScheduleDuringTick) {
    int runs = 0, late = 0;
    scheduler->schedule(
        [&](float) {
            ++runs;
            // This drops the timer whose callback is running, yet the lambda goes on to use its
            // captures. The scheduler therefore has to keep a running callback alive until it
            // returns.
            scheduler->unscheduleAll();
            scheduler->schedule([&](float) { ++late; }, &targetB, 0.0f, false, "late");
        },
        &targetA, 0.0f, false, "a");
    scheduler->schedule([&](float) { ++runs; }, &targetA, 0.0f, false, "b");
    scheduler->update(0.1f);
    // The count of 1 also shows that b, still waiting for its turn, was removed by the sweep.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(late, 0); // added during the tick: runs from the next one
    scheduler->update(0.1f);
    EXPECT_EQ(late, 1);
}

TEST_F(SchedulerTest, PauseAndResumeTarget) {
    int timerRuns = 0, updateRuns = 0;
    scheduler->schedule([&](float) { ++timerRuns; }, &targetA, 0.0f, false, "t");
    scheduler->schedulePerFrame([&](float) { ++updateRuns; }, &targetA, 0, false);
    scheduler->pauseTarget(&targetA);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    scheduler->update(0.1f);
    EXPECT_EQ(timerRuns + updateRuns, 0);
    scheduler->resumeTarget(&targetA);
    scheduler->update(0.1f);
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(updateRuns, 1);

    // Scheduled paused, a later timer of the target takes the target's state.
    int bRuns = 0;
    scheduler->schedulePerFrame([&](float) { ++bRuns; }, &targetB, 0, true);
    scheduler->schedule([&](float) { ++bRuns; }, &targetB, 0.0f, false, "b");
    scheduler->update(0.1f);
    EXPECT_EQ(bRuns, 0);
    std::set<void*> paused = scheduler->pauseAllTargets();
    // Both targets are in the set, including targetB, which was paused already. Resuming the set
    // therefore wakes targetB too, and its update and its timer account for the two runs below.
    EXPECT_EQ(paused.size(), 2u);
    scheduler->resumeTargets(paused);
    scheduler->update(0.1f);
    EXPECT_EQ(bRuns, 2);
}

TEST_F(SchedulerTest, UnscheduleWithMinPriorityKeepsSystemUpdates) {
    int system = 0, user = 0;
    scheduler->schedulePerFrame([&](float) { ++system; }, &targetA, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->schedulePerFrame([&](float) { ++user; }, &targetB, 0, false);
    scheduler->schedule([&](float) { ++user; }, &targetB, 0.0f, false, "t");
    // Takes away everything from the given priority upwards, and the ordinary timer with it; user
    // counts both the update and the timer, so 0 shows that neither is left.
    scheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_NON_SYSTEM_MIN);
    scheduler->update(0.1f);
    EXPECT_EQ(system, 1);
    EXPECT_EQ(user, 0);
}

TEST_F(SchedulerTest, FunctionsPostedFromAnotherThreadRunOnTick) {
    int runs = 0;
    std::thread worker([&] { scheduler->performFunctionInMainThread([&] { ++runs; }); });
    // Joining first means that the function is already queued and that the plain int is not
    // touched by two threads at once.
    worker.join();
    EXPECT_EQ(runs, 0);
    // Posted functions do not wait for time to pass: a step of 0 runs them, and the second such
    // step shows that each is run once.
    scheduler->update(0.0f);
    EXPECT_EQ(runs, 1);
    scheduler->update(0.0f);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, IgnoresNullTargetAndEmptyKey) {
    scheduler->schedule([](float) {}, nullptr, 0.0f, false, "k");
    // An empty key could not be told apart or removed later by name, so such a timer is not added
    // at all.
    scheduler->schedule([](float) {}, &targetA, 0.0f, false, "");
    scheduler->schedulePerFrame([](float) {}, nullptr, 0, false);
    EXPECT_EQ(scheduler->timerCount(), 0u);
    EXPECT_EQ(scheduler->updateCount(), 0u);
}

} // namespace

#include "engine/base/ScriptSupport.h"

namespace {

// Stands in for the script host: records the schedule events and freed handlers.
class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    void removeScriptObjectByObject(engine::Ref*) override {}
    void removeScriptHandler(int handler) override { removed.push_back(handler); }
    int sendEvent(engine::ScriptEvent* event) override {
        if (event->type == engine::SCRIPT_EVENT_SCHEDULE) {
            const auto* data = event->record<engine::ScheduleEventData>();
            // Recorded before onCall runs, so a hook that looks at the size of calls already
            // counts the current one.
            calls.emplace_back(data->handler, data->elapse);
            // Empty unless a test sets it. It runs inside the event, which lets a test change the
            // schedule in the middle of a call.
            if (onCall)
                onCall(data->handler);
        }
        return 0;
    }
    std::vector<std::pair<int, float>> calls;
    std::vector<int> removed;
    std::function<void(int)> onCall;
};

TEST_F(SchedulerTest, ScriptTimersReachTheScriptEngineAndFreeTheirHandler) {
    auto* manager = engine::ScriptEngineManager::getInstance();
    engine::ScriptEngineProtocol* previous = manager->getScriptEngine();
    // The engine in place is taken out and remembered, so that the recorder alone gets the events
    // and the old one can be put back at the end.
    manager->detachScriptEngine();
    auto* recorder = new RecordingScriptEngine();
    manager->setScriptEngine(recorder);

    unsigned int every = scheduler->scheduleScriptFunc(7, 0.0f, false);
    unsigned int slow = scheduler->scheduleScriptFunc(8, 0.25f, false);
    unsigned int paused = scheduler->scheduleScriptFunc(9, 0.0f, true);
    EXPECT_NE(every, slow);
    // The first script timer stops itself from inside its own call.
    recorder->onCall = [&](int handler) {
        // The size is 2 during handler 7's second call, in the second update. The third update
        // then reaches only handler 8, whose 0.25 s have passed by 0.3 s.
        if (handler == 7 && recorder->calls.size() == 2)
            scheduler->unscheduleScriptEntry(every);
    };
    for (int i = 0; i < 3; ++i)
        scheduler->update(0.1f);
    EXPECT_EQ(recorder->calls, (std::vector<std::pair<int, float>>{{7, 0.1f}, {7, 0.1f}, {8, 0.3f}}));
    EXPECT_EQ(recorder->removed, (std::vector<int>{7}));
    // This timer was paused and never called, but its handler has to be freed all the same.
    scheduler->unscheduleScriptEntry(paused);
    scheduler->unscheduleAll(); // script timers go with the sweep
    // The order follows the removals: 7 from inside its call, 9 by its entry id, 8 by the sweep.
    // None may appear twice.
    EXPECT_EQ(recorder->removed, (std::vector<int>{7, 9, 8}));
    EXPECT_EQ(scheduler->scriptEntryCount(), 0u);

    manager->detachScriptEngine();
    // Deleted by the test, and only once the manager no longer holds it.
    delete recorder;
    if (previous)
        manager->setScriptEngine(previous);
}

} // namespace
