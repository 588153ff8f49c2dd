/*
 * Runs a job on its own thread and brings its results back as functions queued on the scheduler.
 * start hands the thread a Channel; what the job posts, and finally its closing function, are run
 * from that queue, and joinFinished ends the thread before the closing function is called. Queued
 * work tests the shared live flag, which stop clears, just before it runs.
 */
#include "engine/extension/AssetsWorker.h"

#include <system_error>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace engine {
namespace extension {

// The lambda holds its own reference to the shared state, so the live test still works after the
// worker is destroyed.
void AssetsWorker::Channel::post(std::function<void()> work) const {
    std::shared_ptr<Shared> shared = _shared;
    _scheduler->performFunctionInMainThread([shared, work = std::move(work)] {
        if (shared->live)
            work();
    });
}

AssetsWorker::AssetsWorker() : _shared(std::make_shared<Channel::Shared>()) {}

AssetsWorker::~AssetsWorker() { stop(); }

void AssetsWorker::stop() {
    _shared->live = false;
    _shared->cancelled.store(true, std::memory_order_release);
    joinFinished();
}

void AssetsWorker::joinFinished() {
    if (_thread.joinable())
        _thread.join();
    // Released only after the join, since the job's channel uses the scheduler through a raw
    // pointer until its last post.
    if (_scheduler) {
        _scheduler->release();
        _scheduler = nullptr;
    }
    _busy = false;
}

bool AssetsWorker::start(Job job) {
    if (_busy)
        return false;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler)
        return false;
    Channel channel;
    channel._shared = _shared;
    channel._scheduler = scheduler;
    scheduler->retain();
    _scheduler = scheduler;
    _busy = true;
    try {
        _thread = std::thread([this, channel, job = std::move(job)] {
            std::function<void()> last = job(channel);
            // The owner is alive while this runs on the main thread: its
            // destructor marks the channel dead before it joins.
            channel.post([this, last = std::move(last)] {
                // Joining first also clears _busy, so last may start the next job.
                joinFinished();
                if (last)
                    last();
            });
        });
    } catch (const std::system_error& error) {
        log("AssetsManager: no worker thread (%s)", error.what());
        scheduler->release();
        _scheduler = nullptr;
        _busy = false;
        return false;
    }
    return true;
}

void AssetsWorker::later(std::function<void()> work) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::shared_ptr<Channel::Shared> shared = _shared;
    auto guarded = [shared, work = std::move(work)] {
        if (shared->live)
            work();
    };
    // Without a scheduler the work runs at once, inside this call.
    if (scheduler)
        scheduler->performFunctionInMainThread(std::move(guarded));
    else
        guarded();
}

} // namespace extension
} // namespace engine
