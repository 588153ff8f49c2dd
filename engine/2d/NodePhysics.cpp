// The node side of physics: a node holds one body and keeps it in the
// physics world of its scene, through the hooks physics fills in.
#include "engine/2d/Node.h"
#include "engine/2d/NodePhysicsHooks.h"

namespace engine {

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody)
        return;
    const NodePhysicsHooks& physics = nodePhysicsHooks();
    if (body)
        if (Node* owner = physics.nodeOf(body))
            owner->setPhysicsBody(nullptr);
    if (PhysicsBody* old = _physicsBody) {
        _physicsBody = nullptr;
        physics.detach(old);
    }
    if (body) {
        _physicsBody = body;
        physics.attach(body, this);
    }
}

void Node::removeFromPhysicsWorld() {
    if (_physicsBody)
        nodePhysicsHooks().removeFromWorld(_physicsBody);
}

void Node::updatePhysicsWorldOfSubtree() {
    if (void (*placeSubtree)(Node*) = nodePhysicsHooks().placeSubtree)
        placeSubtree(this);
}

} // namespace engine
