/*
 * Steps a real Chipmunk world by hand, in frames of a 60th, and compares bodies, nodes and contact
 * callbacks with values worked out beforehand. The fixture owns a retained physics scene with a
 * static ground; dropBox() adds a falling box, run() advances time, and journalListener() writes
 * contact events down in order. Later tests cover joints, ray, point and rectangle queries,
 * refused values, and how the scene cuts its own frame time into steps. Changes asked for inside a
 * callback or query take effect only once it has ended.
 */
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/engine_test_support.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A physics scene (not run by the director) with a static ground segment
// along y = 0 whose border radius is 1, so resting shapes stand on y = 1.
class PhysicsWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::createWithPhysics();
        // The scene is never run by the director, so this hold keeps it, and the world it owns,
        // alive until TearDown.
        scene->retain();
        world = scene->getPhysicsWorld();
        ground = Node::create();
        ground->setPhysicsBody(PhysicsBody::createEdgeSegment(Vec2(-500, 0), Vec2(500, 0)));
        scene->addChild(ground);
        dispatcher = scene->getEventDispatcher();
    }
    void TearDown() override {
        // Listeners go before the scene: their lambdas point at locals of the finished test, and
        // releasing a scene whose bodies touch could still report a separation to them.
        dispatcher->removeAllEventListeners();
        scene->release();
        EngineTest::TearDown();
    }

    // A 20 x 20 box whose node starts at (x, y).
    Node* dropBox(float x, float y) {
        Node* node = Node::create();
        node->setPosition(x, y);
        // No bounce: one touch, one contact.
        node->setPhysicsBody(PhysicsBody::createBox(Size(20, 20), PhysicsMaterial(0.1f, 0.0f, 0.5f)));
        // Entering the scene is what puts the body into its world; until then no step moves it.
        scene->addChild(node);
        return node;
    }

    void run(float seconds) {
        // Only whole frames are run, and the division is cut down to an int, so the time covered
        // can fall slightly short of the seconds asked for.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            world->step(kFrame);
    }

    // Writes every contact callback into the journal.
    EventListenerPhysicsContact* journalListener(std::vector<std::string>* journal, bool beginAnswer = true) {
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [journal, beginAnswer](PhysicsContact& contact) {
            journal->push_back("begin");
            EXPECT_EQ(contact.getEventCode(), PhysicsContact::EventCode::BEGIN);
            // The answer decides the fate of the pair: false makes the two pass through each other
            // for as long as they overlap.
            return beginAnswer;
        };
        listener->onContactPreSolve = [journal](PhysicsContact&, PhysicsContactPreSolve&) {
            journal->push_back("preSolve");
            return true;
        };
        listener->onContactPostSolve = [journal](PhysicsContact&, const PhysicsContactPostSolve&) {
            journal->push_back("postSolve");
        };
        listener->onContactSeparate = [journal](PhysicsContact&) { journal->push_back("separate"); };
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        // Returned so that a test with several cases can take the listener off before its journal
        // goes.
        return listener;
    }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    Node* ground = nullptr;
    EventDispatcher* dispatcher = nullptr;
};

TEST_F(PhysicsWorldTest, DroppedBoxComesToRestOnTheGroundFallsAsleepAndMovesItsNode) {
    Node* box = dropBox(0, 100);
    PhysicsBody* body = box->getPhysicsBody();
    ASSERT_EQ(body->getWorld(), world);
    EXPECT_FLOAT_EQ(body->getPosition().y, 100.0f);

    bool slept = false;
    // At most 600 steps, ten seconds; the loop ends as soon as the body sleeps, so a world that
    // never puts it to sleep fails the check below instead of hanging.
    for (int i = 0; i < 60 * 10 && !slept; ++i) {
        world->step(kFrame);
        slept = body->isResting();
    }
    EXPECT_TRUE(slept);
    // Half the box (10) above the ground's border (1).
    EXPECT_NEAR(body->getPosition().y, 11.0f, 0.3f);
    // The node is written from the body after a step, so the two have to agree.
    EXPECT_NEAR(box->getPositionY(), 11.0f, 0.3f);
    EXPECT_NEAR(box->getPositionX(), 0.0f, 0.1f);
    EXPECT_NEAR(box->getRotation(), 0.0f, 0.5f);
}

TEST_F(PhysicsWorldTest, MovingANodeMovesItsBodyWithTheOffsets) {
    Node* box = dropBox(0, 100);
    PhysicsBody* body = box->getPhysicsBody();
    // Takes effect on the body at once, with no step in between.
    box->setPosition(40, 60);
    EXPECT_FLOAT_EQ(body->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(body->getPosition().y, 60.0f);
    // The offset is added to the node's position: 40 + 5 gives 45 and 60 - 5 gives 55. The node
    // itself stays where it is.
    body->setPositionOffset(Vec2(5, -5));
    EXPECT_FLOAT_EQ(body->getPosition().x, 45.0f);
    box->setRotation(30.0f);
    EXPECT_NEAR(body->getRotation(), 30.0f, 1e-4f);
    // Clockwise node rotation is a negative Chipmunk angle.
    EXPECT_NEAR(cpBodyGetAngle(body->getCPBody()), -30.0 * M_PI / 180.0, 1e-5);
}

TEST_F(PhysicsWorldTest, ContactCallbacksComeInOrderAndSeparateWhenATouchingBodyIsRemoved) {
    std::vector<std::string> journal;
    journalListener(&journal);
    Node* box = dropBox(0, 30);
    // The mask starts at 0, which reports nothing to listeners, so a test that wants callbacks has
    // to set it.
    box->getPhysicsBody()->setContactTestBitmask(-1);
    // The box's lower edge starts at 20 and lands on 1. Falling 19 at gravity 98 takes about 0.62
    // s, so one second covers the landing.
    run(1.0f);
    // At least three, not exactly: preSolve and postSolve repeat on every step in which the two
    // touch, while begin comes once.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "begin");
    EXPECT_EQ(journal[1], "preSolve");
    EXPECT_EQ(journal[2], "postSolve");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "separate"), 0);

    // Taking a touching body out ends its contact straight away, with no further step, so the last
    // entry is already there.
    box->removeFromParent();
    EXPECT_EQ(journal.back(), "separate");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "separate"), 1);
}

TEST_F(PhysicsWorldTest, BeginAnsweringFalseLetsTheBoxFallThrough) {
    std::vector<std::string> journal;
    journalListener(&journal, false);
    Node* box = dropBox(0, 30);
    box->getPhysicsBody()->setContactTestBitmask(-1);
    run(2.0f);
    // Free fall for 2 s covers about 196, far below -50, whereas a box that had landed would rest
    // near 11.
    EXPECT_LT(box->getPositionY(), -50.0f);
    // A refused pair is never solved, so preSolve stays silent, yet the separation is still
    // reported once the box has left the ground behind.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "preSolve"), 0);
    EXPECT_EQ(journal.front(), "begin");
    EXPECT_EQ(journal.back(), "separate");
}

TEST_F(PhysicsWorldTest, MasksAndGroupsPickWhichPairsCollideAndWhichReachListeners) {
    struct Case {
        const char* name;
        // Bit masks, where -1 sets every bit and 0 none.
        int category, collision, contactTest, group;
        bool collides;
        bool heard;
    };
    // Two bodies collide when each one's category meets the other's collision mask, unless they
    // share a group. In row three the box's collision mask is empty, in row four its category is.
    // Being heard needs the contact test mask on top of that, and a pair that does not collide is
    // not heard even with every bit set.
    const Case cases[] = {
        {"defaults collide unheard", -1, -1, 0, 0, true, false},
        {"contact test mask makes it heard", -1, -1, 1, 0, true, true},
        {"collision mask without the ground's category", -1, 0, -1, 0, false, false},
        {"category the ground does not collide with", 0, -1, -1, 0, false, false},
        {"same group never collides", -1, -1, -1, 7, false, false},
        {"other group collides", -1, -1, -1, 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        EventListenerPhysicsContact* listener = journalListener(&journal);
        // Set in every case, so group 7 matches only in the row that gives the box 7; the group 0
        // of the earlier rows does not keep the pair apart.
        ground->getPhysicsBody()->setGroup(7);
        Node* box = dropBox(0, 30);
        PhysicsBody* body = box->getPhysicsBody();
        body->setCategoryBitmask(c.category);
        body->setCollisionBitmask(c.collision);
        body->setContactTestBitmask(c.contactTest);
        body->setGroup(c.group);
        run(1.5f);
        // In 1.5 s a box that nothing stops falls about 110, to around -80, so the sign of its
        // height tells the two outcomes apart.
        EXPECT_EQ(box->getPositionY() > 0.0f, c.collides);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin") > 0, c.heard);
        // The box goes first, so its separation reaches this case's journal. The listener follows,
        // because the journal ends with the loop body.
        box->removeFromParent();
        dispatcher->removeEventListener(listener);
    }
}

TEST_F(PhysicsWorldTest, ListenerSubclassesHearOnlyTheirPairs) {
    Node* box = dropBox(0, 30);
    PhysicsBody* body = box->getPhysicsBody();
    body->setContactTestBitmask(-1);
    body->setGroup(3);
    PhysicsBody* other = PhysicsBody::createCircle(5);
    int heard[4] = {0, 0, 0, 0};
    // The second listener waits for a body that is in no world and so stays at 0. The group one
    // needs only one of the two bodies in group 3, and the last names its shapes in the opposite
    // order to the first, which makes no difference.
    EventListenerPhysicsContact* listeners[4] = {
        EventListenerPhysicsContactWithBodies::create(body, ground->getPhysicsBody()),
        EventListenerPhysicsContactWithBodies::create(body, other),
        EventListenerPhysicsContactWithGroup::create(3),
        EventListenerPhysicsContactWithShapes::create(ground->getPhysicsBody()->getFirstShape(), body->getFirstShape()),
    };
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value so that each lambda keeps its own slot; the loop variable
        // is gone by the time they are called.
        listeners[i]->onContactBegin = [&heard, i](PhysicsContact&) {
            ++heard[i];
            return true;
        };
        dispatcher->addEventListenerWithFixedPriority(listeners[i], 1 + i);
    }
    run(1.0f);
    EXPECT_EQ(heard[0], 1);
    EXPECT_EQ(heard[1], 0);
    EXPECT_EQ(heard[2], 1);
    EXPECT_EQ(heard[3], 1);
    // A filter without a body could match no pair, so none is made.
    EXPECT_EQ(EventListenerPhysicsContactWithBodies::create(nullptr, body), nullptr);
}

TEST_F(PhysicsWorldTest, PreSolveRecordSetsTheArbitersValues) {
    Node* box = dropBox(0, 30);
    box->getPhysicsBody()->setContactTestBitmask(-1);
    // Each preSolve adds four values: the friction found, then the friction, restitution and y of
    // the surface velocity after writing. Only the first call's four are checked.
    std::vector<float> seen;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactPreSolve = [&seen](PhysicsContact& contact, PhysicsContactPreSolve& solve) {
        // Both materials have friction 0.5: Chipmunk multiplies them.
        seen.push_back(solve.getFriction());
        // Reading back in the same call shows that the record holds the new values. Friction may
        // be above 1.
        solve.setFriction(2.0f);
        solve.setRestitution(0.25f);
        solve.setSurfaceVelocity(Vec2(3, 4));
        seen.push_back(solve.getFriction());
        seen.push_back(solve.getRestitution());
        seen.push_back(solve.getSurfaceVelocity().y);
        EXPECT_NE(contact.getContactData(), nullptr);
        EXPECT_NE(contact.getPreContactData(), nullptr);
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    run(1.0f);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 2.0f);
    EXPECT_FLOAT_EQ(seen[2], 0.25f);
    EXPECT_FLOAT_EQ(seen[3], 4.0f);
}

TEST_F(PhysicsWorldTest, BodyRemovedInsideACallbackLeavesAfterTheStep) {
    Node* box = dropBox(0, 30);
    PhysicsBody* body = box->getPhysicsBody();
    body->setContactTestBitmask(-1);
    std::vector<std::string> journal;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        journal.push_back("begin");
        // The solver is in the middle of its work on this body here, so the removal is only noted
        // and carried out when the step is over.
        world->removeBody(body);
        // Still in the space until the step ends; a nested step is refused.
        EXPECT_EQ(cpBodyGetSpace(body->getCPBody()), world->getSpace());
        world->step(kFrame);
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { journal.push_back("separate"); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    run(1.0f);
    // The delayed removal still ends the contact, so exactly one separate follows the one begin.
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "separate"}));
    EXPECT_EQ(cpBodyGetSpace(body->getCPBody()), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
    // Out of the world, the box falls no more.
    const float y = box->getPositionY();
    // The node is still in the scene, but its body no longer takes part in any step.
    run(0.5f);
    EXPECT_FLOAT_EQ(box->getPositionY(), y);
}

TEST_F(PhysicsWorldTest, DistanceJointKeepsItsLengthWhileTheBodySwings) {
    world->setGravity(Vec2(0, -200));
    Node* pivot = Node::create();
    pivot->setPosition(0, 300);
    // A body with no shapes is enough for an anchor: it touches nothing and, being static, stays
    // put.
    PhysicsBody* pivotBody = PhysicsBody::create();
    pivotBody->setDynamic(false);
    pivot->setPhysicsBody(pivotBody);
    scene->addChild(pivot);
    Node* ball = Node::create();
    ball->setPosition(100, 300);
    ball->setPhysicsBody(PhysicsBody::createCircle(5));
    scene->addChild(ball);

    PhysicsJointDistance* joint =
        PhysicsJointDistance::construct(pivotBody, ball->getPhysicsBody(), Vec2::ZERO, Vec2::ZERO);
    ASSERT_NE(joint, nullptr);
    EXPECT_FLOAT_EQ(joint->getDistance(), 100.0f);
    world->addJoint(joint);
    EXPECT_EQ(joint->getWorld(), world);
    float lowest = 300.0f;
    for (int i = 0; i < 90; ++i) {
        world->step(kFrame);
        const Vec2 p = ball->getPosition();
        // The solver pulls drift back over several steps rather than at once, hence a margin of 1
        // in 100.
        EXPECT_NEAR(p.distance(Vec2(0, 300)), 100.0f, 1.0f);
        lowest = std::min(lowest, p.y);
    }
    // Shows that the ball really swung: a ball stuck at its start would also keep the distance.
    EXPECT_LT(lowest, 250.0f);
}

TEST_F(PhysicsWorldTest, JointsDieWithTheirBodiesAndTheHostHearsOfIt) {
    enginetest::ScopedScriptEngine host;
    PhysicsBody* a = PhysicsBody::createCircle(5);
    PhysicsBody* b = PhysicsBody::createCircle(5);
    Node* na = Node::create();
    Node* nb = Node::create();
    na->setPhysicsBody(a);
    nb->setPhysicsBody(b);
    scene->addChild(na);
    scene->addChild(nb);
    PhysicsJoint* kept = PhysicsJointPin::construct(a, b, Vec2::ZERO);
    PhysicsJoint* destroyed = PhysicsJointGear::construct(a, b, 0.0f, 2.0f);
    world->addJoint(kept);
    world->addJoint(destroyed);
    EXPECT_EQ(a->getJoints().size(), 2u);

    // The last argument says whether the joint is deleted too. This one only leaves the world and
    // stays linked to its bodies; the next is deleted, and the host is told.
    world->removeJoint(kept, false);
    world->removeJoint(destroyed, true);
    ASSERT_EQ(host.engine->removedPlainObjects.size(), 1u);
    // Only the address is compared. The object is already gone and must not be read.
    EXPECT_EQ(host.engine->removedPlainObjects[0], destroyed);
    // The deleted joint has taken itself off its bodies' lists, so no body is left pointing at it.
    EXPECT_EQ(a->getJoints(), std::vector<PhysicsJoint*>{kept});
    EXPECT_EQ(kept->getWorld(), nullptr);

    // The joint outside any world goes with the first of its bodies.
    na->removeFromParent();
    nb->removeFromParent();
    drain();
    // One more entry, not two: the first body to go takes the joint with it, and the second no
    // longer knows it.
    ASSERT_EQ(host.engine->removedPlainObjects.size(), 2u);
    EXPECT_EQ(host.engine->removedPlainObjects[1], kept);

    // Deleting the world is told too.
    void* worldAddress = world;
    scene->release();
    // A fresh scene, so that TearDown has something to release.
    scene = Scene::createWithPhysics();
    scene->retain();
    EXPECT_EQ(host.engine->removedPlainObjects.back(), worldAddress);
}

TEST_F(PhysicsWorldTest, QueriesCallBackOncePerHitInOrderAndStopAtFalse) {
    world->setGravity(Vec2::ZERO);
    std::vector<PhysicsShape*> circles;
    // Made out of order along x, so circles[0] is at 100, circles[1] at 0 and circles[2] at 50.
    // Order along the ray and order of making then differ and can be told apart.
    for (float x : {100.0f, 0.0f, 50.0f}) {
        Node* node = Node::create();
        node->setPosition(x, 200);
        node->setPhysicsBody(PhysicsBody::createCircle(10));
        scene->addChild(node);
        circles.push_back(node->getPhysicsBody()->getFirstShape());
    }

    std::vector<float> fractions;
    std::vector<PhysicsShape*> hit;
    world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
            hit.push_back(info.shape);
            fractions.push_back(info.fraction);
            return true;
        },
        Vec2(-100, 200), Vec2(200, 200), nullptr);
    ASSERT_EQ(hit.size(), 3u);
    // Nearest first along the ray, whatever order the circles were made in.
    EXPECT_EQ(hit, (std::vector<PhysicsShape*>{circles[1], circles[2], circles[0]}));
    // The ray enters the first circle at x = -10: 90 of 300.
    EXPECT_NEAR(fractions[0], 0.3f, 1e-4f);

    int calls = 0;
    // True on the first call and false on the second, so the third circle on the ray is never
    // reported.
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++calls < 2; }, Vec2(-100, 200),
                   Vec2(200, 200), nullptr);
    EXPECT_EQ(calls, 2);

    hit.clear();
    world->queryPoint(
        [&](PhysicsWorld&, PhysicsShape& shape, void*) {
            hit.push_back(&shape);
            // The point is 2 and 3 away from the centre at (50, 200), about 3.6 in all and inside
            // the radius of 10; the other circles are far off.
            return true;
        },
        Vec2(52, 203), nullptr);
    EXPECT_EQ(hit, std::vector<PhysicsShape*>{circles[2]});

    // Rectangles: shapes that overlap it, in the order they were made.
    struct RectCase {
        Rect rect;
        std::vector<PhysicsShape*> expected;
    };
    // The first rectangle ends at x = 60, short of the circle at 100, which begins at 90. The last
    // one's nearest corner is (8, 8) from the centre at (0, 200), about 11.3 away, beyond the
    // radius of 10.
    const RectCase rects[] = {
        {Rect(-20, 190, 80, 20), {circles[1], circles[2]}},
        {Rect(-200, 100, 1000, 400), {circles[0], circles[1], circles[2]}},
        // Inside the circle's bounding box, outside the circle.
        {Rect(8, 208, 2, 2), {}},
    };
    for (const RectCase& c : rects) {
        hit.clear();
        world->queryRect(
            [&](PhysicsWorld&, PhysicsShape& shape, void*) {
                hit.push_back(&shape);
                return true;
            },
            c.rect, nullptr);
        EXPECT_EQ(hit, c.expected);
    }
    calls = 0;
    // False from the first call on, so one of the three hits is reported.
    world->queryRect([&](PhysicsWorld&, PhysicsShape&, void*) { return ++calls < 0; }, Rect(-200, 100, 1000, 400),
                     nullptr);
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(world->getShapes(Vec2(0, 200)).size(), 1u);
    EXPECT_EQ(world->getShape(Vec2(0, 200)), circles[1]);
    // 25 is 25 from one centre and 15 from the other, outside both radii of 10, and no shape there
    // means null.
    EXPECT_EQ(world->getShape(Vec2(25, 200)), nullptr);
}

TEST_F(PhysicsWorldTest, ChangesDuringAQueryWaitUntilItEnds) {
    Node* box = dropBox(0, 100);
    PhysicsBody* body = box->getPhysicsBody();
    world->queryPoint(
        [&](PhysicsWorld& w, PhysicsShape&, void*) {
            // Chipmunk's space is locked during a query, so the change is put off, and until then
            // the body still reports itself as dynamic.
            body->setDynamic(false);
            EXPECT_TRUE(body->isDynamic());
            w.removeBody(body);
            return true;
        },
        Vec2(0, 100), nullptr);
    // Both changes have been carried out by the time the query returns.
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(cpBodyGetSpace(body->getCPBody()), nullptr);
}

TEST_F(PhysicsWorldTest, BadValuesAreRefusedWithoutReachingChipmunk) {
    PhysicsBody* body = PhysicsBody::create(2.0f, 50.0f);
    // Zero, negative, NaN and infinite masses are each turned down, and the mass of 2 stays.
    body->setMass(0.0f);
    body->setMass(-1.0f);
    body->setMass(NAN);
    body->setMass(PHYSICS_INFINITY);
    EXPECT_FLOAT_EQ(body->getMass(), 2.0f);
    body->setMoment(-1.0f);
    EXPECT_FLOAT_EQ(body->getMoment(), 50.0f);
    // One bad component refuses the whole vector, so the velocity remains at zero.
    body->setVelocity(Vec2(NAN, 0));
    EXPECT_FLOAT_EQ(body->getVelocity().x, 0.0f);

    const Vec2 two[2] = {Vec2(0, 0), Vec2(1, 1)};
    // Three points on one line enclose no area, so they make no polygon despite being enough in
    // number.
    const Vec2 line[3] = {Vec2(0, 0), Vec2(1, 1), Vec2(2, 2)};
    EXPECT_EQ(PhysicsBody::createCircle(-1.0f), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(NAN), nullptr);
    EXPECT_EQ(PhysicsBody::createBox(Size(-1, 5)), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(two, 2), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(line, 3), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(nullptr, 0), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgePolygon(two, 2), nullptr);
    EXPECT_EQ(PhysicsShapeEdgeChain::create(two, 1), nullptr);
    // An open chain needs only two points, where a closed shape needs three.
    EXPECT_NE(PhysicsShapeEdgeChain::create(two, 2), nullptr);
    // A gear ratio of 0 is refused, and so is a joint with both ends on one body or with an end
    // missing.
    EXPECT_EQ(PhysicsJointGear::construct(body, PhysicsBody::create(), 0.0f, 0.0f), nullptr);
    EXPECT_EQ(PhysicsJointPin::construct(body, body, Vec2::ZERO), nullptr);
    EXPECT_EQ(PhysicsJointPin::construct(body, nullptr, Vec2::ZERO), nullptr);
    EXPECT_FLOAT_EQ(PhysicsShapePolygon::calculateArea(nullptr, 0), 0.0f);
    EXPECT_EQ(PhysicsShape::getPolyonCenter(nullptr, 0), Vec2::ZERO);

    world->setGravity(Vec2(0, NAN));
    // The gravity in force before the call, which is also the world's default.
    EXPECT_FLOAT_EQ(world->getGravity().y, -98.0f);
    world->setSubsteps(0);
    world->setUpdateRate(-2);
    // Neither count may fall below one, since a world with no substeps or no update rate could not
    // advance.
    EXPECT_EQ(world->getSubsteps(), 1);
    EXPECT_EQ(world->getUpdateRate(), 1);
    // Nothing to compare: the test passes by getting through this call.
    world->step(NAN);
}

TEST_F(PhysicsWorldTest, ADivergingSpringStopsItsBodiesInsteadOfAborting) {
    world->setGravity(Vec2::ZERO);
    Node* a = Node::create();
    Node* b = Node::create();
    a->setPosition(0, 300);
    b->setPosition(50, 300);
    a->setPhysicsBody(PhysicsBody::createCircle(5));
    b->setPhysicsBody(PhysicsBody::createCircle(5));
    scene->addChild(a);
    scene->addChild(b);
    PhysicsJointSpring* spring =
        PhysicsJointSpring::construct(a->getPhysicsBody(), b->getPhysicsBody(), Vec2::ZERO, Vec2::ZERO, 3e38f, 0.0f);
    ASSERT_NE(spring, nullptr);
    world->addJoint(spring);
    // With the bodies 50 apart and a rest length of 1e30, the force is near 3e68, beyond the range
    // of a float from the first step on.
    spring->setRestLength(1e30f);
    // Chipmunk's debug build would abort on the first velocity that overflows.
    run(3.0f);
    // The spring lies along x, so x is the component that would turn infinite or NaN.
    EXPECT_TRUE(std::isfinite(cpBodyGetVelocity(a->getPhysicsBody()->getCPBody()).x));
}

TEST_F(PhysicsWorldTest, MaterialsGiveMassAndMomentUnlessSetByHand) {
    // The material's values are density, restitution and friction, in that order; the checks on
    // Chipmunk's elasticity and friction below rely on it.
    PhysicsBody* box = PhysicsBody::createBox(Size(20, 10), PhysicsMaterial(2.0f, 0.3f, 0.4f));
    PhysicsShape* shape = box->getFirstShape();
    EXPECT_EQ(shape->getType(), PhysicsShape::Type::BOX);
    EXPECT_FLOAT_EQ(shape->getArea(), 200.0f);
    // Density times area: 2 * 200 = 400, and with a single shape that is the body's mass too.
    EXPECT_FLOAT_EQ(shape->getMass(), 400.0f);
    EXPECT_FLOAT_EQ(box->getMass(), 400.0f);
    // m (w^2 + h^2) / 12
    EXPECT_NEAR(box->getMoment(), 400.0f * 500.0f / 12.0f, 0.5f);
    EXPECT_FLOAT_EQ(cpBodyGetMass(box->getCPBody()), 400.0f);
    EXPECT_FLOAT_EQ(cpShapeGetElasticity(shape->getCPShapes()[0]), 0.3f);
    EXPECT_FLOAT_EQ(cpShapeGetFriction(shape->getCPShapes()[0]), 0.4f);
    // A new density is worked through to the body at once: 1 * 200 = 200.
    shape->setDensity(1.0f);
    EXPECT_FLOAT_EQ(box->getMass(), 200.0f);
    // A mass set by hand takes the place of the one from the shapes and has to reach the Chipmunk
    // body as well.
    box->setMass(5.0f);
    EXPECT_FLOAT_EQ(cpBodyGetMass(box->getCPBody()), 5.0f);

    PhysicsBody* defaults = PhysicsBody::createCircle(10);
    const PhysicsMaterial& m = defaults->getFirstShape()->getMaterial();
    EXPECT_FLOAT_EQ(m.density, 0.1f);
    EXPECT_FLOAT_EQ(m.restitution, 0.5f);
    EXPECT_FLOAT_EQ(m.friction, 0.5f);
    // Edge shapes are outlines without mass, so their bodies start out static, in the engine and
    // in Chipmunk alike.
    EXPECT_FALSE(PhysicsBody::createEdgeBox(Size(10, 10))->isDynamic());
    EXPECT_EQ(cpBodyGetType(PhysicsBody::createEdgeBox(Size(10, 10))->getCPBody()), CP_BODY_TYPE_STATIC);
}

TEST_F(PhysicsWorldTest, AutoStepFollowsSpeedUpdateRateAndTheDirectorsFrames) {
    Node* box = dropBox(0, 1000);
    world->setGravity(Vec2(0, -100));
    world->setUpdateRate(2);
    // Every second frame steps, covering both frames' 0.2 s in 12 steps of
    // a 60th. Chipmunk moves by the velocity of the step before, so after n
    // steps of dt from rest: v = -g n dt, y = y0 - g dt^2 n (n - 1) / 2.
    scene->stepPhysics(0.1f);
    // The first of two frames is only counted; its time is kept for the second.
    EXPECT_FLOAT_EQ(box->getPhysicsBody()->getVelocity().y, 0.0f);
    scene->stepPhysics(0.1f);
    // Twelve steps of a 60th at gravity 100 give 12 * 100 / 60 = 20. For the height, n (n - 1) / 2
    // is 12 * 11 / 2 = 66.
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, -20.0f, 1e-3f);
    EXPECT_NEAR(box->getPositionY(), 1000.0f - 100.0f / 3600.0f * 66.0f, 1e-3f);
    scene->stepPhysics(0.1f);
    // The third frame starts a new pair, so the height has not changed since the second.
    EXPECT_NEAR(box->getPositionY(), 1000.0f - 100.0f / 3600.0f * 66.0f, 1e-3f);
    scene->stepPhysics(0.1f);
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, -40.0f, 1e-3f);
    // 24 steps by now, and 24 * 23 / 2 = 276.
    EXPECT_NEAR(box->getPositionY(), 1000.0f - 100.0f / 3600.0f * 276.0f, 1e-3f);
    const float y = box->getPositionY();
    world->setAutoStep(false);
    // Two frames, because at an update rate of 2 a single one would not have stepped even with
    // automatic stepping on.
    scene->stepPhysics(0.1f);
    scene->stepPhysics(0.1f);
    EXPECT_FLOAT_EQ(box->getPositionY(), y);
    // Speed scales the time of a step, by hand as well, so at 0 nothing moves although the box
    // still has its velocity.
    world->setSpeed(0.0f);
    world->step(0.1f);
    EXPECT_FLOAT_EQ(box->getPositionY(), y);
}

TEST_F(PhysicsWorldTest, ALongFrameIsSteppedInSixtiethsSoAFallingBoxStillLandsOnTheGround) {
    // Falling at 600 per second, 79 above the ground's border: one step of
    // the whole frame would carry it 180 down, past the ground.
    Node* box = dropBox(0, 100);
    box->getPhysicsBody()->setVelocity(Vec2(0, -600));
    // 0.3 s makes 18 steps. At 600 per second the box covers about 10 in each, half its own
    // height, so it cannot get past the ground between two steps.
    scene->stepPhysics(0.3f);
    EXPECT_GT(box->getPositionY(), 5.0f);
    // Another second and a half to settle; the box has to end at half its height plus the ground's
    // border, 10 + 1.
    for (int i = 0; i < 90; ++i)
        scene->stepPhysics(kFrame);
    EXPECT_NEAR(box->getPositionY(), 11.0f, 0.5f);
    EXPECT_NEAR(box->getPositionX(), 0.0f, 0.5f);
}

TEST_F(PhysicsWorldTest, AVeryLongFrameStepsAtMostTheCapWhileStepByHandIsOneStep) {
    Node* box = dropBox(0, 1000);
    world->setGravity(Vec2(0, -100));
    // A frozen game's 10 s frame: 20 steps of a 60th, the rest dropped.
    // After n steps of dt from rest: v = -g n dt, y = y0 - g dt^2 n (n - 1) / 2.
    scene->stepPhysics(10.0f);
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, -100.0f * 20.0f / 60.0f, 1e-3f);
    // Twenty steps give 20 * 19 / 2 = 190, a fall of about 5.3. Without the cap it would be 600
    // steps.
    EXPECT_NEAR(box->getPositionY(), 1000.0f - 100.0f / 3600.0f * 190.0f, 1e-3f);

    // step() from a script is one step of the time it is given: a box at
    // rest gains speed but does not move yet (15 steps would move it 2.9).
    Node* other = dropBox(200, 1000);
    // Switches off only the stepping done by the scene; step() called directly still works.
    world->setAutoStep(false);
    const float before = box->getPhysicsBody()->getVelocity().y;
    world->step(0.25f);
    // One step of 0.25 s adds 100 * 0.25 = 25 to whatever speed the box had.
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, before - 25.0f, 1e-3f);
    EXPECT_NEAR(other->getPhysicsBody()->getVelocity().y, -25.0f, 1e-3f);
    // The position moves by the velocity held before the step, which was zero for the new box.
    EXPECT_FLOAT_EQ(other->getPositionY(), 1000.0f);
}

} // namespace
