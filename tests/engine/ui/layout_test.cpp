// Placements of the layout types and of layout components, worked out by
// hand from the layout's size, the children's sizes, anchors and margins.

#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutParameter.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Size;
using engine::Vec2;
using engine::ui::LinearGravity;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeAlign;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;
using uitest::UiTest;

namespace {

// Adds a plain widget of the given size. Widgets are anchored at their middle, so the positions
// expected in these tests are centres, not corners.
Widget* box(engine::Node* parent, float w, float h) {
    Widget* widget = Widget::create();
    widget->setContentSize(Size(w, h));
    parent->addChild(widget);
    return widget;
}

// Gives a widget its place in a linear layout. Widgets that never pass through here are laid out
// too, from the left or top with no margin.
void linear(Widget* widget, LinearGravity gravity, const Margin& margin) {
    auto* parameter = LinearLayoutParameter::create();
    parameter->setGravity(gravity);
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

// The name is what siblings use to refer to this widget, and is stored in its parameter rather
// than set with setName. An empty name or target leaves that side unused.
void relative(Widget* widget, RelativeAlign align, const std::string& name, const std::string& to,
              const Margin& margin) {
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(align);
    parameter->setRelativeName(name);
    parameter->setRelativeToWidgetName(to);
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

TEST_F(UiTest, VerticalLayoutStacksDownwardsWithGravityAndMargins) {
    auto* layout = engine::ui::VBox::create(Size(200.0f, 300.0f));
    Widget* a = box(layout, 50.0f, 40.0f);
    Widget* b = box(layout, 60.0f, 20.0f);
    Widget* c = box(layout, 40.0f, 40.0f);
    // Margins are given as left, top, right, bottom, so b has 10 above it and 5 to its right.
    linear(b, LinearGravity::RIGHT, Margin(0.0f, 10.0f, 5.0f, 0.0f));
    linear(c, LinearGravity::CENTER_HORIZONTAL, Margin(0.0f, 5.0f, 0.0f, 0.0f));
    layout->forceDoLayout();
    // Stacking starts at the top: a spans y 300 to 260, with its centre at 280.
    EXPECT_EQ(a->getPosition(), Vec2(25.0f, 280.0f));
    // b starts 10 below that at 250, with its centre at 240; on the right its centre is 200 - 5 -
    // 30 = 165.
    EXPECT_EQ(b->getPosition(), Vec2(165.0f, 240.0f));
    // b ends at 230, so c's centre is 230 - 5 - 20 = 205.
    EXPECT_EQ(c->getPosition(), Vec2(100.0f, 205.0f));
}

TEST_F(UiTest, HorizontalLayoutRunsRightwardsWithGravityAndMargins) {
    auto* layout = engine::ui::HBox::create(Size(300.0f, 100.0f));
    Widget* a = box(layout, 50.0f, 40.0f);
    Widget* b = box(layout, 60.0f, 20.0f);
    Widget* c = box(layout, 40.0f, 40.0f);
    linear(b, LinearGravity::BOTTOM, Margin(10.0f, 0.0f, 0.0f, 4.0f));
    linear(c, LinearGravity::CENTER_VERTICAL, Margin(5.0f, 0.0f, 0.0f, 0.0f));
    layout->forceDoLayout();
    // Without a parameter a sits at the top left: 100 - 20 = 80.
    EXPECT_EQ(a->getPosition(), Vec2(25.0f, 80.0f));
    // Along the row a ends at 50, so b's centre is 50 + 10 + 30 = 90; from the bottom it is 4 + 10
    // = 14.
    EXPECT_EQ(b->getPosition(), Vec2(90.0f, 14.0f));
    // b ends at 120, which puts c at 120 + 5 + 20 = 145.
    EXPECT_EQ(c->getPosition(), Vec2(145.0f, 50.0f));
}

TEST_F(UiTest, RelativeLayoutAlignsToTheParentAndToNamedSiblings) {
    auto* layout = engine::ui::RelativeBox::create(Size(300.0f, 200.0f));
    // Added before the sibling it refers to: the order does not matter.
    Widget* below = box(layout, 20.0f, 10.0f);
    Widget* anchor = box(layout, 40.0f, 20.0f);
    Widget* centred = box(layout, 30.0f, 30.0f);
    Widget* leftOf = box(layout, 10.0f, 10.0f);
    Widget* loose = box(layout, 10.0f, 10.0f);
    // A position that the layout would not choose itself, so the last check can tell that the
    // widget was left alone.
    loose->setPosition(Vec2(7.0f, 8.0f));
    relative(below, RelativeAlign::LOCATION_BELOW_CENTER, "", "a", Margin(0.0f, 3.0f, 0.0f, 0.0f));
    relative(anchor, RelativeAlign::PARENT_TOP_RIGHT, "a", "", Margin(0.0f, 5.0f, 10.0f, 0.0f));
    relative(centred, RelativeAlign::CENTER_IN_PARENT, "", "", Margin());
    relative(leftOf, RelativeAlign::LOCATION_LEFT_OF_TOPALIGN, "", "a", Margin(0.0f, 0.0f, 2.0f, 0.0f));
    relative(loose, RelativeAlign::LOCATION_ABOVE_CENTER, "", "nobody", Margin());
    layout->forceDoLayout();
    // The anchor widget spans x 250..290, y 175..195.
    EXPECT_EQ(anchor->getPosition(), Vec2(270.0f, 185.0f));
    // Centred under the anchor widget, 3 below its lower edge: 175 - 3 - 5 = 167.
    EXPECT_EQ(below->getPosition(), Vec2(270.0f, 167.0f));
    EXPECT_EQ(centred->getPosition(), Vec2(150.0f, 100.0f));
    // The right edge stays 2 short of x 250, so the centre is 250 - 2 - 5 = 243; the tops meet at
    // 195, so y is 190.
    EXPECT_EQ(leftOf->getPosition(), Vec2(243.0f, 190.0f));
    // No sibling is called nobody, so the widget keeps the position it had.
    EXPECT_EQ(loose->getPosition(), Vec2(7.0f, 8.0f));
}

TEST_F(UiTest, LayoutsRunBeforeTheFrameWhenSomethingChanged) {
    auto* layout = engine::ui::VBox::create(Size(100.0f, 100.0f));
    scene->addChild(layout);
    Widget* a = box(layout, 10.0f, 10.0f);
    // Adding a child marks the layout for work, and the next frame does it and clears the mark.
    EXPECT_TRUE(layout->isLayoutDirty());
    frame();
    EXPECT_FALSE(layout->isLayoutDirty());
    EXPECT_EQ(a->getPosition(), Vec2(5.0f, 95.0f));
    Widget* b = box(layout, 10.0f, 20.0f);
    // The new child and the new parameter are both picked up by a single frame, without a call to
    // forceDoLayout.
    linear(a, LinearGravity::RIGHT, Margin());
    frame();
    EXPECT_EQ(a->getPosition(), Vec2(95.0f, 95.0f));
    EXPECT_EQ(b->getPosition(), Vec2(5.0f, 80.0f));
    // Absolute layouts leave positions alone.
    layout->setLayoutType(engine::ui::Layout::Type::ABSOLUTE);
    b->setPosition(Vec2(1.0f, 2.0f));
    frame();
    EXPECT_EQ(b->getPosition(), Vec2(1.0f, 2.0f));
}

TEST_F(UiTest, LayoutComponentPlacesAndSizesItsOwnerInTheParent) {
    engine::Node* parent = engine::Node::create();
    parent->setContentSize(Size(400.0f, 300.0f));
    engine::Node* owner = engine::Node::create();
    owner->setAnchorPoint(Vec2(0.5f, 0.5f));
    owner->setContentSize(Size(100.0f, 50.0f));
    parent->addChild(owner);
    auto* component = engine::ui::LayoutComponent::bindLayoutComponent(owner);
    ASSERT_NE(component, nullptr);
    // Binding twice must return the existing component, not add a second one to the node.
    EXPECT_EQ(engine::ui::LayoutComponent::bindLayoutComponent(owner), component);

    component->setHorizontalEdge(engine::ui::HorizontalEdge::Right);
    component->setRightMargin(20.0f);
    component->setVerticalEdge(engine::ui::VerticalEdge::Top);
    component->setTopMargin(10.0f);
    component->refreshLayout();
    // Margins run from the parent's edges to the owner's edges: 400 - 20 - 50 = 330 and 300 - 10 -
    // 25 = 265.
    EXPECT_EQ(owner->getPosition(), Vec2(330.0f, 265.0f));

    component->setPercentWidthEnabled(true);
    component->setPercentWidth(0.5f);
    component->setTopMargin(10.0f);
    component->setRightMargin(20.0f);
    component->refreshLayout();
    // Percents are fractions of the parent: 0.5 of 400 is 200, so the right margin now puts the
    // centre at 400 - 20 - 100 = 280.
    EXPECT_EQ(owner->getContentSize().width, 200.0f);
    EXPECT_EQ(owner->getPosition().x, 280.0f);

    component->setStretchHeightEnabled(true);
    component->setBottomMargin(30.0f);
    component->setTopMargin(10.0f);
    component->setVerticalEdge(engine::ui::VerticalEdge::Bottom);
    component->refreshLayout();
    // Stretching fills what the margins leave, 300 - 30 - 10 = 260, and the centre is at 30 + 130
    // = 160.
    EXPECT_EQ(owner->getContentSize().height, 260.0f);
    EXPECT_EQ(owner->getPosition().y, 160.0f);

    // With no horizontal edge the percent position decides x: 0.25 of 400 is 100.
    component->setHorizontalEdge(engine::ui::HorizontalEdge::None);
    component->setPositionPercentXEnabled(true);
    component->setPositionPercentX(0.25f);
    component->refreshLayout();
    EXPECT_EQ(owner->getPosition().x, 100.0f);

    // Setting the position keeps margins and percents in step.
    component->setPosition(Vec2(200.0f, 150.0f));
    // The owner is 200 wide and centred at 200, so 100 remains on either side.
    EXPECT_EQ(component->getLeftMargin(), 100.0f);
    EXPECT_EQ(component->getRightMargin(), 100.0f);
    EXPECT_EQ(component->getPositionPercentY(), 0.5f);

    // Helper::doLayout refreshes the components of a node's children.
    component->setPositionPercentX(0.25f);
    // The node is moved behind the component's back; the refresh must return it to 0.25 of 400.
    owner->setPosition(Vec2(0.0f, 0.0f));
    engine::ui::Helper::doLayout(parent);
    EXPECT_EQ(owner->getPosition().x, 100.0f);
    // An inactive component is passed over, so the same move now stays.
    component->setActiveEnabled(false);
    owner->setPosition(Vec2(0.0f, 0.0f));
    engine::ui::Helper::doLayout(parent);
    EXPECT_EQ(owner->getPosition().x, 0.0f);
}

TEST_F(UiTest, HelperCutsUtf8TextByCharactersWithoutReadingPastIt) {
    using engine::ui::Helper;
    // The literal is split because a hex escape takes in following hex digits, and b is one. The
    // four characters are 1, 2, 3 and 1 bytes long.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC"
                             "b"; // a, e-acute, euro sign, b
    // Start and length count characters, not bytes. A length past the end is cut to what is there,
    // and a start at or past the end gives an empty string. The last case uses the largest
    // possible start, where adding the length would wrap round to a small number.
    const struct {
        std::string::size_type start, length;
        std::string expected;
    } cases[] = {
        {0, 1, "a"},
        {1, 2, "\xC3\xA9\xE2\x82\xAC"},
        {2, 10,
         "\xE2\x82\xAC"
         "b"},
        {4, 1, ""},
        {9, 1, ""},
        {0, 0, ""},
        {static_cast<std::string::size_type>(-1), 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::getSubStringOfUTF8String(text, c.start, c.length), c.expected) << c.start << "+" << c.length;
    // A sequence cut short by the end of the text is left out.
    EXPECT_EQ(Helper::getSubStringOfUTF8String("x\xE2\x82", 0, 5), "x");

    EXPECT_EQ(Helper::restrictCapInsetRect(engine::Rect(2, 3, 4, 5), Size(10, 10)), engine::Rect(2, 3, 4, 5));
    // 8 + 4 = 12 exceeds the width of 10, so that axis collapses to width 0 at the middle, x 5.
    // The vertical axis fits, 3 + 5 = 8, and is left as given.
    EXPECT_EQ(Helper::restrictCapInsetRect(engine::Rect(8, 3, 4, 5), Size(10, 10)), engine::Rect(5, 3, 0, 5));
}

TEST_F(UiTest, HelperFindsWidgetsByTagNameAndActionTag) {
    using engine::ui::Helper;
    auto* root = engine::ui::Layout::create();
    Widget* a = box(root, 1, 1);
    // Placed two levels below the root, so the searches must go down past the direct children.
    Widget* b = box(a, 1, 1);
    b->setTag(5);
    b->setName("deep");
    // The action tag differs from the tag, so a search that compared the wrong one would find
    // nothing.
    b->setActionTag(11);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 5), b);
    EXPECT_EQ(Helper::seekWidgetByName(root, "deep"), b);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 11), b);
    EXPECT_EQ(Helper::seekWidgetByName(root, "none"), nullptr);
    // A null root is allowed and gives null, like a search without a match.
    EXPECT_EQ(Helper::seekWidgetByTag(nullptr, 5), nullptr);
}

} // namespace
