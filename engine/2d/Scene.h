#pragma once

#include "engine/2d/Node.h"

namespace engine {

class Camera;
class PhysicsWorld;

// The root of a tree the director runs. Its content size is the window's
// design size when created with create(); anchor in the middle, position
// ignored for the anchor.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene with a physics world, stepped with every frame.
    static Scene* createWithPhysics();

    bool init() override;
    virtual bool initWithSize(const Size& size);
    virtual bool initWithPhysics();

    // Null for a scene made without physics.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The frame's physics step (the director calls it after the scheduler).
    void stepPhysics(float delta);

    std::string getDescription() const override;

    // The camera every scene has; created with the scene, held as a child.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // Headless: walks the tree once in drawing order.
    void render(Renderer* renderer);

protected:
    Scene() = default;
    ~Scene() override;

    Camera* _defaultCamera = nullptr;
    PhysicsWorld* _physicsWorld = nullptr;
};

} // namespace engine
