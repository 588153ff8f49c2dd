#pragma once

// Cameras: a node whose world transform is the eye, with a perspective or
// orthographic projection. A scene draws once per camera, in depth order;
// a node is drawn by the cameras whose flag is in its camera mask.

#include "engine/2d/Node.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

class AABB;

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // Follows the director's projection (and the window's size), as the
    // scene's default camera does.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    // The running scene's default camera; null without one.
    static Camera* getDefaultCamera();
    // The camera drawing the scene right now; null outside drawing.
    static Camera* getVisitingCamera() { return _visitingCamera; }
    // Also tells the nodes its flag (2d/SceneCameraHooks.h).
    static void setVisitingCamera(Camera* camera);

    Type getType() const { return _type; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag);
    int getDepth() const { return _depth; }
    // Cameras draw from the lowest depth up.
    void setDepth(int depth);

    // Turns the camera so that it looks at the target (in its parent's space).
    void lookAt(const Vec3& target, const Vec3& up = Vec3::UNIT_Y);
    const Mat4& getProjectionMatrix() const;
    // The inverse of the camera's world transform.
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    // Where a world point shows in the window, in UI coordinates (y down).
    Vec2 project(const Vec3& src) const;
    // The world point under a window point (UI coordinates, y down) at the
    // depth src.z (-1 near plane, 1 far plane); the window is the director's.
    Vec3 unproject(const Vec3& src) const;
    // The same for a viewport of the given size; dst receives the result.
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    // The depth (as unproject takes it) at which a world point shows.
    float projectDepth(const Vec3& src) const;
    // How far in front of the camera the origin of a world transform is.
    float getDepthInView(const Mat4& transform) const;
    // Whether any of the box (world space) can be inside the view; false for no box.
    bool isVisibleInFrustum(const AABB* aabb) const;
    bool followsDirector() const { return _followsDirector; }

    void onEnter() override;
    void onExit() override;
    void setRotation(float rotation) override;
    void setRotation3D(const Vec3& rotation) override;
    void setRotationQuat(const Quaternion& quat) override;
    const Mat4& getNodeToParentTransform() const override;

    Camera() = default;

protected:
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    // Takes the director's projection and eye when the window or projection changed.
    void followDirector() const;

    Type _type = Type::PERSPECTIVE;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int _depth = -1;
    mutable Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewProjection;
    // Set by lookAt: the turn used in place of the node's rotation.
    bool _hasLookRotation = false;
    Mat4 _lookRotation;
    mutable Mat4 _lookTransform;

    bool _followsDirector = false;
    mutable Size _followedSize{-1.0f, -1.0f};
    mutable int _followedProjection = -1;

private:
    static Camera* _visitingCamera;
};

// Lets scenes make, sort and draw through cameras (SceneCameraHooks); the
// director calls it when it is made.
void connectSceneCameras();

} // namespace engine
