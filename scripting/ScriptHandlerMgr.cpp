/*
 * Keeps a list of (kind, handler id) pairs per object and frees the ids through the script engine
 * when pairs are removed. A lookup leaves its answer in a one-entry cache that the inline getter
 * tries first, so code that changes a list also clears _lastObject.
 */
#include "scripting/ScriptHandlerMgr.h"

#include <algorithm>

#include "scripting/LuaEngine.h"

void ScriptHandlerMgr::releaseHandler(int handler) {
    // No engine, no function map: nothing to free (and none is created at exit).
    if (LuaEngine* engine = LuaEngine::peekInstance())
        engine->removeScriptHandler(handler);
}

void ScriptHandlerMgr::addObjectHandler(void* object, int handler, HandlerType kind) {
    if (!object)
        return;
    removeObjectHandler(object, kind);
    // The pair goes to the back of the list, so its kind is also the one the next addCustomHandler
    // counts on from.
    _mapObjectHandlers[object].emplace_back(kind, handler);
    _lastObject = nullptr;
}

void ScriptHandlerMgr::removeObjectHandler(void* object, HandlerType kind) {
    if (!object)
        return;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end())
        return;
    Entries& entries = found->second;
    auto entry = std::find_if(entries.begin(), entries.end(), [kind](const auto& e) { return e.first == kind; });
    if (entry == entries.end())
        return;
    int handler = entry->second;
    // Erase first: freeing the id may run code that looks at the registry.
    entries.erase(entry);
    _lastObject = nullptr;
    releaseHandler(handler);
}

int ScriptHandlerMgr::lookUpObjectHandler(void* object, HandlerType kind) const {
    if (!object)
        return 0;
    int handler = 0;
    auto found = _mapObjectHandlers.find(object);
    if (found != _mapObjectHandlers.end()) {
        for (const auto& entry : found->second)
            if (entry.first == kind) {
                handler = entry.second;
                break;
            }
    }
    // A miss is cached as well, with id 0, so repeated events for an object without a handler skip
    // the map.
    _lastObject = object;
    _lastKind = kind;
    _lastHandler = handler;
    return handler;
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object) {
    if (!object)
        return;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end())
        return;
    // The list is moved out because erase destroys it; by the time the ids are freed, a lookup
    // already finds the object gone.
    Entries entries = std::move(found->second);
    _mapObjectHandlers.erase(found);
    _lastObject = nullptr;
    for (const auto& entry : entries)
        releaseHandler(entry.second);
}

ScriptHandlerMgr::HandlerType ScriptHandlerMgr::addCustomHandler(void* object, int handler) {
    // Indexing creates the list for a new object. If the last kind is 10000 the next is 10001;
    // once removals have emptied the list, numbering starts at 10000 again.
    Entries& entries = _mapObjectHandlers[object];
    HandlerType kind =
        entries.empty() ? HandlerType::CUSTOM_HANDLER_BASE : toHandlerType(static_cast<int>(entries.back().first) + 1);
    entries.emplace_back(kind, handler);
    _lastObject = nullptr;
    return kind;
}
