/*
 * Checks the node tree: the order of children, lookups by tag, name and pattern, who holds a
 * reference to whom, and what a drawing walk visits. A node from create starts with one reference
 * owned by the autorelease pool, so it outlives its removal from a parent until drain runs. Tests
 * about ownership retain what they need and drain first, so that the counts show the tree's
 * references alone. The drawing tests use local node types that write down each call to draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "tests/engine/engine_test_support.h"

using engine::Node;
using enginetest::EngineTest;

namespace {

class NodeTree : public EngineTest {};

// Reports the child list in its present order and does not sort it, so a test about z-order has to
// sort first.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren())
        names.push_back(child->getName());
    return names;
}

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

struct OrderCase {
    const char* what;
    std::vector<std::pair<std::string, int>> added; // name, local z-order, in order of adding
    std::vector<std::pair<std::string, int>> reordered;
    std::vector<std::string> expected;
};

TEST_F(NodeTree, ChildrenSortByLocalZThenArrival) {
    const std::vector<OrderCase> cases = {
        {"arrival order among equals", {{"a", 0}, {"b", 0}, {"c", 0}}, {}, {"a", "b", "c"}},
        {"z-order first", {{"a", 2}, {"b", -1}, {"c", 0}}, {}, {"b", "c", "a"}},
        {"ties keep arrival", {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}}, {}, {"b", "d", "a", "c"}},
        {"reorder to an equal z goes last among equals", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"a", 0}}, {"b", "c", "a"}},
        {"reorder down", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"c", -5}}, {"c", "a", "b"}},
    };
    // Each row gets a new parent, filled in the listed order, so arrival is known and does not
    // carry over between rows.
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        for (const auto& entry : c.added)
            parent->addChild(named(entry.first), entry.second);
        // A reorder counts as a new arrival even when the z does not change: with all at 0,
        // setting "a" to 0 puts it behind "b" and "c".
        for (const auto& entry : c.reordered)
            parent->reorderChild(parent->getChildByName(entry.first), entry.second);
        // No visit happens in this test, so the sort is asked for directly before the order is
        // read.
        parent->sortAllChildren();
        EXPECT_EQ(childNames(parent), c.expected);
    }
}

TEST_F(NodeTree, TagsNamesAndParentLinks) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    Node* byName = Node::create();
    parent->addChild(tagged, 3, 7);
    parent->addChild(byName, 0, std::string("hero"));

    EXPECT_EQ(tagged->getTag(), 7);
    EXPECT_EQ(tagged->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("hero"), byName);
    EXPECT_EQ(byName->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
    // The second child carries INVALID_TAG, yet a search for that value finds nothing: it means
    // "no tag" and is not a key.
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 2);

    parent->removeChildByTag(7);
    parent->removeChildByName("hero");
    EXPECT_EQ(parent->getChildrenCount(), 0);
    // Removal also clears the child's link to its parent. The node can still be read because the
    // pool holds it.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTree, ParentHoldsOneReferenceToEachChild) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // Without the pool's reference only the test's own remains.
    parent->retain();
    child->retain();
    drain();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    // Taken while both nodes are alive. Releasing the parent destroys it, and with it goes the
    // last reference to the child, so two objects disappear.
    int before = engine::liveRefCount();
    parent->addChild(child);
    child->release(); // only the parent keeps it now
    parent->release();
    EXPECT_EQ(engine::liveRefCount(), before - 2);
}

TEST_F(NodeTree, RefusesSecondParentSelfAndAncestors) {
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // The add is refused and not turned into a move: the child stays with its first parent, and
    // has to be removed there before it can go elsewhere.
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0);

    child->addChild(child);
    EXPECT_EQ(child->getChildrenCount(), 0);
    // The first node is the child's own parent, so accepting it would close a loop in the tree.
    // The null child below is ignored in the same way and leaves the count at 1.
    child->addChild(first);
    EXPECT_EQ(child->getChildrenCount(), 0);
    first->addChild(nullptr);
    EXPECT_EQ(first->getChildrenCount(), 1);
}

TEST_F(NodeTree, RemoveAllChildrenAndRemoveFromParent) {
    Node* parent = Node::create();
    for (int i = 0; i < 3; ++i)
        parent->addChild(Node::create(), 0, i);
    Node* first = parent->getChildByTag(0);
    first->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 2);
    EXPECT_EQ(first->getParent(), nullptr);
    first->removeFromParent(); // no parent: nothing happens

    // The list is copied because removeAllChildren empties the original; the copied pointers stay
    // usable through the pool's references.
    std::vector<Node*> rest(parent->getChildren().begin(), parent->getChildren().end());
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    for (Node* child : rest)
        EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTree, EnumerateChildrenByNamePattern) {
    Node* root = Node::create();
    Node* a = named("enemy_1");
    Node* b = named("enemy_2");
    Node* c = named("friend");
    root->addChild(a);
    root->addChild(c);
    c->addChild(b);

    auto collect = [&](const std::string& pattern, int stopAfter) {
        std::vector<std::string> seen;
        // Returning true ends the search. The count is at least 1 by the time it is compared, so a
        // stopAfter of 0 lets the search run to its end.
        root->enumerateChildren(pattern, [&](Node* node) {
            seen.push_back(node->getName());
            return static_cast<int>(seen.size()) == stopAfter;
        });
        return seen;
    };
    // A plain pattern looks at the direct children only, so "enemy_.*" misses "enemy_2", which
    // sits under "friend". A leading "//" searches the whole tree, a slash steps down one level,
    // and ".." steps up to the parent. That last case is checked by count, as the root was given
    // no name.
    EXPECT_EQ(collect("enemy_1", 0), std::vector<std::string>({"enemy_1"}));
    EXPECT_EQ(collect("enemy_.*", 0), std::vector<std::string>({"enemy_1"}));
    EXPECT_EQ(collect("//enemy_.*", 0), std::vector<std::string>({"enemy_1", "enemy_2"}));
    EXPECT_EQ(collect("//enemy_.*", 1), std::vector<std::string>({"enemy_1"}));
    EXPECT_EQ(collect("friend/enemy_2", 0), std::vector<std::string>({"enemy_2"}));
    EXPECT_EQ(collect("friend/..", 0).size(), 1u);
    EXPECT_TRUE(collect("nobody", 0).empty());
}

TEST_F(NodeTree, UserObjectIsRetainedAndReplaced) {
    Node* node = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    node->setUserObject(first);
    // One reference is the pool's and one is the node's. Replacing or clearing the user object
    // gives the node's reference back, which leaves 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    node->setUserObject(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(node->getUserObject(), second);
    node->setUserObject(nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    // User data is a bare pointer, here to a local variable, and the node hands the same address
    // back.
    int value = 5;
    node->setUserData(&value);
    EXPECT_EQ(node->getUserData(), &value);
}

TEST_F(NodeTree, CameraMaskVisibleAndStrings) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(parent->getCameraMask(), 1);
    // By default the mask is passed down to the children; with false it stays on the node, so the
    // parent ends at 8 and the child keeps 4.
    parent->setCameraMask(4);
    EXPECT_EQ(child->getCameraMask(), 4);
    parent->setCameraMask(8, false);
    EXPECT_EQ(parent->getCameraMask(), 8);
    EXPECT_EQ(child->getCameraMask(), 4);

    EXPECT_TRUE(child->isVisible());
    child->setVisible(false);
    EXPECT_FALSE(child->isVisible());

    child->setCallbackName("onTap");
    child->setCallbackType("Click");
    child->setCustomProperty("x=1");
    EXPECT_EQ(child->getCallbackName(), "onTap");
    EXPECT_EQ(child->getCallbackType(), "Click");
    EXPECT_EQ(child->getCustomProperty(), "x=1");
    child->setTag(12);
    EXPECT_EQ(child->getDescription(), "<Node | Tag = 12>");
}

TEST_F(NodeTree, DrawingWalkVisitsNegativeZBeforeParent) {
    std::vector<std::string> order;
    // A local class cannot use the variables of the function around it, so the list is reached
    // through a pointer that make fills in.
    struct DrawProbe : Node {
        std::vector<std::string>* order = nullptr;
        void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { order->push_back(getName()); }
    };
    auto make = [&](const std::string& name) {
        auto* node = new DrawProbe();
        node->order = &order;
        node->setName(name);
        node->autorelease();
        return node;
    };
    Node* root = make("root");
    // The front child is added before the back one, so the expected result can come only from
    // z-order and not from arrival.
    root->addChild(make("front"), 1);
    root->addChild(make("back"), -1);
    Node* hidden = make("hidden");
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    // Children with a negative z are drawn before their parent and the rest after it. The hidden
    // node has the highest z and would come last, but is left out.
    root->visit();
    EXPECT_EQ(order, std::vector<std::string>({"back", "root", "front"}));
}

TEST_F(NodeTree, NodesADrawRemovesMidWalkAreStillWalkedAndDieAfterIt) {
    // "a" takes itself and the later "c" out while the root walks its
    // children; the root's list held the only reference to each.
    std::vector<std::string> order;
    std::vector<std::string> destroyed;
    // Writes down its own destruction as well as its drawing, so the test can tell a node that was
    // removed from one that has died. Both lists must outlive every probe, as the destructor still
    // writes to one of them.
    struct WalkProbe : Node {
        std::vector<std::string>* order = nullptr;
        std::vector<std::string>* destroyed = nullptr;
        std::function<void()> onDraw;
        ~WalkProbe() override { destroyed->push_back(getName()); }
        void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {
            order->push_back(getName());
            if (onDraw)
                onDraw();
        }
    };
    auto make = [&](const std::string& name) {
        auto* node = new WalkProbe();
        node->order = &order;
        node->destroyed = &destroyed;
        node->setName(name);
        node->autorelease();
        return node;
    };
    WalkProbe* root = make("root");
    // The root has no parent to hold it, so without this reference the drain below would destroy
    // it together with the tree.
    root->retain();
    WalkProbe* a = make("a");
    WalkProbe* c = make("c");
    root->addChild(a);
    root->addChild(make("b"));
    root->addChild(c);
    // Runs in the middle of the root's walk, before "b" and "c" have been drawn. Both removed
    // nodes have lost the list's reference by the last line, so the empty list shows that the walk
    // itself still keeps them alive.
    a->onDraw = [&] {
        root->removeChild(c);
        a->removeFromParent();
        EXPECT_TRUE(destroyed.empty());
    };
    drain();
    root->visit();
    // The removed "c" is still drawn: the walk goes on over the children it began with.
    EXPECT_EQ(order, std::vector<std::string>({"root", "a", "b", "c"}));
    // Sorted because the test fixes when the two nodes die, not which of them goes first.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, std::vector<std::string>({"a", "c"}));
    EXPECT_EQ(childNames(root), std::vector<std::string>({"b"}));

    // The next walk sees the tree as it is now.
    order.clear();
    root->visit();
    EXPECT_EQ(order, std::vector<std::string>({"root", "b"}));
    // Destroys the root and "b" while both lists still exist for their destructors to write to.
    root->release();
}

} // namespace
