// Every key of the window arrives with the engine's key code. The expected
// codes are the engine's published numbering, written out as numbers; every
// GLFW key without a counterpart in it arrives as 0.
#include <GLFW/glfw3.h>

#include <map>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "support/gl_frame.h"

namespace {

// Builds the expected table from GLFW key to engine code, against which the test checks every key
// number. Each number is pressed and released through the view, a keyboard listener on the
// director's dispatcher records the codes that arrive, and both records are compared with the
// table. A number that is not in the table is expected to arrive as 0, so adding a mapping to the
// engine means adding it here too.
std::map<int, int> expectedKeyCodes() {
    // Several keys may share a code: both Super keys give 19, and the period and the keypad
    // decimal give 74. The table therefore cannot be read backwards.
    std::map<int, int> codes = {
        {GLFW_KEY_PAUSE, 1},
        {GLFW_KEY_SCROLL_LOCK, 2},
        {GLFW_KEY_PRINT_SCREEN, 3},
        {GLFW_KEY_ESCAPE, 6},
        {GLFW_KEY_BACKSPACE, 7},
        {GLFW_KEY_TAB, 8},
        {GLFW_KEY_CAPS_LOCK, 11},
        {GLFW_KEY_LEFT_SHIFT, 12},
        {GLFW_KEY_RIGHT_SHIFT, 13},
        {GLFW_KEY_LEFT_CONTROL, 14},
        {GLFW_KEY_RIGHT_CONTROL, 15},
        {GLFW_KEY_LEFT_ALT, 16},
        {GLFW_KEY_RIGHT_ALT, 17},
        {GLFW_KEY_MENU, 18},
        {GLFW_KEY_LEFT_SUPER, 19},
        {GLFW_KEY_RIGHT_SUPER, 19},
        {GLFW_KEY_INSERT, 20},
        {GLFW_KEY_HOME, 21},
        {GLFW_KEY_PAGE_UP, 22},
        {GLFW_KEY_DELETE, 23},
        {GLFW_KEY_END, 24},
        {GLFW_KEY_PAGE_DOWN, 25},
        {GLFW_KEY_LEFT, 26},
        {GLFW_KEY_RIGHT, 27},
        {GLFW_KEY_UP, 28},
        {GLFW_KEY_DOWN, 29},
        {GLFW_KEY_NUM_LOCK, 30},
        {GLFW_KEY_KP_ADD, 31},
        {GLFW_KEY_KP_SUBTRACT, 32},
        {GLFW_KEY_KP_MULTIPLY, 33},
        {GLFW_KEY_KP_DIVIDE, 34},
        {GLFW_KEY_KP_ENTER, 35},
        {GLFW_KEY_SPACE, 59},
        {GLFW_KEY_APOSTROPHE, 67},
        {GLFW_KEY_COMMA, 72},
        {GLFW_KEY_MINUS, 73},
        {GLFW_KEY_PERIOD, 74},
        {GLFW_KEY_KP_DECIMAL, 74},
        {GLFW_KEY_SLASH, 75},
        {GLFW_KEY_SEMICOLON, 87},
        {GLFW_KEY_EQUAL, 89},
        {GLFW_KEY_KP_EQUAL, 89},
        {GLFW_KEY_LEFT_BRACKET, 119},
        {GLFW_KEY_BACKSLASH, 120},
        {GLFW_KEY_RIGHT_BRACKET, 121},
        {GLFW_KEY_GRAVE_ACCENT, 123},
        {GLFW_KEY_ENTER, 164},
    };
    // F1 to F12 become 47 to 58; the higher function keys GLFW defines are left out and so expect
    // 0.
    for (int i = 0; i < 12; ++i)
        codes[GLFW_KEY_F1 + i] = 47 + i;
    for (int i = 0; i < 10; ++i) {
        codes[GLFW_KEY_0 + i] = 76 + i;
        codes[GLFW_KEY_KP_0 + i] = 76 + i; // the digits they type
    }
    // GLFW numbers its letters without gaps, so A is 124 and Z is 149.
    for (int i = 0; i < 26; ++i)
        codes[GLFW_KEY_A + i] = 124 + i;
    return codes;
}

using WindowKeys = gltest::GLFrame;

TEST_F(WindowKeys, EveryGlfwKeyArrivesWithTheEngineKeyCode) {
    engine::Director* d = director(32, 32);
    std::vector<int> pressed, released;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::EventKeyboard::KeyCode k, engine::Event*) {
        pressed.push_back(static_cast<int>(k));
    };
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode k, engine::Event*) {
        released.push_back(static_cast<int>(k));
    };
    engine::EventDispatcher::forDirector(d)->addEventListenerWithFixedPriority(keys, 1);
    const std::map<int, int> expected = expectedKeyCodes();
    // The range starts at GLFW_KEY_UNKNOWN, which is -1, and also crosses numbers GLFW gives to no
    // key.
    for (int key = GLFW_KEY_UNKNOWN; key <= GLFW_KEY_LAST; ++key) {
        // Emptied for each key, so the comparisons below demand exactly one press and one release,
        // not just the right code.
        pressed.clear();
        released.clear();
        view()->onKey(key, true);
        view()->onKey(key, false);
        const auto found = expected.find(key);
        // An unmapped key must still raise both events, with code 0; dropping it would leave the
        // vectors empty and fail.
        const int code = found == expected.end() ? 0 : found->second;
        EXPECT_EQ(pressed, std::vector<int>{code}) << "GLFW key " << key;
        EXPECT_EQ(released, std::vector<int>{code}) << "GLFW key " << key;
    }
    // The callbacks refer to this test's local vectors, so the listener must be gone before they
    // are.
    engine::EventDispatcher::forDirector(d)->removeAllEventListeners();
}

} // namespace
