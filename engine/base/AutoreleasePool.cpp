/*
 * Keeps a stack of pools, where constructing a pool pushes it and destroying it clears it and pops
 * the top entry. Pools must therefore be destroyed in reverse order of construction.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool() { PoolManager::getInstance()->push(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    _isClearing = true;
    // Objects released here may autorelease others: take the list first.
    std::vector<Ref*> releasing;
    // The swap leaves the member empty, so objects added during the loop cannot disturb it and
    // wait for the next clear.
    releasing.swap(_managedObjects);
    for (Ref* object : releasing)
        object->release();
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance() {
    static PoolManager* instance = nullptr;
    if (!instance) {
        instance = new PoolManager();
        // The instance is already set here, so the getInstance call in the pool's constructor
        // returns it instead of recursing.
        new AutoreleasePool(); // the process-wide default pool; it pushes itself
    }
    return instance;
}

AutoreleasePool* PoolManager::getCurrentPool() { return _releasePoolStack.back(); }

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop() { _releasePoolStack.pop_back(); }

} // namespace engine
