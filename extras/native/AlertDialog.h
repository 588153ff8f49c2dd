#pragma once

#include <functional>
#include <string>

namespace engine {
namespace extra {

// Answers of a two-button alert: OK or Cancel (closing the box counts as Cancel).
enum AlertAnswer { kAlertAnswerOK = 1, kAlertAnswerCancel = 2 };

// Shows a modal OK/Cancel alert and returns the answer: through the hook
// when one is installed, else in a dialog window when the game has a
// window. Without a display there is no one to ask and the alert is never
// accepted on the player's behalf: one log line names it, the answer is Cancel.
AlertAnswer showAlertDialog(const std::string& title, const std::string& message);

using AlertDialogHook = std::function<AlertAnswer(const std::string& title, const std::string& message)>;
// Puts a dialog in place of the headless answer (tests, a windowed shell); nullptr restores it.
void setAlertDialogHook(AlertDialogHook hook);

} // namespace extra
} // namespace engine
