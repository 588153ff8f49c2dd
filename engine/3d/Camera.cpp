/*
 * Supplies the view and projection matrices for drawing and converts points between world and
 * window. The matrices are worked out on request: the getters first call followDirector, which
 * refreshes a following camera after a window or projection change, and the view is then inverted
 * from the node's world transform. Projection, unprojection, depth and culling all build on those
 * getters. Orientation comes either from the node's rotation or from lookAt, whichever was set
 * last.
 */
#include "engine/3d/Camera.h"

#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/2d/SceneCameraHooks.h"
#include "engine/3d/AABB.h"
#include "engine/base/Director.h"
#include "engine/math/Vec4.h"

namespace engine {

Camera* Camera::_visitingCamera = nullptr;

void Camera::setVisitingCamera(Camera* camera) {
    _visitingCamera = camera;
    setVisitingCameraFlag(camera != nullptr, camera ? static_cast<unsigned short>(camera->_cameraFlag) : 0);
}

// A change made while this camera is drawing is passed on at once, so the nodes don't go on
// testing the old flag.
void Camera::setCameraFlag(CameraFlag flag) {
    _cameraFlag = flag;
    if (_visitingCamera == this)
        setVisitingCameraFlag(true, static_cast<unsigned short>(flag));
}

Camera* Camera::create() {
    auto* camera = new Camera();
    if (!camera->init()) {
        delete camera;
        return nullptr;
    }
    // Must be set before followDirector, which does nothing without it. The followed size starts
    // at -1 by -1, so this first call loads the matrices.
    camera->_followsDirector = true;
    camera->followDirector();
    camera->autorelease();
    return camera;
}

// _followsDirector stays false here, so a window resize changes neither this camera's projection
// nor its position.
Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (!camera->init() || !camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane)) {
        delete camera;
        return nullptr;
    }
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (!camera->init() || !camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane)) {
        delete camera;
        return nullptr;
    }
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _type = Type::PERSPECTIVE;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    return true;
}

// The zooms are the width and height of the view, measured from the camera's position at the lower
// left corner, not centred on it.
bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _type = Type::ORTHOGRAPHIC;
    Mat4::createOrthographicOffCenter(0.0f, zoomX, 0.0f, zoomY, nearPlane, farPlane, &_projection);
    return true;
}

// Const because the matrix getters call it, though it can move the camera: when the size or
// projection changes, a position set by hand is overwritten.
void Camera::followDirector() const {
    if (!_followsDirector)
        return;
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    const int projection = static_cast<int>(director->getProjection());
    if (size.equals(_followedSize) && projection == _followedProjection)
        return;
    _followedSize = size;
    _followedProjection = projection;
    // The same matrices the director loads for its projection.
    auto* self = const_cast<Camera*>(this);
    // In 2D the camera sits at the origin and one unit is one pixel. In 3D it stands over the
    // middle: a window of 800 by 600 pixels puts it at (400, 300, zEye) with aspect 1.33. Any
    // other projection keeps the current matrix and position.
    if (director->getProjection() == Director::Projection::_2D) {
        self->_type = Type::ORTHOGRAPHIC;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &_projection);
        self->setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
    } else if (director->getProjection() == Director::Projection::_3D) {
        self->_type = Type::PERSPECTIVE;
        const float zEye = director->getZEye();
        const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
        Mat4::createPerspective(60, aspect, 10, zEye + size.height / 2, &_projection);
        self->setPosition3D(Vec3(size.width / 2, size.height / 2, zEye));
    }
}

void Camera::setDepth(int depth) { _depth = depth; }

// The turn is worked out once from the current position, so call this again after moving the
// camera or the target. If the target is at the camera or up has no length, the earlier
// orientation stays.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    // Turned so that its -z axis points at the target.
    Vec3 zaxis = getPosition3D() - target;
    Vec3 upAxis = up;
    if (zaxis.length() <= 0.0f || upAxis.length() <= 0.0f)
        return;
    zaxis.normalize();
    upAxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upAxis, zaxis, &xaxis);
    if (xaxis.length() <= 0.0f)
        return; // up along the line of sight: no turn is defined
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    Mat4 rotation;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    _lookRotation = rotation;
    _hasLookRotation = true;
    markTransformDirty();
}

// Rebuilt on each call into one member, so the returned reference changes with the next call.
// Position and scale still come from the node; only its rotation is replaced.
const Mat4& Camera::getNodeToParentTransform() const {
    if (!_hasLookRotation)
        return Node::getNodeToParentTransform();
    Mat4 translate, scale;
    Mat4::createTranslation(getPosition3D(), &translate);
    Mat4::createScale(_scaleX, _scaleY, _scaleZ, &scale);
    _lookTransform = translate * _lookRotation * scale;
    return _lookTransform;
}

// Each rotation setter drops the lookAt turn, which would otherwise go on hiding the new rotation.
void Camera::setRotation(float rotation) {
    _hasLookRotation = false;
    Node::setRotation(rotation);
}

void Camera::setRotation3D(const Vec3& rotation) {
    _hasLookRotation = false;
    Node::setRotation3D(rotation);
}

void Camera::setRotationQuat(const Quaternion& quat) {
    _hasLookRotation = false;
    Node::setRotationQuat(quat);
}

const Mat4& Camera::getProjectionMatrix() const {
    followDirector();
    return _projection;
}

const Mat4& Camera::getViewMatrix() const {
    followDirector();
    _view = getNodeToWorldTransform().getInversed();
    return _view;
}

// getViewMatrix also brings _projection up to date, so it has to run before the multiply.
const Mat4& Camera::getViewProjectionMatrix() const {
    const Mat4& view = getViewMatrix();
    Mat4::multiply(_projection, view, &_viewProjection);
    return _viewProjection;
}

Vec2 Camera::project(const Vec3& src) const {
    const Size viewport = Director::getInstance()->getWinSize();
    Vec4 clip;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clip);
    if (clip.w == 0.0f)
        return Vec2::ZERO;
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    // Normalised coordinates run from -1 to 1 with y up, the window's with y down. In an 800 by
    // 600 window, (0, 0) lands at (400, 300) and y = 1 lands at 0, the top edge.
    return Vec2((ndcX + 1.0f) * 0.5f * viewport.width, (1.0f - (ndcY + 1.0f) * 0.5f) * viewport.height);
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

// Undoes project: in an 800 by 600 viewport, (400, 0) becomes (0, 1) before the inverse matrix is
// applied. A null pointer leaves dst untouched; an empty viewport or a zero w gives the zero
// vector.
void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    if (!src || !dst)
        return;
    if (viewport.width == 0.0f || viewport.height == 0.0f) {
        *dst = Vec3::ZERO;
        return;
    }
    const Vec4 ndc(src->x / viewport.width * 2.0f - 1.0f, 1.0f - src->y / viewport.height * 2.0f, src->z, 1.0f);
    Vec4 world;
    getViewProjectionMatrix().getInversed().transformVector(ndc, &world);
    if (world.w == 0.0f) {
        *dst = Vec3::ZERO;
        return;
    }
    *dst = Vec3(world.x / world.w, world.y / world.w, world.z / world.w);
}

float Camera::projectDepth(const Vec3& src) const {
    Vec4 clip;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clip);
    return clip.w == 0.0f ? 0.0f : clip.z / clip.w;
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4& view = getViewMatrix();
    // Only the z row of the view matrix is needed, negated because the camera looks along -z. An
    // unturned camera at z = 10 and an origin at z = 4 give -(4 - 10) = 6; a negative result lies
    // behind the camera.
    return -(view.m[2] * transform.m[12] + view.m[6] * transform.m[13] + view.m[10] * transform.m[14] + view.m[14]);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const {
    if (!aabb || aabb->isEmpty())
        return false;
    Vec3 corners[8];
    aabb->getCorners(corners);
    // Testing against w before the divide keeps corners behind the camera from flipping sides. The
    // test is cautious: a box counts as hidden only if all 8 corners fail one plane, so one split
    // 4 and 4 between left and right is kept, and a box near a frustum corner may pass though it
    // is out of view.
    const Mat4& viewProjection = getViewProjectionMatrix();
    // Outside when every corner lies beyond the same clip plane.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (const Vec3& corner : corners) {
        Vec4 clip;
        viewProjection.transformVector(Vec4(corner.x, corner.y, corner.z, 1.0f), &clip);
        outside[0] += clip.x < -clip.w;
        outside[1] += clip.x > clip.w;
        outside[2] += clip.y < -clip.w;
        outside[3] += clip.y > clip.w;
        outside[4] += clip.z < -clip.w;
        outside[5] += clip.z > clip.w;
    }
    for (int plane : outside)
        if (plane == 8)
            return false;
    return true;
}

void Camera::onEnter() {
    Node::onEnter();
    if (Scene* scene = getScene())
        scene->addCamera(this);
}

// Runs in the reverse order of onEnter: the scene drops the camera before the node itself exits.
void Camera::onExit() {
    if (Scene* scene = getScene())
        scene->removeCamera(this);
    Node::onExit();
}

} // namespace engine
