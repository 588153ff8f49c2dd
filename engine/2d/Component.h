#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class Node;

// A named part that a node owns and updates each frame.
class Component : public Ref {
public:
    static Component* create();
    virtual bool init();

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    // The owner is not retained: it owns the component.
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

    virtual void update(float delta) {}
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

// The components of one node, kept in the order they were added.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner) : _owner(owner) {}
    ~ComponentContainer() { removeAll(); }
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    Component* get(const std::string& name) const;
    bool add(Component* component);
    bool remove(const std::string& name);
    bool remove(Component* component);
    void removeAll();
    bool isEmpty() const { return _components.empty(); }
    std::size_t size() const { return _components.size(); }

    // Updates every enabled component.
    void visit(float delta);
    void onEnter();
    void onExit();

private:
    Node* _owner;
    Vector<Component*> _components;
};

} // namespace engine
