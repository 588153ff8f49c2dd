/*
 * Maps class names to creation functions in one process-wide instance, made on first use. The
 * constructor loads the engine's classes before anyone can register, so a later registration may
 * override them.
 */
#include "engine/studio/ObjectFactory.h"

#include "engine/studio/EditorClasses.h"

namespace engine {

namespace {
ObjectFactory* g_factory = nullptr;
}

ObjectFactory* ObjectFactory::getInstance() {
    if (!g_factory)
        g_factory = new ObjectFactory();
    return g_factory;
}

void ObjectFactory::destroyInstance() {
    delete g_factory;
    // Cleared so that the next getInstance builds a new factory, without the custom registrations.
    g_factory = nullptr;
}

ObjectFactory::ObjectFactory() {
    for (const TInfo& info : studio::editorEngineClasses())
        registerType(info);
}

void ObjectFactory::registerType(const TInfo& info) { _types[info._class] = info; }

void ObjectFactory::removeType(const std::string& type, const void* owner) {
    auto it = _types.find(type);
    if (it != _types.end() && it->second._owner == owner)
        _types.erase(it);
}

Ref* ObjectFactory::createObject(const std::string& type) const {
    auto it = _types.find(type);
    // Calling an empty std::function would throw, so such an entry counts as unknown.
    if (it == _types.end() || !it->second._fun)
        return nullptr;
    return it->second._fun();
}

} // namespace engine
