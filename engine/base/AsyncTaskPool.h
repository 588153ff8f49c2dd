#pragma once

#include <deque>
#include <functional>

namespace engine {

// Work queued by type. There are no worker threads: each task runs on the
// main thread at the next scheduler tick, followed by its callback, so
// callbacks that reach scripts stay on the main thread.
class AsyncTaskPool {
public:
    enum class TaskType { TASK_IO, TASK_NETWORK, TASK_OTHER, TASK_MAX_TYPE };
    using TaskCallBack = std::function<void(void*)>;

    static AsyncTaskPool* getInstance();
    // The engine's own spelling.
    static void destoryInstance();

    void enqueue(TaskType type, const TaskCallBack& callback, void* callbackParam, std::function<void()> task);
    // Drops the tasks of this type that have not run yet.
    void stopTasks(TaskType type);
    std::size_t pendingTasks(TaskType type) const;

private:
    struct Task {
        std::function<void()> work;
        TaskCallBack callback;
        void* param;
    };

    AsyncTaskPool() = default;
    void runNext(TaskType type);

    std::deque<Task> _queues[static_cast<int>(TaskType::TASK_MAX_TYPE)];
};

} // namespace engine
