/*
 * Keeps a sprite turned to the camera by replacing its node transform on each visit. visit picks a
 * camera world matrix, faceCamera builds the board's world matrix from it and stores that relative
 * to the parent, and getNodeToParentTransform then hands out the stored matrix while _facing is
 * set. When no facing can be worked out, the flag stays off and the ordinary sprite transform
 * applies.
 */
#include "engine/3d/BillBoard.h"

#include "engine/2d/Scene.h"
#include "engine/3d/Camera.h"
#include "engine/base/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Init runs before setMode and autorelease, so a failed board can be deleted outright. A board
// that succeeds comes back autoreleased: retain it or add it to a parent to keep it.
template <typename Init>
BillBoard* make(BillBoard::Mode mode, Init init) {
    auto* board = new BillBoard();
    if (!init(board)) {
        delete board;
        return nullptr;
    }
    board->setMode(mode);
    board->autorelease();
    return board;
}

// Where the camera drawing now sits (else the running scene's default
// camera), or the director's default eye above the middle of the window
// for a camera at the origin, as a 2D projection leaves it.
Mat4 currentCameraWorld() {
    Director* director = Director::getInstance();
    Camera* camera = Camera::getVisitingCamera();
    if (!camera)
        if (Scene* scene = director->getRunningScene())
            camera = scene->getDefaultCamera();
    if (camera && camera->getPosition3D() != Vec3())
        return camera->getNodeToWorldTransform();
    const Size size = director->getWinSize();
    Mat4 eye;
    Mat4::createTranslation(size.width / 2, size.height / 2, director->getZEye(), &eye);
    return eye;
}

} // namespace

BillBoard* BillBoard::create(Mode mode) {
    return make(mode, [](BillBoard* b) { return b->init(); });
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(filename), mode);
}

BillBoard* BillBoard::create(const std::string& filename, const Rect& rect, Mode mode) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return make(mode, [&](BillBoard* b) { return texture && b->initWithTexture(texture, rect, false); });
}

// The null test comes first in the lambda, so a texture that failed to load yields a null board
// before its size is read.
BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode) {
    return make(mode, [&](BillBoard* b) {
        return texture && b->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    });
}

void BillBoard::faceCamera(const Mat4& cameraWorld, const Mat4& parentTransform) {
    // Cleared first, so each early return below falls back to the plain transform, not to last
    // visit's matrix.
    _facing = false;
    const Vec3 origin(getPosition().x, getPosition().y, getPositionZ());
    Vec3 position;
    parentTransform.transformPoint(origin, &position);
    const Vec3 cameraPosition(cameraWorld.m[12], cameraWorld.m[13], cameraWorld.m[14]);
    Vec3 cameraUp(cameraWorld.m[4], cameraWorld.m[5], cameraWorld.m[6]);
    // z points out of the board's front. View-point mode aims it from the board to the eye, so
    // boards at different places turn differently; view-plane mode gives them all the camera's own
    // z axis.
    Vec3 z = _mode == Mode::VIEW_POINT_ORIENTED ? cameraPosition - position
                                                : Vec3(cameraWorld.m[8], cameraWorld.m[9], cameraWorld.m[10]);
    if (z.isZero() || cameraUp.isZero())
        return;
    z.normalize();
    Vec3 x;
    Vec3::cross(cameraUp, z, &x);
    if (x.isZero())
        return; // looking straight along the camera's up: keep the plain transform
    x.normalize();
    Vec3 y;
    Vec3::cross(z, x, &y);
    // World transform: the board's own scale, turned to the camera, at its place.
    const Vec3 scale(getScaleX(), getScaleY(), getScaleZ());
    Mat4 facing;
    const Vec3 axes[3] = {x * scale.x, y * scale.y, z * scale.z};
    for (int c = 0; c < 3; ++c) {
        facing.m[c * 4 + 0] = axes[c].x;
        facing.m[c * 4 + 1] = axes[c].y;
        facing.m[c * 4 + 2] = axes[c].z;
        facing.m[c * 4 + 3] = 0;
    }
    // The anchor stays on the board's position.
    const Vec3 anchor(getAnchorPointInPoints().x, getAnchorPointInPoints().y, 0);
    // Moves the matrix origin back by the turned and scaled anchor. With an unturned camera,
    // anchor (50, 50) and scale 2, the shift is (100, 100, 0), so a board at (300, 200) starts its
    // content at (200, 100).
    const Vec3 shift = axes[0] * anchor.x + axes[1] * anchor.y;
    facing.m[12] = position.x - shift.x;
    facing.m[13] = position.y - shift.y;
    facing.m[14] = position.z - shift.z;
    facing.m[15] = 1;
    // Multiplying by the parent again cancels this inverse, so the parent's rotation and scale
    // affect where the board stands but not its turn or size.
    _facingTransform = parentTransform.getInversed() * facing;
    _facing = true;
}

void BillBoard::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    faceCamera(currentCameraWorld(), parentTransform);
    Sprite::visit(renderer, parentTransform, parentFlags);
}

// While facing, a changed position or scale shows only after the next faceCamera, since the stored
// matrix is returned as it is.
const Mat4& BillBoard::getNodeToParentTransform() const {
    return _facing ? _facingTransform : Sprite::getNodeToParentTransform();
}

} // namespace engine
