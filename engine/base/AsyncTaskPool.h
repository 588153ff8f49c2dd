#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.


namespace engine {

class AsyncTaskPool {
public:
    static AsyncTaskPool* getInstance();
    static void destoryInstance();

private:
    AsyncTaskPool() = default;
};

} // namespace engine
