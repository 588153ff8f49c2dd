// Node geometry: position, anchor, size, scale, rotation and skew, the
// transforms they make, and conversions between node and world space.

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/events/Touch.h"

namespace engine {

namespace {

// Keeps the x and y axes and the translation of a column-major matrix. Anything in z is dropped,
// so the result is exact only for flat transforms.
AffineTransform affineFromMat4(const Mat4& m) {
    return AffineTransformMake(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

// Sets just the six flat entries and relies on a default Mat4 being the identity for the rest.
Mat4 mat4FromAffine(const AffineTransform& t) {
    Mat4 m;
    m.m[0] = t.a;
    m.m[1] = t.b;
    m.m[4] = t.c;
    m.m[5] = t.d;
    m.m[12] = t.tx;
    m.m[13] = t.ty;
    return m;
}

} // namespace

// _transformDirty makes getNodeToParentTransform rebuild its matrix, and _inverseDirty does the
// same for getParentToNodeTransform. _transformUpdated records that the transform changed and is
// not cleared by the getters here. A setter that changes an input of the matrix must call this, or
// the cached matrix stays in use.
void Node::markTransformDirty() { _transformUpdated = _transformDirty = _inverseDirty = true; }

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y) {
    // While a normalized position is in use, equal coordinates still go through, because the call
    // must also switch the node back to plain coordinates.
    if (_position.x == x && _position.y == y && !_usingNormalizedPosition)
        return;
    _position.set(x, y);
    _usingNormalizedPosition = false;
    markTransformDirty();
    if (_physicsBody)
        physicsNodeMoved();
}

// Either pointer may be null when the caller wants one coordinate only.
void Node::getPosition(float* x, float* y) const {
    if (x)
        *x = _position.x;
    if (y)
        *y = _position.y;
}

// Goes through setPosition, so it also ends normalized positioning and tells physics, keeping the
// y last stored.
void Node::setPositionX(float x) { setPosition(x, _position.y); }

void Node::setPositionY(float y) { setPosition(_position.x, y); }

// z is stored first, so it is already in place when setPosition tells physics of the move.
void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setPositionZ(float z) {
    if (_positionZ == z)
        return;
    _positionZ = z;
    markTransformDirty();
}

// The position is a fraction of the parent's content size: (0.5, 0.5) in a 480 by 320 parent gives
// (240, 160). Without a parent _position keeps its old value, and the fraction is resolved once
// there is one.
void Node::setNormalizedPosition(const Vec2& position) {
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    if (_parent) {
        const Size& size = _parent->getContentSize();
        _position.set(position.x * size.width, position.y * size.height);
    }
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (anchorPoint == _anchorPoint)
        return;
    _anchorPoint = anchorPoint;
    // The anchor is a fraction of the content size, cached here in points: (0.5, 1) on a 200 by
    // 100 node gives (100, 100).
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize == _contentSize)
        return;
    _contentSize = contentSize;
    // The cached anchor depends on the size as well, so it must be worked out again here, before
    // the matrix is next built.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    // The two-argument form leaves z alone, so the uniform scale sets it here.
    _scaleZ = scale;
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }

void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setRotation(float rotation) {
    // Equal values make a plain turn. setRotationSkewX and setRotationSkewY set them apart, which
    // slants the node.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    if (_physicsBody)
        physicsNodeMoved();
}

void Node::setRotationSkewX(float rotationX) {
    _rotationZ_X = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY) {
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation) {
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    // Keep the quaternion in step: rotations about x, then y, then z.
    float hx = degreesToRadians(rotation.x) * 0.5f;
    float hy = degreesToRadians(rotation.y) * 0.5f;
    // z is negated because node rotation is clockwise while the quaternion turns the other way.
    // With only z = 90, hz is -45 degrees, giving a quaternion z of about -0.707 and w of about
    // 0.707.
    float hz = degreesToRadians(-rotation.z) * 0.5f;
    float cx = std::cos(hx), sx = std::sin(hx);
    float cy = std::cos(hy), sy = std::sin(hy);
    float cz = std::cos(hz), sz = std::sin(hz);
    _rotationQuat.set(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                      cx * cy * cz + sx * sy * sz);
    markTransformDirty();
}

// Recovers the three angles so that the matrix, which is built from angles and not from the
// quaternion, follows it. The formulas expect a unit quaternion.
void Node::setRotationQuat(const Quaternion& q) {
    _rotationQuat = q;
    float x = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    // Rounding can push the sine slightly past 1 or -1, where asin would return NaN.
    float sinY = std::max(-1.0f, std::min(1.0f, 2.0f * (q.w * q.y - q.z * q.x)));
    float y = std::asin(sinY);
    float z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    _rotationX = radiansToDegrees(x);
    _rotationY = radiansToDegrees(y);
    // Undoes the sign change of setRotation3D: z = -0.707 and w = 0.707 give -90 degrees here,
    // stored as 90.
    _rotationZ_X = _rotationZ_Y = -radiansToDegrees(z);
    markTransformDirty();
}

void Node::setSkewX(float skewX) {
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    _skewY = skewY;
    markTransformDirty();
}

// The box is in the parent's coordinates, since the node's own rectangle, starting at (0, 0), is
// taken through the node-to-parent transform.
Rect Node::getBoundingBox() const {
    // Through the virtual getter: a label lays out pending text there first.
    const Size& size = getContentSize();
    Rect rect(0.0f, 0.0f, size.width, size.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---- transforms ------------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty)
        return _transform;

    Vec2 position = _position;
    // The fraction is resolved against the parent's size at the time of rebuilding, in a local
    // copy; _position is not written.
    if (_usingNormalizedPosition && _parent) {
        const Size& size = _parent->getContentSize();
        position.set(_normalizedPosition.x * size.width, _normalizedPosition.y * size.height);
    }

    // Clockwise degrees; the two rotation skews turn the y and x axes. An
    // unturned node (most of them) skips the trigonometry: cos 0 = 1, sin 0 = 0.
    float a = _scaleX, b = -0.0f * _scaleX, c = 0.0f * _scaleY, d = _scaleY;
    // (a, b) is where the node's x axis lands and (c, d) its y axis. At unit scale and a turn of
    // 90, a = 0, b = -1, c = 1 and d = 0, so the point (1, 0) goes to (0, -1), a clockwise turn
    // with y up.
    if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f) {
        float radiansX = degreesToRadians(_rotationZ_X);
        float radiansY = degreesToRadians(_rotationZ_Y);
        a = std::cos(radiansY) * _scaleX;
        b = -std::sin(radiansY) * _scaleX;
        c = std::sin(radiansX) * _scaleY;
        d = std::cos(radiansX) * _scaleY;
    }
    if (_skewX != 0.0f || _skewY != 0.0f) {
        float tanX = std::tan(degreesToRadians(_skewX));
        float tanY = std::tan(degreesToRadians(_skewY));
        // All four results are taken from the old values before any is overwritten. With skew x of
        // 45 on an unturned unit node, c becomes 1 and d stays 1, so (0, 1) goes to (1, 1).
        float a2 = a + c * tanY, b2 = b + d * tanY;
        float c2 = c + a * tanX, d2 = d + b * tanX;
        a = a2, b = b2, c = c2, d = d2;
    }

    // The anchor is the pivot; with the anchor ignored for position the
    // unturned, unscaled node's origin sits at the position, and scaling and
    // turning still happen about the anchor (scenes zoom about their middle).
    float x = position.x, y = position.y;
    // For an anchor 50 points in, x grows by 50 here and the unanchor step takes 50 off again,
    // which leaves an unscaled node's origin at its position.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    if (_rotationX == 0.0f && _rotationY == 0.0f) {
        // translate * linear * unanchor written out, summed in the order the
        // matrix product sums.
        const float ax = -_anchorPointInPoints.x, ay = -_anchorPointInPoints.y;
        float* m = _transform.m;
        m[0] = a, m[1] = b, m[2] = 0.0f, m[3] = 0.0f;
        m[4] = c, m[5] = d, m[6] = 0.0f, m[7] = 0.0f;
        m[8] = 0.0f, m[9] = 0.0f, m[10] = _scaleZ, m[11] = 0.0f;
        // With the anchor at (50, 25), scale 2 and position (200, 100), the translation is (100,
        // 50). The anchor point then lands on 2 * 50 + 100 = 200 and 2 * 25 + 50 = 100, the
        // position itself.
        m[12] = a * ax + c * ay + x;
        m[13] = b * ax + d * ay + y;
        m[14] = _positionZ;
        m[15] = 1.0f;
        if (_useAdditionalTransform)
            _transform = _transform * _additionalTransform;
        _transformDirty = false;
        return _transform;
    }

    // Reached when the node is turned about x or y, which the flat shortcut above cannot express.
    Mat4 linear;
    linear.m[0] = a;
    linear.m[1] = b;
    linear.m[4] = c;
    linear.m[5] = d;
    linear.m[10] = _scaleZ;
    if (_rotationX != 0.0f || _rotationY != 0.0f) {
        Mat4 rotationX, rotationY;
        Mat4::createRotationX(degreesToRadians(_rotationX), &rotationX);
        Mat4::createRotationY(degreesToRadians(_rotationY), &rotationY);
        // The rightmost factor acts first: scale, z turn and skew, then the turn about x, then
        // about y.
        linear = rotationY * rotationX * linear;
    }

    Mat4 translate, unanchor;
    Mat4::createTranslation(x, y, _positionZ, &translate);
    Mat4::createTranslation(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f, &unanchor);
    _transform = translate * linear * unanchor;
    // Multiplied on the right, the additional transform acts on the node's points before the
    // node's own transform does.
    if (_useAdditionalTransform)
        _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

// Each parent's matrix goes on the left, up to but not including the ancestor. With null, the node
// itself or a node not among its parents, the walk runs to the root.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p && p != ancestor; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform() const { return affineFromMat4(getNodeToParentTransform()); }

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    return affineFromMat4(getNodeToParentTransform(ancestor));
}

// Stores the matrix as given without updating position, scale or rotation. The next setter that
// marks the transform dirty causes a rebuild from those fields, and this matrix is lost.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
}

const Mat4& Node::getParentToNodeTransform() const {
    // Reading the transform clears _transformDirty alone, so _inverseDirty has to remember
    // separately that the inverse is out of date.
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const { return affineFromMat4(getParentToNodeTransform()); }

// The parent chain is multiplied afresh on each call, and getWorldToNodeTransform inverts the
// product each time too, so keep the result when converting many points.
Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const { return affineFromMat4(getNodeToWorldTransform()); }

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const { return affineFromMat4(getWorldToNodeTransform()); }

// The matrix is copied, so the caller's may go away afterwards. Null switches the additional
// transform off.
void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform) {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _additionalTransform = Mat4::IDENTITY;
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    Mat4 m = mat4FromAffine(additionalTransform);
    setAdditionalTransform(&m);
}

// The point is taken at z = 0 and the resulting z is dropped.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 point(worldPoint.x, worldPoint.y, 0.0f);
    getWorldToNodeTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 point(nodePoint.x, nodePoint.y, 0.0f);
    getNodeToWorldTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

// Measured from the anchor instead of the node's origin: with the anchor at (50, 25), node point
// (60, 30) becomes (10, 5).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is added before converting, because it is measured in the node's own space.
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

// Refreshes the cached matrices of the whole subtree, parents first. The loop walks a copy, so a
// change to _children during a child's update does not disturb it.
void Node::updateTransform() {
    getNodeToParentTransform();
    Vector<Node*> children(_children);
    for (Node* child : children)
        child->updateTransform();
}

// ---- colour and opacity ------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is worked out as int, so it cannot overflow, and the division rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled)
        return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

// The parent counts only when it cascades; otherwise 255 leaves the node's own opacity unchanged.
void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 brings each child back to its own opacity, and children that cascade pass that
    // on to theirs.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

// Each channel is scaled like opacity: 200 under a parent's 100 gives 20000 / 255 = 78.
// updateColor runs after the displayed colour is set, and before the children are visited.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// White stands in for a parent that is absent or does not cascade, as it leaves each channel
// unchanged.
void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace engine
