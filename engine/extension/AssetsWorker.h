#pragma once

// One worker thread at a time for an asset manager, and the road of its
// results to the main thread: posted through the director's scheduler, run a
// frame later, and dropped once the manager has gone. The manager's
// destructor cancels the running job and joins its thread, so a job never
// outlives the manager's memory.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace engine {

class Scheduler;

namespace extension {

class AssetsWorker {
public:
    // What the job's thread holds.
    class Channel {
    public:
        bool cancelled() const { return _shared->cancelled.load(std::memory_order_acquire); }
        const std::atomic<bool>* cancelFlag() const { return &_shared->cancelled; }
        // Runs work on the main thread a frame later, unless the owner has gone.
        void post(std::function<void()> work) const;

    private:
        friend class AssetsWorker;
        struct Shared {
            std::atomic<bool> cancelled{false};
            bool live = true; // main thread only
        };
        std::shared_ptr<Shared> _shared;
        Scheduler* _scheduler = nullptr;
    };

    // The job runs on its thread and gives back what the main thread runs
    // last, after the thread was joined (null: nothing).
    using Job = std::function<std::function<void()>(const Channel&)>;

    AssetsWorker();
    ~AssetsWorker();
    AssetsWorker(const AssetsWorker&) = delete;
    AssetsWorker& operator=(const AssetsWorker&) = delete;

    // Main thread. False when a job is running or no thread could start.
    bool start(Job job);
    bool busy() const { return _busy; }
    // Main thread: cancels the running job, joins its thread and drops
    // everything not yet delivered; later posts are dropped too. For the owner's destructor.
    void stop();
    // Main thread: runs work a frame later, unless the owner has gone.
    void later(std::function<void()> work);

private:
    void joinFinished();

    std::shared_ptr<Channel::Shared> _shared;
    std::thread _thread;
    Scheduler* _scheduler = nullptr; // retained while a thread runs
    bool _busy = false;
};

} // namespace extension
} // namespace engine
