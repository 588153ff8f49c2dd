// The world's debug drawing: every frame the shapes, joints and contact
// points its mask names are drawn as outlines over the scene, through the
// scene's default camera. Shapes are coloured by their body's state.
#include <chipmunk/chipmunk.h>

#include "engine/2d/Scene.h"
#include "engine/3d/Camera.h"
#include "engine/base/Director.h"
#include "engine/drawing/DrawNode.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

using physics_helper::fromCp;

const Color4F kDebugDynamicColor(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F kDebugStaticColor(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F kDebugSleepingColor(0.5f, 0.5f, 0.5f, 1.0f);
const Color4F kDebugJointColor(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F kDebugContactColor(1.0f, 1.0f, 0.0f, 1.0f);
constexpr unsigned int kDebugCircleSegments = 32;

// A body that is not dynamic takes the static colour whether it rests or not; resting only tells
// dynamic bodies apart.
Color4F debugShapeColor(const PhysicsBody* body) {
    if (!body->isDynamic())
        return kDebugStaticColor;
    return body->isResting() ? kDebugSleepingColor : kDebugDynamicColor;
}

// One Chipmunk shape of the given kind as an outline in world coordinates.
// Chipmunk's getters abort on a shape of another kind: the kind decides.
void outlineDebugShape(DrawNode* node, PhysicsShape::Type type, cpShape* shape, const Color4F& color) {
    // Chipmunk gives a shape's geometry in the coordinates of its body, so each point goes through
    // world() before it is drawn.
    cpBody* body = cpShapeGetBody(shape);
    const auto world = [body](cpVect local) { return fromCp(cpBodyLocalToWorld(body, local)); };
    switch (type) {
        case PhysicsShape::Type::CIRCLE: {
            // A body only moves and turns, which keeps lengths, so the radius needs no conversion
            // as the centre does.
            const float radius = static_cast<float>(cpCircleShapeGetRadius(shape));
            const Vec2 center = world(cpCircleShapeGetOffset(shape));
            node->drawCircle(center, radius, static_cast<float>(cpBodyGetAngle(body)), kDebugCircleSegments, true,
                             color);
            break;
        }
        case PhysicsShape::Type::BOX:
        case PhysicsShape::Type::POLYGON: {
            const int count = cpPolyShapeGetCount(shape);
            std::vector<Vec2> points;
            // A negative count would become a huge std::size_t, hence the clamp to 0.
            points.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
            for (int i = 0; i < count; ++i)
                points.push_back(world(cpPolyShapeGetVert(shape, i)));
            if (!points.empty())
                node->drawPoly(points.data(), static_cast<unsigned int>(points.size()), true, color);
            break;
        }
        case PhysicsShape::Type::EDGESEGMENT:
        case PhysicsShape::Type::EDGEBOX:
        case PhysicsShape::Type::EDGEPOLYGON:
        case PhysicsShape::Type::EDGECHAIN:
            // The edge kinds are all made of segment shapes. Each call draws one segment, so a
            // chain of three segments takes three calls from fillDebugDrawing. The segment's
            // thickness is not shown.
            node->drawLine(world(cpSegmentShapeGetA(shape)), world(cpSegmentShapeGetB(shape)), color);
            break;
        default:
            break;
    }
}

// Runs once per body of the space, with the draw node as data. A contact belongs to two bodies and
// can be reached from both, so its dots may be drawn twice.
void outlineDebugContacts(cpBody* body, void* data) {
    cpBodyEachArbiter(
        body,
        [](cpBody*, cpArbiter* arbiter, void* nodeData) {
            const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
            for (int i = 0; i < set.count; ++i)
                static_cast<DrawNode*>(nodeData)->drawDot(fromCp(set.points[i].pointA), 2.0f, kDebugContactColor);
        },
        data);
}

} // namespace

// Rebuilds the whole drawing from the current state. The clear comes first because the node is
// reused, and old outlines would pile up otherwise. The mask's bits are tested one by one, so the
// parts combine freely.
void PhysicsWorld::fillDebugDrawing(DrawNode* node) const {
    node->clear();
    if (_debugDrawMask & DEBUGDRAW_SHAPE)
        for (PhysicsBody* body : _bodies) {
            const Color4F color = debugShapeColor(body);
            for (PhysicsShape* shape : body->getShapes())
                for (cpShape* part : shape->getCPShapes())
                    outlineDebugShape(node, shape->getType(), part, color);
        }
    if (_debugDrawMask & DEBUGDRAW_JOINT)
        for (PhysicsJoint* joint : _joints) {
            if (!joint->getBodyA() || !joint->getBodyB())
                continue;
            // The line joins the positions of the bodies, not the anchors of the joint.
            const Vec2 a = joint->getBodyA()->getPosition(), b = joint->getBodyB()->getPosition();
            node->drawLine(a, b, kDebugJointColor);
            node->drawDot(a, 2.0f, kDebugJointColor);
            node->drawDot(b, 2.0f, kDebugJointColor);
        }
    // Chipmunk locks the space during this walk, so the callback may read but must not add or
    // remove anything.
    if ((_debugDrawMask & DEBUGDRAW_CONTACT) && _space)
        cpSpaceEachBody(_space, outlineDebugContacts, node);
}

void PhysicsWorld::drawDebug(Renderer* renderer) {
    // An empty mask costs nothing: not even the node is created.
    if (!_debugDrawMask || !renderer || !_scene)
        return;
    if (!_debugNode) {
        _debugNode = DrawNode::create();
        // Kept by the world from frame to frame and not added to the scene, so this reference is
        // what keeps it alive.
        _debugNode->retain();
    }
    fillDebugDrawing(_debugNode);
    Camera* camera = _scene->getDefaultCamera();
    Director* director = Director::getInstance();
    // Pushed even without a camera, so that the pop at the end always has its match. In that case
    // the projection already on the stack is used.
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (camera)
        director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
    // Remembered so that whatever is drawn afterwards finds the visiting camera it had before.
    Camera* visiting = Camera::getVisitingCamera();
    Camera::setVisitingCamera(camera);
    _debugNode->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    // Rendered now, while the camera's matrix is still on the stack; after the pop the queued
    // outlines would meet another projection.
    renderer->render();
    Camera::setVisitingCamera(visiting);
    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

} // namespace engine
