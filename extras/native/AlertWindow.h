#pragma once

#include <string>

namespace engine {
namespace extra {

// True when the game has a window on a display, so a dialog can be shown.
bool hasDialogDisplay();

// A modal dialog in a small window of its own: the title as its caption,
// the message, OK and Cancel (Enter and Escape; closing it is Cancel), and,
// when text is given, a one-line field starting with *text that the answer
// OK leaves the typed text in. The game's frame loop waits until it is
// answered. 1 for OK, 2 for Cancel.
int runDialogWindow(const std::string& title, const std::string& message, std::string* text);

} // namespace extra
} // namespace engine
