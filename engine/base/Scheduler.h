#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Runs repeat + 1 times (or for ever with REPEAT_FOREVER), at most once per
// scheduler tick. With a delay the first run waits for the delay instead of
// the interval; after each run the elapsed time starts again from zero, so a
// long frame never causes a burst of catch-up runs.
class Timer : public Ref {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    unsigned int getTimesExecuted() const { return _timesExecuted; }
    bool isCancelled() const { return _cancelled; }

    // Runs the timer's work with the time elapsed since its previous run.
    virtual void trigger() = 0;
    // Takes the timer off its scheduler.
    virtual void cancel() = 0;

protected:
    Timer() = default;
    void markCancelled() { _cancelled = true; }

    float _elapsed = 0.0f;
    float _interval = 0.0f;
    float _delay = 0.0f;
    unsigned int _repeat = 0;
    unsigned int _timesExecuted = 0;
    bool _useDelay = false;
    bool _runForever = false;
    bool _cancelled = false;

    friend class Scheduler;
};

class Scheduler;

// A timer that calls a callback registered under (target, key).
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback(Scheduler* scheduler, void* target, SchedulerFunc callback, const std::string& key,
                        float seconds, unsigned int repeat, float delay);

    void trigger() override;
    void cancel() override;

    void* getTarget() const { return _target; }
    const std::string& getKey() const { return _key; }
    const SchedulerFunc& getCallback() const { return _callback; }

private:
    Scheduler* _scheduler;
    void* _target;
    SchedulerFunc _callback;
    std::string _key;
};

// A timer that runs a script function (by its handler id) through the
// script engine. The handler is freed when the entry goes.
class TimerScriptHandler : public Timer {
public:
    TimerScriptHandler(Scheduler* scheduler, unsigned int entryId, int handler, float seconds);
    ~TimerScriptHandler() override;

    void trigger() override;
    void cancel() override;

    unsigned int getEntryId() const { return _entryId; }
    int getHandler() const { return _handler; }
    bool isPaused() const { return _paused; }
    void setPaused(bool paused) { _paused = paused; }

private:
    Scheduler* _scheduler;
    unsigned int _entryId;
    int _handler;
    bool _paused = false;
};

// Ticks per-frame updates (ordered by priority, lower first) and timers keyed
// by (target, key). Targets are opaque pointers (usually nodes). Every method
// may be called from inside a callback the scheduler is running: removals
// take effect at once, additions run from the next tick.
class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    // Scales every dt this scheduler hands out (slow motion, fast forward).
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One tick: dt (seconds) is scaled, then per-frame updates, then timers,
    // then the functions posted from other threads.
    void update(float dt);

    // Rescheduling an existing (target, key) only changes its interval.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);

    // Per-frame update of a target; a target has at most one. Scheduling
    // again with another priority replaces the old entry.
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // Removes everything whose priority is at least minPriority (timers count
    // as priority 0), keeping system updates such as the action manager's.
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, void* target) const;
    bool isUpdateScheduled(void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targets);

    // Script timers, by script handler id; they are not tied to a target and
    // run after the other timers. Returns the entry id for unscheduling.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int entryId);
    std::size_t scriptEntryCount() const { return _scriptTimers.size(); }

    // Thread-safe: runs the function on the main thread at the end of the
    // next tick. The only way worker threads talk to the engine.
    void performFunctionInMainThread(std::function<void()> function);

    // Number of live timers and per-frame entries (tests, diagnostics).
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct UpdateEntry;
    struct TargetTimers;

    TargetTimers* findTimers(void* target) const;
    UpdateEntry* findUpdate(void* target) const;
    void removeTimer(TimerTargetCallback* timer);
    void removeUpdateEntry(UpdateEntry* entry);
    void runPerFrameUpdates(float dt);
    void runTimers(float dt);
    void runScriptTimers(float dt);
    void runPostedFunctions();
    void removeScriptTimer(TimerScriptHandler* timer);

    float _timeScale = 1.0f;
    std::vector<std::shared_ptr<UpdateEntry>> _updates; // sorted by priority, stable
    std::vector<std::shared_ptr<TargetTimers>> _timers; // in scheduling order of targets
    std::vector<TimerScriptHandler*> _scriptTimers;     // each held with one reference
    unsigned int _lastScriptEntryId = 0;

    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;

    friend class TimerTargetCallback;
    friend class TimerScriptHandler;
};

} // namespace engine
