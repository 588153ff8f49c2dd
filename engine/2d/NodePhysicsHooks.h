#pragma once

namespace engine {

class Node;
class PhysicsBody;
class PhysicsWorld;
class Renderer;
class Scene;

// What nodes and scenes ask of physics, which sits above them: the physics
// family fills these in (connectNodePhysics, physics/PhysicsWorld.h) when the
// director is made, before any node. Only the world's maker is called
// without a body or world in hand.
struct NodePhysicsHooks {
    Node* (*nodeOf)(PhysicsBody* body) = nullptr;
    // Held, given the node, moved to it and put in the world of its scene.
    void (*attach)(PhysicsBody* body, Node* node) = nullptr;
    // Out of its world, off its node, released.
    void (*detach)(PhysicsBody* body) = nullptr;
    void (*removeFromWorld)(PhysicsBody* body) = nullptr;
    // The node moved or turned: so does its body.
    void (*nodeMoved)(PhysicsBody* body) = nullptr;
    // Puts the bodies of the node's subtree into the world of its scene (or out).
    void (*placeSubtree)(Node* node) = nullptr;
    // Null when physics cannot start.
    PhysicsWorld* (*makeWorld)(Scene* scene) = nullptr;
    void (*deleteWorld)(PhysicsWorld* world) = nullptr;
    void (*stepWorld)(PhysicsWorld* world, float delta) = nullptr;
    void (*drawWorldDebug)(PhysicsWorld* world, Renderer* renderer) = nullptr;
};

void setNodePhysicsHooks(const NodePhysicsHooks& hooks);

namespace node_physics_detail {
// Read inline: a node that moves calls through it on every step of its body.
extern NodePhysicsHooks hooks;
} // namespace node_physics_detail

inline const NodePhysicsHooks& nodePhysicsHooks() { return node_physics_detail::hooks; }

// How many bodies are attached to nodes (PhysicsBody counts them): nodes skip
// physics work while none are.
int physicsBodiesOnNodes();
void countPhysicsBodiesOnNodes(int change);

} // namespace engine
