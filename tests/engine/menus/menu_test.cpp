/*
 * Drives menu items and menus both directly and through dispatched touches, then checks their
 * state, layout and callbacks. Items made by a fixture helper add to a counter owned by the test,
 * so a test can tell activation from mere selection or display. Layout checks compare positions
 * with sums over the item sizes, while the touch test sends events through the director's
 * dispatcher to a menu in a scene. Font name and size defaults are shared by the whole class of
 * font items, so the tests that change them set them again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/label/Label.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "tests/engine/engine_test_support.h"

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Size;
using engine::Vec2;
using enginetest::EngineTest;
using enginetest::ScopedScriptEngine;

namespace {

class Menus : public EngineTest {
protected:
    // The callback keeps the raw pointer, so the counter must outlive any activation of the item.
    // The fixed 20 by 10 size is what the position sums in the tests rely on.
    MenuItem* itemCounting(int* taps) {
        MenuItem* item = MenuItem::create([taps](engine::Ref*) { ++*taps; });
        item->setContentSize(Size(20, 10));
        return item;
    }
};

TEST_F(Menus, ItemActivationCallsBackOnlyWhenEnabled) {
    int taps = 0;
    MenuItem* item = itemCounting(&taps);
    EXPECT_TRUE(item->isEnabled());
    item->selected();
    EXPECT_TRUE(item->isSelected());
    item->unselected();
    EXPECT_FALSE(item->isSelected());
    item->activate();
    EXPECT_EQ(taps, 1);
    // Disabling blocks activate() itself, so the count stays at 1.
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(taps, 1);
}

TEST_F(Menus, ActivationTellsTheScriptSideOfSeenItems) {
    ScopedScriptEngine script;
    int taps = 0;
    MenuItem* item = itemCounting(&taps);
    // No script id has been set yet, so the callback runs but no script event is recorded.
    item->activate();
    EXPECT_TRUE(script.engine->events.empty());
    // A non-zero script id marks the item as known to the script side, and the next activation is
    // recorded as one event.
    item->_luaID = static_cast<int>(item->_ID);
    item->activate();
    ASSERT_EQ(script.engine->events.size(), 1u);
    EXPECT_EQ(script.engine->events[0].type, engine::SCRIPT_EVENT_MENU_CLICKED);
    EXPECT_EQ(script.engine->events[0].object, static_cast<void*>(item));
    // Cleared while the script engine is still in scope, so the item does not leave the test
    // marked as known to scripts.
    item->_luaID = 0;
}

TEST_F(Menus, RectIsTheBoxAroundTheAnchor) {
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(20, 10));
    item->setPosition(100, 50);
    engine::Rect rect = item->rect();
    // The anchor is in the middle: 100 - 20 / 2 = 90 and 50 - 10 / 2 = 45.
    EXPECT_EQ(rect, engine::Rect(90, 45, 20, 10));
}

TEST_F(Menus, SpriteItemShowsTheImageOfItsState) {
    Node* normal = Node::create();
    normal->setContentSize(Size(30, 40));
    Node* selected = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    // The item takes its size from the normal image; the other two images were given none.
    EXPECT_EQ(item->getContentSize(), Size(30, 40));
    EXPECT_EQ(normal->getParent(), item);

    struct Case {
        const char* what;
        bool enabled;
        bool select;
        bool normalShown, selectedShown, disabledShown;
    };
    const std::vector<Case> cases = {
        {"idle", true, false, true, false, false},
        {"selected", true, true, false, true, false},
        {"disabled", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from enabled and unselected, so the state left by the case before
        // cannot leak in. Selection comes before the final setEnabled because the disabled state
        // is applied last.
        item->setEnabled(true);
        item->unselected();
        if (c.select)
            item->selected();
        item->setEnabled(c.enabled);
        EXPECT_EQ(normal->isVisible(), c.normalShown);
        EXPECT_EQ(selected->isVisible(), c.selectedShown);
        EXPECT_EQ(disabled->isVisible(), c.disabledShown);
    }

    Node* replacement = Node::create();
    // Replacing an image must also detach the old one, or both would stay children of the item.
    item->setNormalImage(replacement);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getNormalImage(), replacement);
}

TEST_F(Menus, ToggleCyclesThroughItsSubItems) {
    int taps = 0;
    MenuItem* first = itemCounting(&taps);
    MenuItem* second = itemCounting(&taps);
    MenuItemToggle* toggle = MenuItemToggle::create();
    // An empty toggle has no selected item and answers null.
    EXPECT_EQ(toggle->getSelectedItem(), nullptr);
    toggle->addSubItem(first);
    toggle->addSubItem(second);
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), first);
    // Of the sub-items, just the one on show is a child of the toggle; the checks below follow the
    // parent as it changes.
    EXPECT_EQ(first->getParent(), toggle);

    int toggled = 0;
    toggle->setCallback([&](engine::Ref*) { ++toggled; });
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), toggle);
    // From the last index, 1, the next activation wraps round to 0.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggled, 2);
    EXPECT_EQ(taps, 0); // sub-items are shown, not activated

    toggle->setSelectedIndex(5); // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // The second item is not on show at this point, so this proves that disabling reaches hidden
    // sub-items too.
    toggle->setEnabled(false);
    EXPECT_FALSE(second->isEnabled());
}

TEST_F(Menus, LabelItemZoomsWhenSelectedAndTintsWhenDisabled) {
    Node* label = Node::create();
    label->setContentSize(Size(50, 12));
    auto* item = engine::MenuItemLabel::create(label);
    EXPECT_EQ(item->getLabel(), label);
    EXPECT_EQ(item->getContentSize(), Size(50, 12));
    item->selected();
    // Selection enlarges the item by a fifth, and unselecting must return it to exactly its former
    // scale.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    item->unselected();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    item->setDisabledColor(engine::Color3B(1, 2, 3));
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), engine::Color3B(1, 2, 3));
    item->setEnabled(true);
    // Enabling gives back the colour the label had before it was disabled.
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
}

TEST_F(Menus, FontItemDefaultsComeFromTheClass) {
    engine::MenuItemFont::setFontSize(20);
    engine::MenuItemFont::setFontName("Arial");
    auto* item = engine::MenuItemFont::create("Play");
    EXPECT_EQ(item->getFontSizeObj(), 20);
    EXPECT_EQ(item->getFontNameObj(), "Arial");
    // This changes one item, and the class-wide size must stay at 20.
    item->setFontSizeObj(30);
    EXPECT_EQ(engine::MenuItemFont::getFontSize(), 20);
    // These values are static and would otherwise carry over into tests that run later in the same
    // process.
    engine::MenuItemFont::setFontSize(32);
    engine::MenuItemFont::setFontName("Marker Felt");
}

TEST_F(Menus, FontItemLabelFollowsSizeAndNameAndTheMenuAlignsToIt) {
    // DejaVu Sans: a line is 1.164 em high (ascent 0.928 + descent 0.236);
    // "M" advances 0.863 em, DejaVu Sans Mono's every glyph 0.602 em.
    engine::MenuItemFont::setFontSize(20);
    auto* small = engine::MenuItemFont::create("MMMM");
    auto* large = engine::MenuItemFont::create("MMMM");
    engine::MenuItemFont::setFontSize(32);
    auto* label = dynamic_cast<engine::Label*>(small->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20.0f);
    // The expected height is 1.164 * 20 = 23.28 and the width 4 * 0.863 * 20 = 69.04. The margins
    // leave room for rounding to whole pixels and hinting.
    EXPECT_NEAR(small->getContentSize().height, 1.164f * 20, 2.0f);
    EXPECT_NEAR(small->getContentSize().width, 4 * 0.863f * 20, 3.0f);

    large->setFontSizeObj(40);
    EXPECT_NEAR(large->getContentSize().height, 1.164f * 40, 3.0f);
    EXPECT_NEAR(large->getContentSize().width, 4 * 0.863f * 40, 5.0f);
    large->setFontNameObj("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // About 96 is expected, far enough from the 138 of the former font to prove that the label was
    // laid out again.
    EXPECT_NEAR(large->getContentSize().width, 4 * 0.602f * 40, 5.0f);
    EXPECT_NEAR(large->getContentSize().height, 1.164f * 40, 4.0f);

    // Stacked with 5 points between them, centred on the menu's origin.
    Menu* menu = Menu::create();
    menu->addChild(small);
    menu->addChild(large);
    menu->alignItemsVerticallyWithPadding(5);
    const float hs = small->getContentSize().height, hl = large->getContentSize().height;
    // Half the height of the whole stack, with y pointing up. For heights of 23.28 and 46.56 it is
    // 37.42, which puts the centres at 25.78 and -14.14.
    const float top = (hs + 5 + hl) / 2;
    EXPECT_NEAR(small->getPositionY(), top - hs / 2, 0.01f);
    EXPECT_NEAR(large->getPositionY(), top - hs - 5 - hl / 2, 0.01f);
    EXPECT_GT(hl, 1.8f * hs);
}

TEST_F(Menus, MenuTakesOnlyItemsAndAlignsThem) {
    Menu* menu = Menu::create();
    // A plain node is refused, and the child count stays at 0.
    menu->addChild(Node::create());
    EXPECT_EQ(menu->getChildrenCount(), 0);
    int taps = 0;
    MenuItem* a = itemCounting(&taps);
    MenuItem* b = itemCounting(&taps);
    menu->addChild(a);
    menu->addChild(b);
    menu->alignItemsVerticallyWithPadding(5);
    // The stack is 10 + 5 + 10 = 25 high, so its top is at 12.5 and the first centre 5 below that,
    // at 7.5.
    EXPECT_EQ(a->getPosition(), Vec2(0, 7.5f));
    EXPECT_EQ(b->getPosition(), Vec2(0, -7.5f));
    menu->alignItemsHorizontallyWithPadding(0);
    // Two widths of 20 without padding span -20 to 20, with centres at -10 and 10.
    EXPECT_EQ(a->getPosition(), Vec2(-10, 0));
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));

    // One row of 3 does not match the 2 items in the menu.
    engine::ValueVector wrongCounts{engine::Value(3)};
    menu->alignItemsInColumnsWithArray(wrongCounts); // does not add up: nothing moves
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
}

TEST_F(Menus, TouchSelectsTracksAndActivates) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->startAnimation();
    director->mainLoop(0.0f);

    int taps = 0;
    MenuItem* item = itemCounting(&taps);
    item->setPosition(100, 100); // box 90..110 x 95..105
    Menu* menu = Menu::createWithItem(item);
    // With the menu at the origin, the item's position is also its position in the scene.
    menu->setPosition(0, 0);
    scene->addChild(menu);

    auto* touch = new engine::Touch();
    // Dispatch runs the listeners before it returns, so the event can live on the stack and state
    // can be checked right after each call. The same touch object with id 0 is used throughout, as
    // for one finger.
    auto send = [&](engine::EventTouch::EventCode code, float x, float y) {
        touch->setTouchInfo(0, x, y);
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({touch});
        director->getEventDispatcher()->dispatchEvent(&event);
    };
    send(engine::EventTouch::EventCode::BEGAN, 100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH);
    send(engine::EventTouch::EventCode::MOVED, 0, 0); // off the item
    EXPECT_FALSE(item->isSelected());
    // x = 105 is inside 90..110, so the finger is back on the item, and lifting it there activates
    // the item.
    send(engine::EventTouch::EventCode::MOVED, 105, 100);
    send(engine::EventTouch::EventCode::ENDED, 105, 100);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    send(engine::EventTouch::EventCode::BEGAN, 0, 0); // misses: not claimed
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // The next touch lands where the first one selected the item, so only the disabled menu can
    // explain the different result.
    menu->setEnabled(false);
    send(engine::EventTouch::EventCode::BEGAN, 100, 100);
    EXPECT_FALSE(item->isSelected());
    // Made with new, so the test owns this reference and gives it back after the last event.
    touch->release();
}

} // namespace
