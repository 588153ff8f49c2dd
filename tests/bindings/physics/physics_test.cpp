// The physics classes of module cc under the real start-up: the committed
// function list, defaults and messages, most derived pushes, contact
// handlers, queries and dead boxes.
#include "tests/bindings/function_list.h"
#include "tests/bindings/manual_fixture.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace manual_test {
namespace {

using function_list::ownFunctions;

// A physics scene in the globals: world, a static ground along y = 0
// (border 1) and step(seconds) to advance it by frames.
class PhysicsBindings : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        // Nothing here makes pscene the running scene, so retain keeps it alive and the tests
        // advance its world through step, at 60 frames a second: step(0.5) makes 30. The mask of
        // -1 sets every bit, so a dropped box reports its contacts. Handlers given to listen are
        // keyed by kind: 53 begin, 54 pre-solve, 55 post-solve, 56 separate.
        ASSERT_EQ("", run(R"(
            pscene = cc.Scene:createWithPhysics()
            pscene:retain()
            world = pscene:getPhysicsWorld()
            ground = cc.Node:create()
            ground:setPhysicsBody(cc.PhysicsBody:createEdgeSegment({x = -500, y = 0}, {x = 500, y = 0}))
            pscene:addChild(ground)
            function step(seconds)
                for i = 1, math.floor(seconds * 60) do world:step(1 / 60) end
            end
            function dropBox(y)
                local node = cc.Node:create()
                node:setPosition(0, y)
                node:setPhysicsBody(cc.PhysicsBody:createBox({width = 20, height = 20},
                    {density = 0.1, restitution = 0, friction = 0.5}))
                node:getPhysicsBody():setContactTestBitmask(-1)
                pscene:addChild(node)
                return node
            end
            function listen(handlers)
                local listener = cc.EventListenerPhysicsContact:create()
                for kind, f in pairs(handlers) do listener:registerScriptHandler(f, kind) end
                cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
                return listener
            end
        )"));
    }
    void TearDown() override {
        // Listeners go before the scene, because taking away a touching body calls the separate
        // handler, and that should not happen during teardown.
        run("cc.Director:getInstance():getEventDispatcher():removeAllEventListeners()");
        // The release pairs with the retain in SetUp; the collection then clears what the dropped
        // globals referred to.
        run("pscene:release(); pscene = nil; world = nil; ground = nil; collectgarbage()");
        ManualTest::TearDown();
    }
};

TEST_F(PhysicsBindings, ClassesMatchTheCommittedFunctionList) {
    int classes = 0;
    std::size_t functions = 0;
    for (const auto& [name, entry] :
         function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/physics_functions.txt")) {
        SCOPED_TRACE(name);
        const std::string& base = entry.base;
        // A set makes the order of the list irrelevant, and the total below counts each name once
        // per class.
        const std::set<std::string> listed(entry.functions.begin(), entry.functions.end());
        EXPECT_EQ(listed, ownFunctions(L, name));
        // The registry holds a class table under its name, and the metatable of that table stands
        // for the base class.
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        // A class without a listed base must not have a parent that defines retain itself; rawget
        // keeps inherited entries out of the answer.
        if (base.empty())
            EXPECT_EQ("nil", eval("rawget(" + parent + ", 'retain')"));
        else
            EXPECT_EQ("true", eval(parent + " == debug.getregistry()['" + base + "']"));
        ++classes;
        functions += listed.size();
    }
    // The totals catch a list that lost entries or was read as empty, which the loop alone would
    // pass without a single check.
    EXPECT_EQ(classes, 30);
    EXPECT_EQ(functions, 236u + 21u);
    EXPECT_EQ("number", eval("type(PHYSICS_INFINITY)"));
    EXPECT_EQ("7", eval("cc.PhysicsWorld.DEBUGDRAW_ALL"));
    EXPECT_EQ("0", eval("cc.PhysicsWorld.DEBUGDRAW_NONE"));
}

TEST_F(PhysicsBindings, CreatorDefaultsReachTheEngine) {
    struct Case {
        const char* create;
        const char* material; // density, restitution, friction
    };
    // A material left out altogether gives body creators 0.1 0.5 0.5 and shape creators zeros. A
    // table that is only partly filled is different: its missing fields become 0, so {density = 2}
    // on a body gives 2 0 0 and not 2 0.5 0.5.
    const Case cases[] = {
        {"cc.PhysicsBody:createBox({width = 20, height = 10}):getFirstShape()", "0.1 0.5 0.5"},
        {"cc.PhysicsBody:createBox({width = 20, height = 10}, {density = 2}):getFirstShape()", "2 0 0"},
        {"cc.PhysicsBody:createCircle(5):getFirstShape()", "0.1 0.5 0.5"},
        {"cc.PhysicsBody:createPolygon({{x = 0, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}}):getFirstShape()",
         "0.1 0.5 0.5"},
        {"cc.PhysicsBody:createPolygon({{x = 0, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}}, {density = "
         "2}):getFirstShape()",
         "2 0 0"},
        {"cc.PhysicsShapeBox:create({width = 20, height = 10})", "0 0 0"},
        {"cc.PhysicsShapeCircle:create(3, {friction = 0.25})", "0 0 0.25"},
        {"cc.PhysicsShapePolygon:create({{x = 0, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}})", "0 0 0"},
        {"cc.PhysicsShapeEdgeChain:create({{x = 0, y = 0}, {x = 10, y = 0}})", "0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        // The function wrapper turns several statements into one expression for eval, and %g
        // prints the numbers without trailing zeros.
        EXPECT_EQ(
            c.material,
            eval("(function() local m = (" + std::string(c.create) +
                 "):getMaterial() return string.format('%g %g %g', m.density, m.restitution, m.friction) end)()"));
    }
    EXPECT_EQ(
        "0 0",
        eval("(function() local o = cc.PhysicsBody:createBox({width = 4, height = 4}):getFirstShape():getOffset() "
             "return o.x .. ' ' .. o.y end)()"));
    EXPECT_EQ("4", eval("#cc.PhysicsShapeEdgeBox:create({width = 4, height = 2}):getPoints()"));
    EXPECT_EQ("4", eval("#cc.PhysicsShapeBox:create({width = 4, height = 2}):getPoints()"));
    // The group is truncated: 2.7 hears group 2.
    EXPECT_EQ("true", eval("(function() local s = cc.PhysicsShapeCircle:create(1) s:setGroup(2) "
                           "return cc.EventListenerPhysicsContactWithGroup:create(2.7):hitTest(s, "
                           "cc.PhysicsShapeCircle:create(1)) end)()"));
    // The mask reads back as the signed -1, not as a large positive number. The chained calls also
    // show that setters return their object.
    EXPECT_EQ("-1", eval("cc.PhysicsBody:create():setCategoryBitmask(-1):getCategoryBitmask()"));
    EXPECT_EQ("7", eval("cc.PhysicsShapeCircle:create(1):setTag(7):getTag()"));
}

TEST_F(PhysicsBindings, WrongCallsGiveTheirMessages) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The texts are matched to the last space and newline, which differ between functions. A wrong
    // type can give a count message too: removeShape('x') passes one argument where one is
    // expected, but a string fits neither a tag nor a shape, so the text reads 1, was expecting 1.
    const Case cases[] = {
        {"cc.PhysicsBody:createEdgeSegment({x = 0, y = 0})",
         "cc.PhysicsBody:createEdgeSegment has wrong number of arguments: 1, was expecting 2\n "},
        {"cc.PhysicsBody:create(1, 2, 3)", "cc.PhysicsBody:create has wrong number of arguments: 3, was expecting 2"},
        {"cc.PhysicsBody:create('x')", "cc.PhysicsBody:create has wrong number of arguments: 1, was expecting 2"},
        {"cc.PhysicsBody:create():removeShape('x')",
         "cc.PhysicsBody:removeShape has wrong number of arguments: 1, was expecting 1 \n"},
        {"cc.PhysicsBody:create():applyForce({x = 1, y = 1}, 2)",
         "cc.PhysicsBody:applyForce has wrong number of arguments: 2, was expecting 1 \n"},
        {"cc.PhysicsBody:createPolygon()", "createPolygon has wrong number of arguments: 0, was expecting 2\n "},
        {"cc.PhysicsShapeBox:create({width = 1, height = 1}):getPoints(1)",
         "getPoints has wrong number of arguments: 1, was expecting 1 \n"},
        {"cc.PhysicsShapeCircle:create(1):setMaterial(5)",
         "invalid arguments in function 'lua_engine_physics_PhysicsShape_setMaterial'"},
        {"cc.PhysicsShapeCircle:calculateMoment(1)",
         "cc.PhysicsShapeCircle:calculateMoment has wrong number of arguments: 1, was expecting 2\n "},
        {"cc.PhysicsJointLimit:construct(1, 2, 3, 4, 5)",
         "cc.PhysicsJointLimit:construct has wrong number of arguments: 5, was expecting 4"},
        {"cc.PhysicsJointMotor:construct(cc.PhysicsBody:create(), cc.PhysicsBody:create())",
         "cc.PhysicsJointMotor:construct has wrong number of arguments: 2, was expecting 3\n "},
        {"cc.EventListenerPhysicsContact:create():registerScriptHandler(print)",
         "'registerScriptHandler' has wrong number of arguments: 1, was expecting 2\n"},
        {"world:queryPoint(print)", "queryPoint has wrong number of arguments: 1, was expecting 3 \n"},
        {"scene:createWithPhysics(1)",
         "cc.Scene:createWithPhysics has wrong number of arguments: 1, was expecting 0\n "},
        {"ground:setPhysicsBody(ground)", "invalid arguments in function 'lua_engine_Node_setPhysicsBody'"},
        {"cc.PhysicsBody.getMass(ground)",
         "invalid 'self' in function 'cc.PhysicsBody:getMass': 'cc.PhysicsBody' expected, got 'cc.Node'"},
        {"cc.PhysicsWorld.getGravity(nil)",
         "invalid 'self' in function 'cc.PhysicsWorld:getGravity': 'cc.PhysicsWorld' expected, got 'nil'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // Conversions that fail return nothing: a point list with a number in it, a mass that is no number.
    EXPECT_EQ("0", eval("select('#', cc.PhysicsBody:createPolygon({{x = 0, y = 0}, 5, {x = 1, y = 1}}))"));
    EXPECT_EQ("0", eval("select('#', cc.PhysicsShapePolygon:calculateMoment('heavy', {{x = 0, y = 0}}))"));
    // A count of 0 means that no value came back at all; a returned nil would count as 1, and a
    // completed query without hits returns the world.
    EXPECT_EQ("0", eval("select('#', world:queryPoint(print, 5))"));
    // An empty list reaches the engine with no points, which makes nothing.
    EXPECT_EQ("nil", eval("cc.PhysicsBody:createPolygon({})"));
}

TEST_F(PhysicsBindings, ObjectsArriveUnderTheirMostDerivedClass) {
    // Assigned without local, so the separate eval calls below can reach the same objects.
    ASSERT_EQ("", run(R"(
        body = cc.PhysicsBody:create()
        shape = body:addShape(cc.PhysicsShapeCircle:create(4))
        a = cc.Node:create(); a:setPhysicsBody(body); pscene:addChild(a)
        b = cc.Node:create(); b:setPhysicsBody(cc.PhysicsBody:createCircle(2)); pscene:addChild(b)
        gear = cc.PhysicsJointGear:construct(body, b:getPhysicsBody(), 0, 2)
        world:addJoint(gear)
    )"));
    // addShape hands back the circle under its own class, not under the general shape class.
    EXPECT_EQ("cc.PhysicsShapeCircle", eval("tolua.type(shape)"));
    EXPECT_EQ("{cc.PhysicsShapeCircle}", eval("describe(body:getShapes())"));
    // A body without shapes gives an empty table, not nil; the joints below behave alike.
    EXPECT_EQ("{}", eval("describe(cc.PhysicsBody:create():getShapes())"));
    EXPECT_EQ("cc.PhysicsJointGear", eval("tolua.type(gear)"));
    EXPECT_EQ("2", eval("gear:getRatio()"));
    EXPECT_EQ("7", eval("gear:setTag(7):getTag()"));
    EXPECT_EQ("{cc.PhysicsJointGear}", eval("describe(body:getJoints())"));
    EXPECT_EQ("{}", eval("describe(cc.PhysicsBody:create():getJoints())"));
    EXPECT_EQ("cc.PhysicsWorld", eval("tolua.type(gear:getWorld())"));
    EXPECT_EQ("true", eval("world:getScene() == pscene"));
    EXPECT_EQ("true", eval("a:getPhysicsBody() == body and body:getNode() == a"));
    EXPECT_EQ("true", eval("body:getCPBody() == body"));
    // The fixture's ordinary scene was made without physics, so it has no world to give.
    EXPECT_EQ("nil", eval("scene:getPhysicsWorld()"));
    // Passing nil detaches the body: the node loses it and the body leaves the world, while the
    // script can still use its own reference.
    EXPECT_EQ("true", eval("a:setPhysicsBody(nil) == a and a:getPhysicsBody() == nil and body:getWorld() == nil"));
    // recenterPoints gives new tables and leaves the given ones alone.
    EXPECT_EQ("-5 10 | 0 10", eval("(function() local p = {{x = 0, y = 0}, {x = 10, y = 10}} "
                                   "local r = cc.PhysicsShape:recenterPoints(p, {x = 0, y = 5}) "
                                   "return r[1].x .. ' ' .. r[2].y .. ' | ' .. p[1].x .. ' ' .. p[2].y end)()"));
    // TearDown clears only the names that SetUp made, so a test drops its own globals.
    run("body = nil; shape = nil; a = nil; b = nil; gear = nil");
}

TEST_F(PhysicsBindings, FormsAreChosenByCountAndArgumentKind) {
    // The two circles are equal but for their tags, so one can be removed by number and the other
    // by object. Node b stands at (30, 40), which puts it 50 away from a at the origin; the joint
    // limit case below relies on that.
    ASSERT_EQ("", run(R"(
        a = cc.Node:create(); a:setPhysicsBody(cc.PhysicsBody:create()); pscene:addChild(a)
        b = cc.Node:create(); b:setPosition(30, 40); b:setPhysicsBody(cc.PhysicsBody:create()); pscene:addChild(b)
        body = a:getPhysicsBody()
        body:addShape(cc.PhysicsShapeCircle:create(2, {density = 1})):setTag(3)
        four = body:addShape(cc.PhysicsShapeCircle:create(2, {density = 1})):setTag(4)
    )"));
    const std::string massOfTwo = eval("body:getMass()");
    // A number is taken as a tag, and without a second argument the removal also takes the shape's
    // share off the mass.
    EXPECT_EQ("true", eval("body:removeShape(3) == body and body:getShape(3) == nil and #body:getShapes() == 1"));
    // Without reducing, the mass stays as it was.
    const std::string massOfOne = eval("body:getMass()");
    EXPECT_NE(massOfTwo, massOfOne);
    // Here the shape itself is given, and false leaves the mass alone even though no shape
    // remains.
    EXPECT_EQ("true", eval("body:removeShape(four, false) == body and #body:getShapes() == 0"));
    EXPECT_EQ(massOfOne, eval("body:getMass()"));
    EXPECT_EQ("true", eval("body:applyForce({x = 1, y = 0}) == body"));

    struct Case {
        const char* expression;
        const char* value;
    };
    // The same constructor name picks its form by argument count: two arguments give a rotary
    // limit with maximum 0, four set its range, and six let a joint limit take its own minimum and
    // maximum. A nil body makes no motor joint and returns nil.
    const Case cases[] = {
        {"cc.PhysicsJointRotaryLimit:construct(body, b:getPhysicsBody()):getMax()", "0"},
        {"cc.PhysicsJointRotaryLimit:construct(body, b:getPhysicsBody(), -1, 1):getMax()", "1"},
        // Four arguments: the limit's maximum is the anchors' distance now.
        {"cc.PhysicsJointLimit:construct(body, b:getPhysicsBody(), {x = 0, y = 0}, {x = 0, y = 0}):getMax()", "50"},
        {"cc.PhysicsJointLimit:construct(body, b:getPhysicsBody(), {x = 0, y = 0}, {x = 0, y = 0}, 2, 9):getMin()",
         "2"},
        {"tolua.type(cc.PhysicsJointPin:construct(body, b:getPhysicsBody(), {x = 0, y = 0}))", "cc.PhysicsJointPin"},
        {"cc.PhysicsJointMotor:construct(body, nil, 1)", "nil"},
        {"cc.PhysicsBody:create(2):getMass()", "2"},
        {"cc.PhysicsBody:create(2, 30):getMoment()", "30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, eval(c.expression)) << c.expression;
    // Three is a valid count, but 5 is not a point, so no form fits and the message repeats the
    // same number twice.
    EXPECT_EQ("cc.PhysicsJointPin:construct has wrong number of arguments: 3, was expecting 3",
              run("cc.PhysicsJointPin:construct(body, b:getPhysicsBody(), 5)"));
    EXPECT_EQ("true", eval("world:removeBody(b:getPhysicsBody()) == world and b:getPhysicsBody():getWorld() == nil"));
    // The number form looks the body up by its tag, just as removeShape does.
    EXPECT_EQ("true", eval("(function() body:setTag(9) world:removeBody(9) return body:getWorld() == nil end)()"));
    run("a = nil; b = nil; body = nil; four = nil");
}

TEST_F(PhysicsBindings, ContactHandlersRunInOrderAndSeparateWhenABodyIsRemoved) {
    // The second argument of recorder is what the handler answers. Begin and pre-solve need a true
    // answer here for the contact to go on to post-solve.
    ASSERT_EQ("", run(R"(
        listen({[53] = recorder('begin', true), [54] = recorder('preSolve', true),
                [55] = recorder('postSolve'), [56] = recorder('separate')})
        box = dropBox(30)
        step(1)
    )"));
    const std::string calls = takeCalls();
    // Position 0 means the log starts with this sequence; while the box keeps touching, later
    // frames add more calls after it.
    EXPECT_EQ(0u, calls.find("begin(cc.PhysicsContact)preSolve(cc.PhysicsContact,cc.PhysicsContactPreSolve)"
                             "postSolve(cc.PhysicsContact,cc.PhysicsContactPostSolve)"))
        << calls;
    EXPECT_EQ(std::string::npos, calls.find("separate"));
    // The box rests on the ground and its node follows the body.
    EXPECT_EQ("11", eval("string.format('%.0f', box:getPositionY())"));
    // No step follows, so the separate call comes from the removal itself. takeCalls emptied the
    // log before, which leaves this as its only entry.
    run("box:removeFromParent(); box = nil");
    EXPECT_EQ("separate(cc.PhysicsContact)", takeCalls());
}

TEST_F(PhysicsBindings, BeginAnswersDecideWhetherTheBoxFallsThrough) {
    struct Case {
        const char* answer;
        bool fallsThrough;
    };
    // Only true and 1 keep the contact. No answer, a fraction below one and an error raised in the
    // handler all count as a refusal, and the error does not make the script run fail.
    const Case cases[] = {{"true", false}, {"1", false},  {"false", true},
                          {"nil", true},   {"0.5", true}, {"error('no')", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_EQ("", run(std::string("listener = listen({[53] = function() return ") + c.answer +
                          " end})\n"
                          "box = dropBox(30); step(1.5)"));
        // A box that was stopped rests with its centre above the ground line, at about 11, so a
        // negative height means it passed through.
        EXPECT_EQ(c.fallsThrough ? "true" : "false", eval("box:getPositionY() < 0"));
        // Box and listener both go, so the next case is decided by its own handler alone.
        run("box:removeFromParent(); box = nil\n"
            "cc.Director:getInstance():getEventDispatcher():removeEventListener(listener); listener = nil");
    }
}

TEST_F(PhysicsBindings, HandlersAreReplacedAndFreedWithTheirListener) {
    const int before = handlerCount();
    // The kind is truncated, so 53.9 replaces the handler of kind 53, while 57 is not a known kind
    // and stores nothing. From a height of 15 the box has only a short way to fall, and half a
    // second is enough for it to touch.
    ASSERT_EQ("", run(R"(
        listener = listen({[53] = recorder('first', true)})
        listener:registerScriptHandler(recorder('second', true), 53.9)
        listener:registerScriptHandler(recorder('ignored', true), 57)
        box = dropBox(15)
        step(0.5)
    )"));
    EXPECT_EQ("second(cc.PhysicsContact)", takeCalls());
    // Three registrations leave one handler: the first was freed on replacement and the ignored
    // one was not kept.
    EXPECT_EQ(before + 1, handlerCount());
    run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener); listener = nil");
    // Removing the listener is not enough; its handler is counted until the pending references are
    // drained and the collector has run.
    drain();
    run("collectgarbage()");
    EXPECT_EQ(before, handlerCount());
    run("box = nil");
}

TEST_F(PhysicsBindings, PreSolveRecordSetsTheSolverAndDiesWithItsCall) {
    // The handler stores the solve record and the contact data in globals to find out which of
    // them can still be used after the call.
    ASSERT_EQ("", run(R"(
        listen({[54] = function(contact, solve)
            kept = solve
            seen = solve:getFriction()
            solve:setFriction(0):setSurfaceVelocity({x = 1, y = 2})
            data = contact:getPreContactData()
            return true
        end})
        box = dropBox(15)
        step(0.5)
    )"));
    // The product of the two frictions, 0.5 * 0.5. The variable holds what the last call read, so
    // the 0 set during an earlier frame does not carry over.
    EXPECT_EQ("0.25", eval("seen"));
    EXPECT_EQ("4", eval("data.POINT_MAX"));
    // Only the type is checked, because the number of points depends on how the box happens to
    // touch.
    EXPECT_EQ("number", eval("type(#data.points)"));
    // The record belongs to one call; the script's copy of the reference raises an error
    // afterwards instead of reading old memory.
    EXPECT_EQ("invalid 'self' in function 'cc.PhysicsContactPreSolve:getFriction': the object has been destroyed",
              run("kept:getFriction()"));
    run("kept = nil; data = nil; box = nil");
}

TEST_F(PhysicsBindings, OnePairShowsOneContactBoxThatDiesWithThePair) {
    // Begin stores the contact, and the later handlers compare theirs with it by rawequal, which
    // asks for the same Lua object. Removing the first box ends its pair before the second drop
    // starts a new one, so current still matches when separate runs.
    ASSERT_EQ("", run(R"(
        same, seen = true, {}
        listen({[53] = function(contact) current = contact seen[#seen + 1] = contact return true end,
                [54] = function(contact) same = same and rawequal(contact, current) return true end,
                [56] = function(contact) same = same and rawequal(contact, current) end})
        box = dropBox(15)
        step(0.5)
        box:removeFromParent()
        box = dropBox(15)
        step(0.5)
    )"));
    // The flag can only turn from true to false, so one mismatch in any call would show here.
    EXPECT_EQ("true", eval("same"));
    // The first pair's contact is gone with its box; the pair touching now
    // has a live box of its own.
    EXPECT_EQ("true true false", eval("tostring(#seen >= 2) .. ' ' .. tostring(tolua.isnull(seen[1])) .. ' ' .. "
                                      "tostring(tolua.isnull(seen[#seen]))"));
    run("seen = nil; current = nil; box = nil");
}

TEST_F(PhysicsBindings, HandlersReplacedOrRemovedDuringTheirOwnCall) {
    // The handler replaces itself while it is running, so the old function has to stay valid until
    // it returns.
    ASSERT_EQ("", run(R"(
        listener = listen({[54] = function()
            calls = calls .. 'first;'
            listener:registerScriptHandler(function() calls = calls .. 'second;' return true end, 54)
            return true
        end})
        box = dropBox(15)
        step(0.5)
    )"));
    // The first function runs once, and its replacement takes over from the next call on and stays
    // in place.
    EXPECT_EQ(0u, takeCalls().find("first;second;second;"));
    // This handler removes its own listener, drops the last script reference and forces a
    // collection, all before it returns its answer. Handler and listener must survive until then.
    ASSERT_EQ("", run(R"(
        local dispatcher = cc.Director:getInstance():getEventDispatcher()
        listener:registerScriptHandler(function()
            calls = calls .. 'last;'
            dispatcher:removeEventListener(listener)
            listener = nil
            collectgarbage()
            return true
        end, 54)
        step(0.1)
    )"));
    // Six frames pass, yet the handler runs once, since the removal takes effect after the call in
    // progress.
    EXPECT_EQ("last;", takeCalls());
    run("box = nil");
}

TEST_F(PhysicsBindings, BodiesRemovedInsideACallbackLeaveAfterTheStep) {
    // Both bodies are removed, and the world is even stepped again, from inside a running step.
    // The world cannot change its bodies at that moment, so the removals have to wait until the
    // step is over.
    ASSERT_EQ("", run(R"(
        listen({[53] = function(contact)
            contact:getShapeA():getBody():removeFromWorld()
            contact:getShapeB():getBody():removeFromWorld()
            world:step(1 / 60)
            return true
        end, [56] = recorder('separate')})
        box = dropBox(15)
        step(0.5)
    )"));
    // The delayed removal still reports the end of the contact, and does so exactly once.
    EXPECT_EQ("separate(cc.PhysicsContact)", takeCalls());
    EXPECT_EQ("nil nil",
              eval("tostring(box:getPhysicsBody():getWorld()) .. ' ' .. tostring(ground:getPhysicsBody():getWorld())"));
    run("box = nil");
}

TEST_F(PhysicsBindings, QueriesCallTheScriptOncePerHitInOrder) {
    // Without gravity the circles stay where they are put. They are created out of order, 100
    // before 0 and 50, and each tag equals its x, so the logs below show which circle was hit and
    // when.
    ASSERT_EQ("", run(R"(
        world:setGravity({x = 0, y = 0})
        for _, x in ipairs({100, 0, 50}) do
            local node = cc.Node:create()
            node:setPosition(x, 200)
            node:setPhysicsBody(cc.PhysicsBody:createCircle(10))
            node:getPhysicsBody():setTag(x)
            pscene:addChild(node)
        end
    )"));
    // The point lies between the circles, which reach to x = 10 and start again at x = 40, so the
    // callback does not run and the call returns the world.
    EXPECT_EQ("true", eval("world:queryPoint(recorder('hit'), {x = 30, y = 200}) == world"));
    EXPECT_EQ("", takeCalls());
    // The point is 5 from the centre of the circle at 50 and inside its radius of 10. With a hit
    // the call gives nil here, not the world.
    EXPECT_EQ("nil", eval("world:queryPoint(recorder('hit', true), {x = 50, y = 205})"));
    EXPECT_EQ("hit(cc.PhysicsWorld,cc.PhysicsShapeCircle)", takeCalls());
    ASSERT_EQ("", run(R"(
        tags = ''
        world:rayCast(function(w, info)
            tags = tags .. info.shape:getBody():getTag() .. string.format('@%.2f ', info.fraction)
            return info.shape:getBody():getTag() ~= 50
        end, {x = -100, y = 200}, {x = 200, y = 200})
        rects = ''
        world:queryRect(function(w, shape) rects = rects .. shape:getBody():getTag() .. ' ' return true end,
            {x = -20, y = 190, width = 80, height = 20})
    )"));
    // The ray is 300 long. It meets the first circle at x = -10, 90 / 300 = 0.30, and the second
    // at x = 40, 140 / 300 = 0.47. The answer false at tag 50 ends the query before the circle at
    // 100.
    EXPECT_EQ("0@0.30 50@0.47 ", eval("tags"));
    // The rectangle spans x from -20 to 60, which covers the circles at 0 and 50 and leaves out
    // the one at 100.
    EXPECT_EQ("0 50 ", eval("rects"));
    EXPECT_EQ("{}", eval("describe(world:getShapes({x = 25, y = 200}))"));
    // Without a hit the single form gives nil where the list form gives an empty table.
    EXPECT_EQ("nil", eval("world:getShape({x = 25, y = 200})"));
    EXPECT_EQ("{cc.PhysicsShapeCircle}", eval("describe(world:getShapes({x = 0, y = 200}))"));
}

TEST_F(PhysicsBindings, BoxesOfDeletedWorldsAndJointsRefuseUse) {
    // The joint is destroyed at once by the true passed to removeJoint. The second scene is not
    // retained, so it lives only until its pending release is drained, and its world goes with it.
    ASSERT_EQ("", run(R"(
        a = cc.Node:create(); a:setPhysicsBody(cc.PhysicsBody:createCircle(2)); pscene:addChild(a)
        b = cc.Node:create(); b:setPosition(30, 0); b:setPhysicsBody(cc.PhysicsBody:createCircle(2)); pscene:addChild(b)
        joint = cc.PhysicsJointDistance:construct(a:getPhysicsBody(), b:getPhysicsBody(), {x = 0, y = 0}, {x = 0, y = 0})
        world:addJoint(joint)
        world:removeJoint(joint, true)
        other = cc.Scene:createWithPhysics()
        oldWorld = other:getPhysicsWorld()
        other = nil
    )"));
    EXPECT_EQ("invalid 'self' in function 'cc.PhysicsJointDistance:getDistance': the object has been destroyed",
              run("joint:getDistance()"));
    // Only now is the other scene released, which is why the joint could be checked earlier and
    // the world could not.
    drain();
    EXPECT_EQ("invalid 'self' in function 'cc.PhysicsWorld:getGravity': the object has been destroyed",
              run("oldWorld:getGravity()"));
    // A dead box given as an argument reaches the engine as no object.
    EXPECT_EQ("true", eval("world:addJoint(joint) == world"));
    run("a = nil; b = nil; joint = nil; oldWorld = nil");
}

} // namespace
} // namespace manual_test
