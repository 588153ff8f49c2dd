/*
 * Queues tasks by type and has the scheduler run them one at a time, the work first and its
 * callback straight after. An enqueue stores the task and posts one run, which takes whatever is
 * then at the front of that type's queue. Posted runs cannot be withdrawn, so they must cope with
 * an emptied queue or a destroyed pool.
 */
#include "engine/base/AsyncTaskPool.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {
AsyncTaskPool* g_pool = nullptr;
unsigned int g_generation = 0; // a destroyed pool's posted runs do nothing
} // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!g_pool)
        g_pool = new AsyncTaskPool();
    return g_pool;
}

void AsyncTaskPool::destoryInstance() {
    delete g_pool;
    g_pool = nullptr;
    ++g_generation;
}

void AsyncTaskPool::enqueue(TaskType type, const TaskCallBack& callback, void* callbackParam,
                            std::function<void()> task) {
    if (type >= TaskType::TASK_MAX_TYPE)
        return;
    _queues[static_cast<int>(type)].push_back(Task{std::move(task), callback, callbackParam});
    const unsigned int generation = g_generation;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([type, generation]() {
        // The generation check keeps a run posted for a destroyed pool from taking a task of its
        // successor.
        if (generation == g_generation && g_pool)
            g_pool->runNext(type);
    });
}

void AsyncTaskPool::runNext(TaskType type) {
    auto& queue = _queues[static_cast<int>(type)];
    if (queue.empty())
        return; // stopped before it ran
    // Moved out and popped before it runs, so the task may itself enqueue or stop tasks of its
    // type.
    Task task = std::move(queue.front());
    queue.pop_front();
    if (task.work)
        task.work();
    if (task.callback)
        task.callback(task.param);
}

void AsyncTaskPool::stopTasks(TaskType type) {
    // The posted runs remain: after two tasks are stopped and one is added, the first run takes
    // the new task and the other two find nothing.
    if (type < TaskType::TASK_MAX_TYPE)
        _queues[static_cast<int>(type)].clear();
}

std::size_t AsyncTaskPool::pendingTasks(TaskType type) const {
    return type < TaskType::TASK_MAX_TYPE ? _queues[static_cast<int>(type)].size() : 0;
}

} // namespace engine
