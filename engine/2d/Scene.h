#pragma once

#include "engine/2d/Node.h"

namespace engine {

class Camera;

// The root of a tree the director runs. Its content size is the window's
// design size when created with create(); anchor in the middle, position
// ignored for the anchor.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);

    std::string getDescription() const override;

    // The camera every scene has; created with the scene, held as a child.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // Headless: walks the tree once in drawing order.
    void render(Renderer* renderer);

protected:
    Scene() = default;
    ~Scene() override = default;

    Camera* _defaultCamera = nullptr;
};

} // namespace engine
