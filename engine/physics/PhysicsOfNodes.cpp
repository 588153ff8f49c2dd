// Physics as nodes and scenes use it (2d/NodePhysicsHooks.h): bodies on
// nodes, and the world of a scene.
#include "engine/2d/NodePhysicsHooks.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

Node* nodeOfPhysicsBody(PhysicsBody* body) { return body->getNode(); }

// Takes a reference on the body that detachPhysicsBody gives back. The node is set first because
// syncFromNode takes no argument, and the sync comes before addBody so that the body enters the
// world already placed.
void attachPhysicsBody(PhysicsBody* body, Node* node) {
    body->retain();
    body->setNode(node);
    body->syncFromNode();
    Scene* scene = node->getScene();
    if (PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr)
        world->addBody(body);
}

// The release comes last because it may delete the body, which by then has left its world and
// forgotten its node.
void detachPhysicsBody(PhysicsBody* body) {
    body->removeFromWorld();
    body->setNode(nullptr);
    body->release();
}

void removePhysicsBodyFromWorld(PhysicsBody* body) { body->removeFromWorld(); }

// Walks the node and its descendants. A null world takes bodies out, and a body already in the
// given world is left alone, so calling this twice does no extra work.
void placePhysicsBodies(Node* node, PhysicsWorld* world) {
    if (PhysicsBody* body = node->getPhysicsBody()) {
        if (world && body->getWorld() != world) {
            body->syncFromNode();
            world->addBody(body);
        } else if (!world && body->getWorld()) {
            body->removeFromWorld();
        }
    }
    for (Node* child : node->getChildren())
        placePhysicsBodies(child, world);
}

// A node outside a scene, or in a scene without a world, passes null, which removes the subtree's
// bodies from their world.
void placePhysicsBodiesOfSubtree(Node* node) {
    Scene* scene = node->getScene();
    placePhysicsBodies(node, scene ? scene->getPhysicsWorld() : nullptr);
}

PhysicsWorld* makePhysicsWorld(Scene* scene) { return PhysicsWorld::construct(scene); }

void deletePhysicsWorld(PhysicsWorld* world) { delete world; }

void stepPhysicsWorld(PhysicsWorld* world, float delta) { world->update(delta); }

void drawPhysicsWorldDebug(PhysicsWorld* world, Renderer* renderer) { world->drawDebug(renderer); }

} // namespace

// The functions above are local to this source, so other code reaches them through this table.
void connectNodePhysics() {
    NodePhysicsHooks hooks;
    hooks.nodeOf = nodeOfPhysicsBody;
    hooks.attach = attachPhysicsBody;
    hooks.detach = detachPhysicsBody;
    hooks.removeFromWorld = removePhysicsBodyFromWorld;
    hooks.nodeMoved = syncPhysicsBodyFromNode;
    hooks.placeSubtree = placePhysicsBodiesOfSubtree;
    hooks.makeWorld = makePhysicsWorld;
    hooks.deleteWorld = deletePhysicsWorld;
    hooks.stepWorld = stepPhysicsWorld;
    hooks.drawWorldDebug = drawPhysicsWorldDebug;
    setNodePhysicsHooks(hooks);
}

} // namespace engine
