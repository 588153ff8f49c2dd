// Node, drawing and sprite value forms: several results, table or number
// arguments, point lists, the per-child callback and blend functions given
// as two numbers.
#include "tests/bindings/manual_fixture.h"

#include "engine/2d/Layer.h"
#include "engine/drawing/DrawNode.h"
#include "engine/drawing/MotionStreak.h"
#include "engine/particles/Particles.h"
#include "engine/sprites/AtlasNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"

namespace manual_test {
namespace {

using ManualValueForms = ManualTest;
using Kind = engine::DrawNode::Primitive::Kind;

// Exercises script calls that accept a value either as a table or as plain numbers, and calls that
// return several results, on nodes, drawing nodes, sprites and other blending classes. A script
// stores its results in Lua globals, and the test then reads them as text or inspects the C++
// object it handed over with setGlobal(). Setters on a node return the node itself, while a call
// refused for a wrong argument type returns nothing and changes nothing. A wrong argument count,
// or a self of the wrong class, raises a message that run() returns.
TEST_F(ManualValueForms, PositionSizeAndAnchorTakeAndGiveNumbers) {
    // s1 is read before the second setContentSize and must still hold 10 by 20 afterwards, so a
    // returned size is a copy and not a view of the node.
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        node:setPosition(3, 4)
        count = select('#', node:getPosition())
        position = string.format('%g %g', node:getPosition())
        sameA = node:setContentSize({width = 10, height = 20}) == node
        s1 = node:getContentSize()
        sameB = node:setContentSize(11, 22) == node
        s2 = node:getContentSize()
        sizes = string.format('%g,%g %g,%g', s1.width, s1.height, s2.width, s2.height)
        node:setAnchorPoint({x = 0.25, y = 0.75})
        a1 = node:getAnchorPoint()
        node:setAnchorPoint(1, 0)
        a2 = node:getAnchorPoint()
        refused = select('#', node:setAnchorPoint('x')) .. select('#', node:setContentSize(1, 'x'))
        a3 = node:getAnchorPoint()
        anchors = string.format('%g,%g %g,%g %g,%g', a1.x, a1.y, a2.x, a2.y, a3.x, a3.y)
    )"));
    EXPECT_EQ("2", eval("count"));
    EXPECT_EQ("3 4", eval("position"));
    EXPECT_EQ("true", eval("sameA and sameB"));
    EXPECT_EQ("10,20 11,22", eval("sizes"));
    // Each refused setter returns no values, and the two counts of 0 are joined into one string.
    EXPECT_EQ("00", eval("refused"));
    // The third pair repeats the second: the refused setAnchorPoint('x') left the anchor at (1,
    // 0).
    EXPECT_EQ("0.25,0.75 1,0 1,0", eval("anchors"));
    EXPECT_EQ("cc.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0\n",
              run("node:getPosition(1, 2, 3)"));
    EXPECT_EQ("cc.Node:setContentSize has wrong number of arguments: 3, was expecting 1 \n",
              run("node:setContentSize(1, 2, 3)"));
    EXPECT_EQ("cc.Node:setAnchorPoint has wrong number of arguments: 0, was expecting 1 \n",
              run("node:setAnchorPoint()"));
    run("node, count, position, sameA, sameB, s1, s2, sizes, a1, a2, a3, refused, anchors = nil");
}

TEST_F(ManualValueForms, EnumerateChildrenStopsAtTrueAndFreesItsHandler) {
    // Children 1, 2 and 4 are named card and child 3 other, so the tags collected in seen show
    // which children were visited and in what order.
    ASSERT_EQ("", run(R"(
        parent = cc.Node:create()
        for i = 1, 4 do
            local child = cc.Node:create()
            child:setName(i == 3 and 'other' or 'card')
            child:setTag(i)
            parent:addChild(child)
        end
        seen = ''
    )"));
    // The baseline is taken before any callback is passed in, so that the later comparison covers
    // all three enumerations.
    const int handlers = handlerCount();
    ASSERT_EQ("", run("result = parent:enumerateChildren('card', function(c) seen = seen .. c:getTag() end)"));
    EXPECT_EQ("124", eval("seen"));
    EXPECT_EQ("true", eval("result == parent"));
    // Returning true at tag 2 ends the walk before child 4 is reached.
    ASSERT_EQ("", run("seen = ''; parent:enumerateChildren('card', function(c) seen = seen .. c:getTag(); return "
                      "c:getTag() == 2 end)"));
    EXPECT_EQ("12", eval("seen"));
    // A handler that raises is reported, ends nothing, and is freed all the same.
    ASSERT_EQ(
        "",
        run("seen = ''; parent:enumerateChildren('card', function(c) seen = seen .. c:getTag(); error('boom') end)"));
    // The tag is added before the error is raised, so 124 shows that the walk went on after each
    // failure. run() returned an empty string, so the error didn't reach the calling script
    // either.
    EXPECT_EQ("124", eval("seen"));
    // The count is back at the baseline after a full walk, an early stop and a handler that
    // raises.
    EXPECT_EQ(handlers, handlerCount());
    EXPECT_EQ("enumerateChildren has wrong number of arguments: 1, was expecting 2 \n",
              run("parent:enumerateChildren('card')"));
    run("parent, seen, result = nil");
}

TEST_F(ManualValueForms, AdditionalTransformTakesAnAffineTableOrSixteenNumbers) {
    // Elements 13 and 14 of the matrix hold the x and y translation. The node itself stays at the
    // origin, so they show the additional transform alone. The second call replaces the first: the
    // result is 8,9 and not the sum 13,16.
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        same = node:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 7}) == node
        m = node:getNodeToParentTransform()
        affine = m[13] .. ',' .. m[14]
        node:setAdditionalTransform({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 9, 0, 1})
        m = node:getNodeToParentTransform()
        matrix = m[13] .. ',' .. m[14]
    )"));
    EXPECT_EQ("true", eval("same"));
    EXPECT_EQ("5,7", eval("affine"));
    EXPECT_EQ("8,9", eval("matrix"));
    // Fifteen numbers are neither an affine table nor a full matrix. The call raises the count
    // message, although the count of one argument is right.
    EXPECT_EQ("cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n",
              run("node:setAdditionalTransform({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 9, 0})"));
    EXPECT_EQ("cc.Node:setRotationQuat has wrong number of arguments: 1, was expecting 1 \n",
              run("node:setRotationQuat(5)"));
    EXPECT_EQ("true", eval("node:setRotationQuat({x = 0, y = 0, z = 0, w = 1}) == node"));
    run("node, same, m, affine, matrix = nil");
}

TEST_F(ManualValueForms, DrawFormsRecordTheirPointsOrNothing) {
    // The test keeps this pointer, so it can read the recorded primitives directly after the
    // script has drawn.
    auto* draw = engine::DrawNode::create();
    setGlobal("d", draw, "cc.DrawNode");
    // The first six calls are valid and record one primitive each; the last four are refused. The
    // count must be backed by the table, so asking for 1e12 points from a table of four records
    // nothing.
    ASSERT_EQ("", run(R"(
        red = {r = 1, g = 0, b = 0, a = 1}
        square = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}, {x = 0, y = 10}}
        d:drawPolygon(square, 4, red, 2, {r = 0, g = 0, b = 1, a = 1})
        d:drawSolidPoly(square, 3, red)
        d:drawPoly(square, 4, true, red)
        d:drawPoints(square, 2, red)
        d:drawCardinalSpline(square, 0.5, 6, red)
        d:drawCatmullRom(square, 8, red)
        -- A table shorter than the count, a point that is no point, a colour that is none: nothing.
        short = select('#', d:drawSolidPoly({{x = 0, y = 0}, {x = 1, y = 1}}, 3, red))
        d:drawPoly({{x = 0, y = 0}, 'x'}, 2, false, red)
        d:drawPoints(square, 2, 'red')
        d:drawPolygon(square, 1e12, red, 1, red)
    )"));
    EXPECT_EQ("0", eval("short"));
    // This is a reference, not a copy, so the size check at the end also sees what later calls
    // might add.
    const auto& recorded = draw->getPrimitives();
    // A wrong size ends the test here, because the lines below index up to element 5.
    ASSERT_EQ(6u, recorded.size());
    EXPECT_EQ(Kind::Polygon, recorded[0].kind);
    EXPECT_EQ(4u, recorded[0].points.size());
    EXPECT_EQ(2.0f, recorded[0].borderWidth);
    EXPECT_EQ(1.0f, recorded[0].borderColor.b);
    // A count below the table's length is allowed: three of the four points are used.
    EXPECT_EQ(3u, recorded[1].points.size());
    EXPECT_EQ(Kind::Poly, recorded[2].kind);
    EXPECT_TRUE(recorded[2].closed);
    EXPECT_EQ(Kind::Points, recorded[3].kind);
    EXPECT_EQ(2u, recorded[3].points.size());
    // The number given to a spline is its segments, and the curve stores one point more: 6 gives 7
    // here and 8 gives 9 below.
    EXPECT_EQ(7u, recorded[4].points.size());
    EXPECT_EQ(9u, recorded[5].points.size());
    // The curve ends exactly on the last control point.
    EXPECT_EQ(engine::Vec2(0, 10), recorded[5].points.back());

    struct Case {
        const char* code;
        const char* message;
    };
    // A count of 0 raises the count message even with the right number of arguments, unlike a
    // table that is too short, which is ignored without an error.
    const Case cases[] = {
        {"d:drawPolygon(square, 0, red, 1, red)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n"},
        {"d:drawPolygon(square, 4, red)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 3, was expecting 5\n"},
        {"d:drawPoly(square, 0, true, red)",
         "cc.DrawNode:drawPoly has wrong number of arguments: 4, was expecting 4 \n"},
        {"d:drawSolidPoly(square, 0, red)",
         "cc.DrawNode:drawSolidPoly has wrong number of arguments: 3, was expecting 3 \n"},
        {"d:drawPoints(square, 0, red)", "cc.DrawNode:drawPoints has wrong number of arguments: 3, was expecting 3 \n"},
        {"d:drawCardinalSpline(square, 1, red)",
         "cc.DrawNode:drawCardinalSpline has wrong number of arguments: 3, was expecting 4 \n"},
        {"d:drawCatmullRom(square, 1)",
         "cc.DrawNode:drawCatmullRom has wrong number of arguments: 2, was expecting 3 \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // None of the raising calls has recorded a primitive.
    EXPECT_EQ(6u, recorded.size());
    run("d, red, square, short = nil");
}

TEST_F(ManualValueForms, BlendFuncTakesTwoNumbersOrATableOnEveryBlendingClass) {
    struct Case {
        const char* scriptClass;
        engine::Ref* object;
    };
    // Objects made with new are handed to the autorelease pool at once, so the test has no delete
    // to do.
    auto* atlas = new engine::AtlasNode();
    atlas->autorelease();
    auto* streak = new engine::MotionStreak();
    streak->autorelease();
    auto* particleBatch = new engine::ParticleBatchNode();
    particleBatch->autorelease();
    const Case cases[] = {
        {"cc.AtlasNode", atlas},
        {"cc.DrawNode", engine::DrawNode::create()},
        {"cc.LayerColor", engine::LayerColor::create()},
        {"cc.MotionStreak", streak},
        {"cc.ParticleBatchNode", particleBatch},
        {"cc.ParticleSystem", engine::ParticleSystemQuad::create()},
        {"cc.Sprite", engine::Sprite::create()},
        {"cc.SpriteBatchNode", engine::SpriteBatchNode::create()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scriptClass);
        setGlobal("o", c.object, c.scriptClass);
        // The function is looked up through the class named in the row and called with the object
        // as self, so each class table has to offer setBlendFunc itself or by inheritance.
        ASSERT_EQ("", run(std::string("f = ") + c.scriptClass + ".setBlendFunc"));
        // Source and destination differ in both forms, so swapped values would show. The table
        // form runs second and must overwrite the numbers set before it.
        ASSERT_EQ("", run(R"(
            results = select('#', f(o, 770, 771))
            b = o:getBlendFunc()
            numbers = b.src .. ',' .. b.dst
            f(o, {src = 1, dst = 0})
            b = o:getBlendFunc()
            tabled = b.src .. ',' .. b.dst
        )"));
        // Unlike the node setters above, setBlendFunc returns nothing.
        EXPECT_EQ("0", eval("results"));
        EXPECT_EQ("770,771", eval("numbers"));
        EXPECT_EQ("1,0", eval("tabled"));
    }
    run("o, f, results, b, numbers, tabled = nil");
}

TEST_F(ManualValueForms, DescendantsOfABatchNodeComeAsSpritesWithoutAnExtraReference) {
    auto* batch = engine::SpriteBatchNode::create();
    auto* a = engine::Sprite::create();
    auto* b = engine::Sprite::create();
    batch->addChild(a);
    batch->addChild(b);
    // The count is taken after addChild, so it already includes the batch node's own reference.
    const unsigned int before = a->getReferenceCount();
    setGlobal("batch", batch, "cc.SpriteBatchNode");
    ASSERT_EQ("", run("list = batch:getDescendants()"));
    EXPECT_EQ("2", eval("#list"));
    EXPECT_EQ("cc.Sprite", eval("tolua.type(list[1])"));
    // The list is still alive in the script at this point, so an equal count shows that handing
    // the sprites over took no further reference.
    EXPECT_EQ(before, a->getReferenceCount());
    EXPECT_EQ("cc.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting 0 \n",
              run("batch:getDescendants(1)"));
    run("batch, list = nil");
}

TEST_F(ManualValueForms, AddedFunctionsRefuseAWrongSelf) {
    // The calls use a dot instead of a colon, so the first argument takes the place of self: an
    // object of an unrelated class, or nil.
    const char* cases[] = {
        "cc.Node.getPosition(cc.MoveBy:create(1, {x = 0, y = 0}))",
        "cc.Node.enumerateChildren(nil, 'x', print)",
        "cc.DrawNode.drawPoints(cc.Node:create(), {}, 1, {})",
        "cc.ParticleSystem.setBlendFunc(cc.Node:create(), 1, 2)",
        "cc.SpriteBatchNode.getDescendants(cc.Sprite:create())",
        "cc.Texture2D.setTexParameters(cc.Node:create(), 1, 2, 3, 4)",
        "cc.GLView.getAllTouches(cc.Node:create())",
        "cc.Menu.alignItemsInColumns(cc.Node:create(), 1)",
        "cc.GridAction.reverse(cc.MoveBy:create(1, {x = 0, y = 0}))",
    };
    // The second run() happens only when the check fails, to print the message that was raised.
    for (const char* code : cases)
        EXPECT_NE(std::string::npos, run(code).find("invalid 'self'")) << code << " -> " << run(code);
}

} // namespace
} // namespace manual_test
