// Window input through the desktop view: the left button is touch 0 in
// design coordinates, other buttons and movement are mouse events, keys
// are keyboard events. Driven through the view's entry points on the
// shared offscreen view (the window's callbacks call the same ones).
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/EditBox.h"
#include "support/gl_frame.h"

namespace {

using WindowInput = gltest::GLFrame;

std::string point(const engine::Vec2& p) {
    return std::to_string(static_cast<int>(p.x + 0.5f)) + "," + std::to_string(static_cast<int>(p.y + 0.5f));
}

TEST_F(WindowInput, LeftButtonIsOneTouchInDesignCoordinates) {
    // 64 x 32 pixels showing a 32 x 32 design area: 16-pixel borders left and right.
    engine::Director* d = director(64, 32, 32, 32, engine::ResolutionPolicy::SHOW_ALL);
    std::vector<std::string> seen;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("began " + std::to_string(t->getID()) + " " + point(t->getLocation()));
        return true;
    };
    touches->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("moved " + point(t->getLocation()));
    };
    touches->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("ended " + point(t->getLocation()));
    };
    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseDown = [&](engine::EventMouse* e) {
        seen.push_back("down " + std::to_string(e->getMouseButton()) + " " + point(e->getLocation()));
    };
    engine::EventDispatcher::forDirector(d)->addEventListenerWithFixedPriority(touches, 1);
    engine::EventDispatcher::forDirector(d)->addEventListenerWithFixedPriority(mouse, 2);

    view()->onCursorMoved(24, 4); // 8 points in, 4 points below the top
    view()->onMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    EXPECT_EQ(view()->getAllTouches().size(), 1u);
    view()->onCursorMoved(40, 20);
    view()->onMouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    EXPECT_TRUE(view()->getAllTouches().empty());
    view()->onMouseButton(GLFW_MOUSE_BUTTON_RIGHT, true); // a mouse event only

    const std::vector<std::string> expected = {"began 0 8,28", "down 0 8,28", "moved 24,12", "ended 24,12",
                                               "down 1 24,12"};
    EXPECT_EQ(seen, expected);
    engine::EventDispatcher::forDirector(d)->removeAllEventListeners();
}

TEST_F(WindowInput, KeysReachKeyboardListeners) {
    engine::Director* d = director(32, 32);
    std::vector<std::string> seen;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::EventKeyboard::KeyCode k, engine::Event*) {
        seen.push_back("+" + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode k, engine::Event*) {
        seen.push_back("-" + std::to_string(static_cast<int>(k)));
    };
    engine::EventDispatcher::forDirector(d)->addEventListenerWithFixedPriority(keys, 1);
    view()->onKey(GLFW_KEY_ESCAPE, true);
    view()->onKey(GLFW_KEY_ESCAPE, false);
    view()->onKey(GLFW_KEY_C, true);
    const int c = static_cast<int>(engine::EventKeyboard::KeyCode::KEY_A) + 2;
    EXPECT_EQ(seen, (std::vector<std::string>{"+6", "-6", "+" + std::to_string(c)}));
    engine::EventDispatcher::forDirector(d)->removeAllEventListeners();
}

// Records what the window types into the input that holds the keyboard.
class TypedInto : public engine::TextInputDelegate {
public:
    void insertText(const std::string& text) override { seen.push_back("text " + text); }
    void deleteBackward() override { seen.push_back("backspace"); }
    void enterPressed() override { seen.push_back("enter"); }
    void didDetachWithTextInput() override { seen.push_back("detached"); }
    std::vector<std::string> seen;
};

TEST_F(WindowInput, CharactersBackspaceAndEnterGoToTheKeyboardHolder) {
    director(32, 32);
    TypedInto field;
    view()->onCharacter('x'); // nobody holds the keyboard
    view()->onEditingKey(GLFW_KEY_BACKSPACE, GLFW_PRESS);
    engine::TextInput::getInstance()->attach(&field);
    view()->onCharacter(0xE9);     // é
    view()->onCharacter(0x1F0A1);  // a playing card, four bytes
    view()->onCharacter(0xD800);   // a lone surrogate is no character
    view()->onCharacter(0x110000); // past Unicode
    view()->onEditingKey(GLFW_KEY_BACKSPACE, GLFW_PRESS);
    view()->onEditingKey(GLFW_KEY_BACKSPACE, GLFW_REPEAT);
    view()->onEditingKey(GLFW_KEY_BACKSPACE, GLFW_RELEASE);
    view()->onEditingKey(GLFW_KEY_ENTER, GLFW_REPEAT);
    view()->onEditingKey(GLFW_KEY_KP_ENTER, GLFW_PRESS);
    view()->onEditingKey(GLFW_KEY_A, GLFW_PRESS);
    engine::TextInput::getInstance()->detach(&field);
    EXPECT_EQ(field.seen, (std::vector<std::string>{"text \xC3\xA9", "text \xF0\x9F\x82\xA1", "backspace", "backspace",
                                                    "enter", "detached"}));
}

// What the window's character callback hands an edit box that holds the
// keyboard: an accented letter and a CJK character (characters a keymap may
// lack, which no real key event can bring reliably), then Backspace takes
// the CJK character back whole.
TEST_F(WindowInput, AccentedAndCjkCharactersReachTheEditBoxThatHoldsTheKeyboard) {
    director(32, 32);
    auto* box = engine::ui::EditBox::create(engine::Size(120, 30), static_cast<engine::ui::Scale9Sprite*>(nullptr));
    box->retain();
    box->openKeyboard();
    std::vector<std::string> seen;
    for (unsigned int codePoint : {0xE9u, 0x4E2Du}) {
        view()->onCharacter(codePoint);
        seen.push_back(box->getText());
    }
    view()->onEditingKey(GLFW_KEY_BACKSPACE, GLFW_PRESS);
    seen.push_back(box->getText());
    view()->onCharacter('a');
    seen.push_back(box->getText());
    box->closeKeyboard();
    box->release();
    EXPECT_EQ(seen, (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9\xE4\xB8\xAD", "\xC3\xA9",
                                              "\xC3\xA9"
                                              "a"}));
}

} // namespace
