/*
 * Exercises the nodes that hold or wrap other nodes: layers, the multiplex, parallax, clipping,
 * grid and protected nodes. Each test builds its nodes with create(), changes them through their
 * setters and reads the result back without drawing a frame. Where lifetime matters it compares
 * reference counts: a new node counts 1 until the pool is drained, and each owner adds one.
 * Entering and leaving a scene is played by calling onEnter() and onExit() directly, and journal
 * nodes write down the calls that reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/ClippingRectangleNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParallaxNode.h"
#include "engine/2d/ProtectedNode.h"
#include "engine/grids/Grid.h"
#include "engine/grids/NodeGrid.h"
#include "tests/engine/engine_test_support.h"

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Node;
using engine::Size;
using engine::Vec2;
using enginetest::EngineTest;
using enginetest::JournalNode;

namespace {

class Containers : public EngineTest {};

// Compares within 0.001 because values such as 10 / 255 are not exact in a float. One colour step
// is 1 / 255, about 0.0039, so a channel that is off by one still fails.
void expectColor(const Color4F& actual, const Color4F& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

TEST_F(Containers, LayerColorKeepsColourSizeAndBlend) {
    auto* layer = engine::LayerColor::create(Color4B(10, 20, 30, 40), 100, 50);
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The corners hold the same colour as fractions of 255, with the opacity as alpha.
    expectColor(layer->getSquareColors()[3], Color4F(10 / 255.f, 20 / 255.f, 30 / 255.f, 40 / 255.f));

    // Each call changes one side and keeps the other: 100 x 50 becomes 7 x 50 and then 7 x 8.
    layer->changeWidth(7);
    layer->changeHeight(8);
    EXPECT_EQ(layer->getContentSize(), Size(7, 8));
    layer->changeWidthAndHeight(1, 2);
    EXPECT_EQ(layer->getContentSize(), Size(1, 2));
    layer->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // Reads the value through the base interface, which must give what was set on the layer.
    EXPECT_EQ(static_cast<engine::BlendProtocol*>(layer)->getBlendFunc(), engine::BlendFunc::ADDITIVE);

    layer->setOpacity(0);
    // The corners follow a new opacity at once, and only alpha changes: red, green and blue are
    // not multiplied by it.
    expectColor(layer->getSquareColors()[0], Color4F(10 / 255.f, 20 / 255.f, 30 / 255.f, 0));
}

// Checks the default gradient, then a turned one, through the corner colours. Corners 0 and 1 are
// the bottom left and right, and corner 2 is the top left.
TEST_F(Containers, LayerGradientStateAndCorners) {
    auto* gradient = engine::LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128));
    EXPECT_EQ(gradient->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), Color3B(0, 0, 255));
    EXPECT_EQ(gradient->getStartOpacity(), 255);
    EXPECT_EQ(gradient->getEndOpacity(), 128);
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1));
    EXPECT_TRUE(gradient->isCompressedInterpolation());
    // Downwards: the top corners are the start colour, the bottom ones the end.
    expectColor(gradient->getSquareColors()[2], Color4F(1, 0, 0, 1));
    // The end colour's own opacity goes with it, so alpha runs from 1 to 128 / 255 across the
    // layer.
    expectColor(gradient->getSquareColors()[0], Color4F(0, 0, 1, 128 / 255.f));

    gradient->setVector(Vec2(1, 0));
    // Rightwards: the left corners are the start colour.
    expectColor(gradient->getSquareColors()[0], Color4F(1, 0, 0, 1));
    expectColor(gradient->getSquareColors()[1], Color4F(0, 0, 1, 128 / 255.f));

    gradient->setStartColor(Color3B(0, 255, 0));
    gradient->setEndColor(Color3B(9, 9, 9));
    gradient->setStartOpacity(10);
    gradient->setEndOpacity(20);
    gradient->setCompressedInterpolation(false);
    EXPECT_EQ(gradient->getStartColor(), Color3B(0, 255, 0));
    EXPECT_EQ(gradient->getEndColor(), Color3B(9, 9, 9));
    EXPECT_EQ(gradient->getStartOpacity(), 10);
    EXPECT_EQ(gradient->getEndOpacity(), 20);
    EXPECT_FALSE(gradient->isCompressedInterpolation());
}

// Only the enabled layer is a child of the multiplex; the others wait in its list without a
// parent.
TEST_F(Containers, LayerMultiplexShowsOneLayerAtATime) {
    auto* first = engine::Layer::create();
    auto* second = engine::Layer::create();
    engine::Vector<engine::Layer*> layers{first};
    auto* multiplex = engine::LayerMultiplex::createWithArray(layers);
    multiplex->addLayer(second);
    EXPECT_EQ(first->getParent(), multiplex);
    EXPECT_EQ(multiplex->getEnabledLayer(), 0);

    multiplex->switchTo(1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), multiplex);
    EXPECT_EQ(multiplex->getChildrenCount(), 1);
    multiplex->switchTo(7); // no such layer: nothing changes
    EXPECT_EQ(multiplex->getEnabledLayer(), 1);

    // These three references keep the nodes alive through the drain, which takes away the one from
    // create(). After that the counts show real owners only.
    first->retain();
    second->retain();
    multiplex->retain();
    drain();
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(second->getReferenceCount(), 1u); // the multiplex let go of it
    // The slot stays in the list as null, so the layers after it would keep their index.
    EXPECT_EQ(multiplex->getLayers().at(1), nullptr);
    EXPECT_EQ(first->getParent(), multiplex);
    multiplex->release();
    first->release();
    second->release();
}

// A child's position is worked out again from the parent's: parent * ratio - parent + offset.
// Taking the parent's position off cancels its ordinary pull on the child.
TEST_F(Containers, ParallaxChildrenMoveByTheirRatio) {
    auto* parallax = engine::ParallaxNode::create();
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, 0, Vec2(0.5f, 0.0f), Vec2(10, 20));
    parallax->addChild(near, 1, Vec2(2.0f, 1.0f), Vec2::ZERO);
    EXPECT_EQ(far->getPosition(), Vec2(10, 20));

    parallax->setPosition(100, 50);
    parallax->updateParallax();
    // The node moved by (100, 50): far moves half of x and none of y.
    EXPECT_EQ(far->getPosition(), Vec2(-50 + 10, -50 + 20));
    // For x 100 * 2 - 100 + 0 = 100, and for y 50 * 1 - 50 + 0 = 0.
    EXPECT_EQ(near->getPosition(), Vec2(100, 0));
    // Seen from outside the parallax node, far went from (10, 20) to (60, 20): half of 100 in x
    // and nothing in y.
    EXPECT_EQ(far->getPosition() + parallax->getPosition(), Vec2(60, 20));

    Vec2 ratio, offset;
    EXPECT_TRUE(parallax->getParallaxOf(far, &ratio, &offset));
    EXPECT_EQ(ratio, Vec2(0.5f, 0.0f));
    EXPECT_EQ(offset, Vec2(10, 20));

    parallax->addChild(Node::create(), 0, 1); // plain form refused
    EXPECT_EQ(parallax->getChildrenCount(), 2);
    parallax->removeChild(far);
    // Removing the child also drops its ratio and offset. Both output pointers may be null when
    // only the answer matters.
    EXPECT_FALSE(parallax->getParallaxOf(far, nullptr, nullptr));
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getChildrenCount(), 0);
}

TEST_F(Containers, ClippingNodeStateAndStencilLifeCycle) {
    std::vector<std::string> journal;
    Node* stencil = JournalNode::create("stencil", &journal);
    auto* clipper = engine::ClippingNode::create(stencil);
    EXPECT_EQ(clipper->getStencil(), stencil);
    // One reference is from create() and the other is the clipper's.
    EXPECT_EQ(stencil->getReferenceCount(), 2u);
    // The stencil is held but is not a child, so the clipper itself has to pass enter and exit on
    // to it.
    EXPECT_EQ(stencil->getParent(), nullptr);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clipper->isInverted());
    // A stencil alone is not content; only the ordinary child added next makes this true.
    EXPECT_FALSE(clipper->hasContent());
    clipper->addChild(Node::create());
    EXPECT_TRUE(clipper->hasContent());
    clipper->setAlphaThreshold(0.05f);
    clipper->setInverted(true);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.05f);
    EXPECT_TRUE(clipper->isInverted());

    clipper->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    Node* other = JournalNode::create("other", &journal);
    clipper->setStencil(other); // the old one leaves, the new one enters
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clipper->onExit();
    EXPECT_FALSE(other->isRunning());
    clipper->setStencil(nullptr);
    // Clearing the stencil gives up the clipper's reference and leaves the one from create().
    EXPECT_EQ(other->getReferenceCount(), 1u);

    auto* empty = engine::ClippingNode::create();
    EXPECT_EQ(empty->getStencil(), nullptr);
}

TEST_F(Containers, ClippingRectangleAndGridNodes) {
    auto* clip = engine::ClippingRectangleNode::create(engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(clip->getClippingRegion(), engine::Rect(1, 2, 3, 4));
    EXPECT_TRUE(clip->isClippingEnabled());
    clip->setClippingEnabled(false);
    EXPECT_FALSE(clip->isClippingEnabled());
    // Without a region the node starts with an empty rectangle.
    EXPECT_EQ(engine::ClippingRectangleNode::create()->getClippingRegion(), engine::Rect::ZERO);

    auto* grid = engine::NodeGrid::create();
    auto* effect = engine::GridBase::create();
    grid->setGrid(effect);
    EXPECT_EQ(grid->getGrid(), effect);
    // The grid node keeps its own reference to the effect, beside the one from create().
    EXPECT_EQ(effect->getReferenceCount(), 2u);
    Node* target = Node::create();
    grid->setTarget(target);
    EXPECT_EQ(grid->getTarget(), target);
    grid->setTarget(grid); // refused: it would keep itself alive
    EXPECT_EQ(grid->getTarget(), target);
}

// Protected children have their own list, with its own tags and order, but share the parent and
// its enter and exit calls.
TEST_F(Containers, ProtectedChildrenLiveBesideOrdinaryOnes) {
    std::vector<std::string> journal;
    auto* holder = engine::ProtectedNode::create();
    Node* inner = JournalNode::create("inner", &journal);
    Node* plain = Node::create();
    holder->addProtectedChild(inner, 1, 5);
    holder->addChild(plain);
    // Only the plain child is counted. The tag lookups below are separate in the same way: tag 5
    // is found among the protected children alone.
    EXPECT_EQ(holder->getChildrenCount(), 1);
    EXPECT_EQ(holder->getProtectedChildByTag(5), inner);
    EXPECT_EQ(holder->getChildByTag(5), nullptr);
    EXPECT_EQ(inner->getParent(), holder);

    holder->onEnter();
    holder->onExit();
    holder->removeProtectedChildByTag(5);
    // The child was removed after the exit, so it gets cleanup but no second exit.
    EXPECT_EQ(journal, std::vector<std::string>({"inner:enter", "inner:exit", "inner:cleanup"}));
    EXPECT_EQ(inner->getParent(), nullptr);

    holder->addProtectedChild(Node::create(), 2);
    holder->addProtectedChild(Node::create(), -1, 9);
    holder->sortAllProtectedChildren();
    // The node added last has order -1 and sorts ahead of the one with 2.
    EXPECT_EQ(holder->getProtectedChildren().at(0)->getTag(), 9);
    holder->removeAllProtectedChildren();
    EXPECT_TRUE(holder->getProtectedChildren().empty());
}

} // namespace
