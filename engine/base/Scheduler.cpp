/*
 * Runs timed work from one update call per tick: per-frame updates in priority order, then target
 * timers, script timers and posted functions. Each stage walks a snapshot, so callbacks can add
 * and remove entries meanwhile. The lists own one reference on each timer; removal marks the timer
 * cancelled before dropping that reference, and a running snapshot skips it by that mark.
 * Per-frame entries do the same with shared pointers and a removed flag. A target's paused state
 * sits in both its timer group and its update entry, and is copied across when the second of them
 * is created.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/base/ScriptSupport.h"

namespace engine {

// ---- Timer ----

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = 0.0f;
    _interval = seconds;
    _delay = delay;
    // A zero or negative delay means no delay: the first run waits for the interval like the
    // others.
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == REPEAT_FOREVER;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    if (_cancelled)
        return;
    _elapsed += dt;
    // With delay 3 and interval 1, the first run comes once 3 seconds have gathered and later runs
    // after 1 second each.
    const float due = _useDelay ? _delay : _interval;
    if (_elapsed < due)
        return;
    // Keep this timer alive while its own callback may unschedule it.
    retain();
    _useDelay = false;
    // Counted before the callback, so a callback that asks for the count finds its own run
    // included.
    ++_timesExecuted;
    trigger();
    // Reset after trigger, because trigger passes the elapsed time to the callback.
    _elapsed = 0.0f;
    // With repeat 2, runs 1 and 2 keep the timer and run 3 cancels it, as 3 > 2.
    if (!_cancelled && !_runForever && _timesExecuted > _repeat)
        cancel();
    // This can drop the last reference and delete the timer, so nothing may touch its members
    // afterwards.
    release();
}

// ---- TimerTargetCallback ----

TimerTargetCallback::TimerTargetCallback(Scheduler* scheduler, void* target, SchedulerFunc callback,
                                         const std::string& key, float seconds, unsigned int repeat, float delay)
    : _scheduler(scheduler), _target(target), _callback(std::move(callback)), _key(key) {
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetCallback::trigger() {
    if (_callback)
        _callback(_elapsed);
}

// Removal releases the scheduler's reference, so the caller needs one of its own to go on using
// the timer. A second call does nothing, because removal sets the cancelled mark.
void TimerTargetCallback::cancel() {
    if (!_cancelled)
        _scheduler->removeTimer(this);
}

// ---- TimerScriptHandler ----

TimerScriptHandler::TimerScriptHandler(Scheduler* scheduler, unsigned int entryId, int handler, float seconds)
    : _scheduler(scheduler), _entryId(entryId), _handler(handler) {
    // Script timers repeat for ever, so they end by being removed, not by a run count.
    setupTimerWithInterval(seconds, REPEAT_FOREVER, 0.0f);
}

// Runs when the last reference goes, not at the moment of unscheduling: a timer that unschedules
// itself from its own function keeps its handler until that run is over.
TimerScriptHandler::~TimerScriptHandler() {
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->removeScriptHandler(_handler);
}

void TimerScriptHandler::trigger() {
    // The event points at this local, so it is valid only during the send.
    ScheduleEventData data(_handler, _elapsed);
    ScriptEvent event(SCRIPT_EVENT_SCHEDULE, &data);
    ScriptEngineManager::sendEventToScript(event);
}

void TimerScriptHandler::cancel() {
    if (!_cancelled)
        _scheduler->removeScriptTimer(this);
}

// ---- Scheduler ----

struct Scheduler::UpdateEntry {
    SchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    // Set on removal, because a snapshot may still hold the entry after it has left _updates.
    bool removed = false;
};

// Groups the timers of one target under a shared paused flag. A group lasts only as long as it
// holds a timer: removeTimer drops it with the last one, which is why the sweeps can call front()
// on its list without a check.
struct Scheduler::TargetTimers {
    void* target = nullptr;
    bool paused = false;
    std::vector<TimerTargetCallback*> timers; // each held with one reference
};

Scheduler::Scheduler() = default;

// Timers keep a plain pointer to the scheduler. The sweep marks them cancelled, after which their
// cancel no longer follows that pointer.
Scheduler::~Scheduler() { unscheduleAll(); }

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused) {
    // The reference the new timer starts with becomes the one held by _scriptTimers. Ids count up
    // from 1.
    auto* timer = new TimerScriptHandler(this, ++_lastScriptEntryId, static_cast<int>(handler), interval);
    timer->setPaused(paused);
    _scriptTimers.push_back(timer);
    return timer->getEntryId();
}

void Scheduler::unscheduleScriptEntry(unsigned int entryId) {
    for (TimerScriptHandler* timer : _scriptTimers) {
        if (timer->getEntryId() == entryId) {
            removeScriptTimer(timer);
            return;
        }
    }
}

void Scheduler::removeScriptTimer(TimerScriptHandler* timer) {
    auto found = std::find(_scriptTimers.begin(), _scriptTimers.end(), timer);
    // A timer that is already off the list is left alone, so its reference cannot be released
    // twice.
    if (found == _scriptTimers.end())
        return;
    _scriptTimers.erase(found);
    timer->markCancelled();
    timer->release();
}

void Scheduler::runScriptTimers(float dt) {
    std::vector<TimerScriptHandler*> snapshot;
    for (TimerScriptHandler* timer : _scriptTimers) {
        // This flag alone holds a script timer back: pauseTarget and the pause sweeps do not reach
        // script timers.
        if (timer->isPaused())
            continue;
        timer->retain();
        snapshot.push_back(timer);
    }
    for (TimerScriptHandler* timer : snapshot) {
        // An earlier callback may have removed this timer since the snapshot; the reference taken
        // above still has to be dropped.
        if (!timer->isCancelled())
            timer->update(dt);
        timer->release();
    }
}

// Linear search; a target has at most one group. The pointer returned does not own the group and
// goes stale once the group's last timer is removed.
Scheduler::TargetTimers* Scheduler::findTimers(void* target) const {
    for (const auto& entry : _timers)
        if (entry->target == target)
            return entry.get();
    return nullptr;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(void* target) const {
    for (const auto& entry : _updates)
        if (entry->target == target)
            return entry.get();
    return nullptr;
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, Timer::REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || key.empty())
        return;
    TargetTimers* entry = findTimers(target);
    if (!entry) {
        auto created = std::make_shared<TargetTimers>();
        created->target = target;
        // A target keeps its paused state across its timers and its update.
        UpdateEntry* update = findUpdate(target);
        created->paused = update ? update->paused : paused;
        entry = created.get();
        _timers.push_back(std::move(created));
    }
    for (TimerTargetCallback* timer : entry->timers) {
        if (timer->getKey() == key) {
            // The elapsed time is kept: a timer past its delay and 0.8 seconds into a 1 second
            // interval is due on the next tick once the interval becomes 0.5.
            timer->setInterval(interval);
            return;
        }
    }
    entry->timers.push_back(new TimerTargetCallback(this, target, callback, key, interval, repeat, delay));
}

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!target)
        return;
    if (UpdateEntry* existing = findUpdate(target)) {
        // Same priority means same place in the order, so the callback is swapped and the position
        // and paused state stay.
        if (existing->priority == priority) {
            existing->callback = callback;
            return;
        }
        // The list is sorted by priority, so a new priority needs a new entry. The old one is
        // flagged as removed and will not run again even if a snapshot holds it; the new one
        // starts next tick.
        removeUpdateEntry(existing);
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    TargetTimers* timers = findTimers(target);
    entry->paused = timers ? timers->paused : paused;
    // Stable: an entry goes after every entry of the same priority.
    auto position =
        std::upper_bound(_updates.begin(), _updates.end(), priority,
                         [](int value, const std::shared_ptr<UpdateEntry>& e) { return value < e->priority; });
    // With priorities 0, 0, 5 in the list, a new 0 goes in at index 2, just before the 5.
    _updates.insert(position, std::move(entry));
}

void Scheduler::removeTimer(TimerTargetCallback* timer) {
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        auto& list = (*it)->timers;
        auto found = std::find(list.begin(), list.end(), timer);
        if (found == list.end())
            continue;
        list.erase(found);
        // Marked while the timer is certainly alive: runTimers tests this mark, and the release
        // below can delete the timer.
        timer->markCancelled();
        if (list.empty())
            _timers.erase(it);
        // Released last, since destroying the timer destroys its callback and whatever that
        // captured; code run from there finds the lists already consistent. The group may be gone
        // by now, so list must not be used here.
        timer->release();
        return;
    }
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry) {
    auto found = std::find_if(_updates.begin(), _updates.end(),
                              [entry](const std::shared_ptr<UpdateEntry>& e) { return e.get() == entry; });
    if (found == _updates.end())
        return;
    (*found)->removed = true;
    // The erase can free the entry, so the flag has to be set before it.
    _updates.erase(found);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (TargetTimers* entry = findTimers(target)) {
        for (TimerTargetCallback* timer : entry->timers) {
            if (timer->getKey() == key) {
                // Removal changes the list being walked and may free the whole group, so the loop
                // has to end here.
                removeTimer(timer);
                return;
            }
        }
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    if (UpdateEntry* entry = findUpdate(target))
        removeUpdateEntry(entry);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    // The group is looked up again on each pass, because removing its last timer frees it.
    while (TargetTimers* entry = findTimers(target))
        removeTimer(entry->timers.front());
    unscheduleUpdate(target);
}

// PRIORITY_SYSTEM is the lowest int, so no entry falls below the threshold and everything goes.
void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // With minPriority 1, target timers stay while script timers and updates of priority 1 or
    // higher go.
    if (minPriority <= 0) {
        while (!_timers.empty())
            removeTimer(_timers.front()->timers.front());
    }
    // Script timers belong to the game: they go with any sweep.
    while (!_scriptTimers.empty())
        removeScriptTimer(_scriptTimers.front());
    // Collected first, because removeUpdateEntry erases from the list this loop walks.
    std::vector<UpdateEntry*> doomed;
    for (const auto& entry : _updates)
        if (entry->priority >= minPriority)
            doomed.push_back(entry.get());
    for (UpdateEntry* entry : doomed)
        removeUpdateEntry(entry);
}

// Paused timers count as scheduled too.
bool Scheduler::isScheduled(const std::string& key, void* target) const {
    if (TargetTimers* entry = findTimers(target))
        for (TimerTargetCallback* timer : entry->timers)
            if (timer->getKey() == key)
                return true;
    return false;
}

bool Scheduler::isUpdateScheduled(void* target) const { return findUpdate(target) != nullptr; }

// The state lives in the entries themselves, so pausing a target that has none leaves no trace and
// does not affect what is scheduled for it later.
void Scheduler::pauseTarget(void* target) {
    if (TargetTimers* entry = findTimers(target))
        entry->paused = true;
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetTimers* entry = findTimers(target))
        entry->paused = false;
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    // The timer group answers first; the update entry is asked only when the target has no timers.
    if (TargetTimers* entry = findTimers(target))
        return entry->paused;
    if (UpdateEntry* entry = findUpdate(target))
        return entry->paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM); }

std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    // A set, so a target with both timers and a matching update is listed once.
    std::set<void*> paused;
    if (minPriority <= 0) {
        for (const auto& entry : _timers) {
            entry->paused = true;
            paused.insert(entry->target);
        }
    }
    for (const auto& entry : _updates) {
        if (entry->priority >= minPriority) {
            entry->paused = true;
            paused.insert(entry->target);
        }
    }
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    // Targets are only compared as pointers, so one that was unscheduled in the meantime is simply
    // passed over.
    for (void* target : targets)
        resumeTarget(target);
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // The mutex guards _posted and nothing else, so the scheduler's other methods belong on the
    // main thread.
    std::lock_guard<std::mutex> lock(_postedMutex);
    _posted.push_back(std::move(function));
}

std::size_t Scheduler::timerCount() const {
    // Script timers are left out; scriptEntryCount reports those.
    std::size_t count = 0;
    for (const auto& entry : _timers)
        count += entry->timers.size();
    return count;
}

std::size_t Scheduler::updateCount() const { return _updates.size(); }

void Scheduler::update(float dt) {
    // At time scale 0.5 a tick of 0.016 reaches each stage as 0.008. At scale 0 unpaused per-frame
    // updates still run, with dt 0, and so do posted functions.
    dt *= _timeScale;
    // Keep the scheduler alive should a callback drop the last reference to it.
    retain();
    runPerFrameUpdates(dt);
    runTimers(dt);
    runScriptTimers(dt);
    runPostedFunctions();
    // Has to stay the last statement, as it may delete this scheduler.
    release();
}

void Scheduler::runPerFrameUpdates(float dt) {
    // A snapshot: entries added now wait for the next tick, removed ones are
    // flagged and skipped.
    std::vector<std::shared_ptr<UpdateEntry>> snapshot = _updates;
    for (const auto& entry : snapshot) {
        // Both flags are read when the entry's turn comes, so a removal or pause made by an
        // earlier callback already holds in this tick.
        if (!entry->removed && !entry->paused) {
            SchedulerFunc callback = entry->callback; // the entry may be replaced while it runs
            callback(dt);
        }
    }
}

void Scheduler::runTimers(float dt) {
    std::vector<TimerTargetCallback*> snapshot;
    for (const auto& entry : _timers) {
        // A group paused at this point sits out the whole tick, even if a callback resumes it
        // before the tick ends.
        if (entry->paused)
            continue;
        for (TimerTargetCallback* timer : entry->timers) {
            // Keeps the timer's memory valid if an earlier callback unschedules it before its
            // turn.
            timer->retain();
            snapshot.push_back(timer);
        }
    }
    for (TimerTargetCallback* timer : snapshot) {
        // Paused or cancelled by an earlier callback of this tick.
        TargetTimers* entry = timer->isCancelled() ? nullptr : findTimers(timer->getTarget());
        if (entry && !entry->paused)
            timer->update(dt);
        // Balances the retain of the snapshot, for skipped timers as well; for a removed timer
        // this may be what deletes it.
        timer->release();
    }
}

void Scheduler::runPostedFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_postedMutex);
        // Taking the list and unlocking before the calls lets a function post another without
        // deadlocking; that one runs next tick. Other threads can also post while these run.
        functions.swap(_posted);
    }
    for (auto& function : functions)
        function();
}

} // namespace engine
