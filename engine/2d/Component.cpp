/*
 * Creates components and keeps the named set that belongs to one node. A component comes in
 * through add, which lists it, sets its owner and calls its hooks, and goes out through remove,
 * which undoes these steps in reverse. Updates and enter and exit calls walk a copy of the list,
 * so a hook may change the list meanwhile.
 */
#include "engine/2d/Component.h"

#include "engine/2d/Node.h"
#include "engine/base/Log.h"

namespace engine {

Component* Component::create() {
    Component* component = new Component();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool Component::init() { return true; }

Component* ComponentContainer::get(const std::string& name) const {
    for (Component* component : _components)
        if (component->getName() == name)
            return component;
    return nullptr;
}

bool ComponentContainer::add(Component* component) {
    if (!component)
        return false;
    if (component->getOwner()) {
        log("ComponentContainer::add: the component already has an owner");
        return false;
    }
    if (get(component->getName())) {
        log("ComponentContainer::add: a component named '%s' is already there", component->getName().c_str());
        return false;
    }
    _components.pushBack(component);
    component->setOwner(_owner);
    component->onAdd();
    // A running node has already entered, so a late component gets its onEnter here; an earlier
    // one gets it from the container's onEnter.
    if (_owner->isRunning())
        component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    Component* component = get(name);
    return component && remove(component);
}

bool ComponentContainer::remove(Component* component) {
    if (!component || !_components.contains(component))
        return false;
    // Hold the component while its hooks run.
    component->retain();
    if (_owner->isRunning())
        component->onExit();
    component->onRemove();
    component->setOwner(nullptr);
    _components.eraseObject(component);
    component->release();
    return true;
}

void ComponentContainer::removeAll() {
    // Reads the back afresh each time, since the hooks that remove runs may change the list.
    while (!_components.empty())
        remove(_components.back());
}

void ComponentContainer::visit(float delta) {
    // The copy keeps a component alive if an earlier update removes it, and the owner test then
    // skips it.
    Vector<Component*> components(_components);
    for (Component* component : components)
        if (component->isEnabled() && component->getOwner() == _owner)
            component->update(delta);
}

void ComponentContainer::onEnter() {
    Vector<Component*> components(_components);
    for (Component* component : components)
        component->onEnter();
}

void ComponentContainer::onExit() {
    Vector<Component*> components(_components);
    for (Component* component : components)
        component->onExit();
}

} // namespace engine
