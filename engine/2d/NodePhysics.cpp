// The node side of physics: a node holds one body and keeps it in the
// physics world of its scene.
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

void placeBodies(Node* node, PhysicsWorld* world) {
    if (PhysicsBody* body = node->getPhysicsBody()) {
        if (world && body->getWorld() != world) {
            body->syncFromNode();
            world->addBody(body);
        } else if (!world && body->getWorld()) {
            body->removeFromWorld();
        }
    }
    for (Node* child : node->getChildren())
        placeBodies(child, world);
}

} // namespace

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody)
        return;
    if (body && body->getNode())
        body->getNode()->setPhysicsBody(nullptr);
    if (PhysicsBody* old = _physicsBody) {
        _physicsBody = nullptr;
        old->removeFromWorld();
        old->setNode(nullptr);
        old->release();
    }
    if (body) {
        body->retain();
        _physicsBody = body;
        body->setNode(this);
        body->syncFromNode();
        Scene* scene = getScene();
        if (PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr)
            world->addBody(body);
    }
}

void Node::removeFromPhysicsWorld() {
    if (_physicsBody)
        _physicsBody->removeFromWorld();
}

void Node::updatePhysicsWorldOfSubtree() {
    Scene* scene = getScene();
    placeBodies(this, scene ? scene->getPhysicsWorld() : nullptr);
}

void Node::physicsNodeMoved() {
    if (_physicsBody)
        _physicsBody->syncFromNode();
}

} // namespace engine
