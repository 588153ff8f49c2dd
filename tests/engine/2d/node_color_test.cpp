/*
 * Checks how a node's displayed opacity and colour follow from its own values and those of its
 * parents. Each test builds a small tree, sets own values and cascade flags, then reads the
 * displayed values straight back with no visit or frame in between. Own and displayed values are
 * separate: the cascade changes the second and leaves the first as it was set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/ProtectedNode.h"
#include "tests/engine/engine_test_support.h"

using engine::Color3B;
using engine::Node;
using enginetest::EngineTest;

namespace {

class NodeColor : public EngineTest {};

struct OpacityCase {
    const char* what;
    bool parentCascades;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    uint8_t childDisplayed;
};

TEST_F(NodeColor, OpacityCascadesOnlyWhenTheParentAsks) {
    // Displayed opacity is a product over 255: 128 * 128 / 255 is 64.25 and is expected as 64,
    // while an own value of 255 passes the parent's 128 through unchanged.
    const std::vector<OpacityCase> cases = {
        {"no cascade", false, 128, 255, 255},
        {"cascade halves", true, 128, 255, 128},
        {"cascade multiplies", true, 128, 128, 64},
        {"transparent parent", true, 0, 255, 0},
    };
    for (const OpacityCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        // The child is set first, so its displayed value has to be worked out again when the
        // parent's flag and opacity change afterwards.
        child->setOpacity(c.childOpacity);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setOpacity(c.parentOpacity);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayed);
        EXPECT_EQ(parent->getDisplayedOpacity(), c.parentOpacity);
    }
}

TEST_F(NodeColor, CascadeReachesGrandchildrenAndLateChildren) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setCascadeColorEnabled(true);
    middle->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getColor(), Color3B::WHITE);

    // Colours multiply channel by channel: (255, 0, 128) with (0, 255, 255) gives (0, 0, 128). The
    // leaf's own white adds nothing, so it shows the same as middle.
    middle->setColor(Color3B(0, 255, 255));
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(0, 0, 128));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(0, 0, 128));

    // No colour setter runs after this add, so addChild itself has to bring the new child into the
    // cascade.
    Node* late = Node::create();
    root->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));

    // Switching the cascade off gives the children back their own colour.
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(root->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(0, 255, 255));
    EXPECT_EQ(late->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodeColor, ProtectedChildrenTakePartInTheCascade) {
    auto* holder = engine::ProtectedNode::create();
    Node* inner = Node::create();
    holder->addProtectedChild(inner);
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(100);
    EXPECT_EQ(inner->getDisplayedOpacity(), 100);
    // The holder keeps its opacity of 100; the inner node falls back to its own 255.
    holder->disableCascadeOpacity();
    EXPECT_EQ(inner->getDisplayedOpacity(), 255);
}

TEST_F(NodeColor, OpacityModifyRgbIsKept) {
    Node* node = Node::create();
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setOpacityModifyRGB(true);
    EXPECT_TRUE(node->isOpacityModifyRGB());
}

} // namespace
