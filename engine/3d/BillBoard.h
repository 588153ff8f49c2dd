#pragma once

// A sprite that turns to face the camera each time it is visited.

#include "engine/sprites/Sprite.h"

namespace engine {

class BillBoard : public Sprite {
public:
    enum class Mode {
        VIEW_POINT_ORIENTED = 0, // faces the camera's position
        VIEW_PLANE_ORIENTED = 1, // lies parallel to the camera's view plane
    };

    static BillBoard* create(Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* create(const std::string& filename, Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* create(const std::string& filename, const Rect& rect, Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::VIEW_POINT_ORIENTED);

    void setMode(Mode mode) { _mode = mode; }
    Mode getMode() const { return _mode; }

    // Turns the board toward a camera whose world transform is given; the
    // parent's world transform places the board.
    void faceCamera(const Mat4& cameraWorld, const Mat4& parentTransform);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const Mat4& getNodeToParentTransform() const override;

private:
    Mode _mode = Mode::VIEW_POINT_ORIENTED;
    bool _facing = false;
    Mat4 _facingTransform;
};

} // namespace engine
