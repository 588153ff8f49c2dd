#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds one reference of each autoreleased object until the pool is drained
// (once per frame by the main loop, or on demand in tests).
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();

    void addObject(Ref* object);
    void clear();
    bool contains(Ref* object) const;
    std::size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
    bool _isClearing = false;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool();
    void push(AutoreleasePool* pool);
    void pop();

private:
    std::vector<AutoreleasePool*> _releasePoolStack;
};

} // namespace engine
