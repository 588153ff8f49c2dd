#pragma once

#include <vector>

#include "engine/2d/Node.h"

namespace engine {

class BaseLight;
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
    // Draws the tree once per camera of the scene, lowest depth first, each
    // camera's flag choosing the nodes it draws; once with no camera when
    // the scene has none running.
    void render(Renderer* renderer);

    // Cameras register themselves while they run in the scene (not held).
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    // The running cameras in drawing order.
    const std::vector<Camera*>& getCameras();

    // Lights register themselves while they run in the scene (not held);
    // 3D sprites are lit by them.
    void addLight(BaseLight* light);
    void removeLight(BaseLight* light);
    const std::vector<BaseLight*>& getLights() const { return _lights; }

protected:
    Scene() = default;
    ~Scene() override;

    Camera* _defaultCamera = nullptr;
    PhysicsWorld* _physicsWorld = nullptr;
    std::vector<Camera*> _cameras;
    std::vector<BaseLight*> _lights;
};

} // namespace engine
