#pragma once

#include <functional>
#include <string>

namespace engine {
namespace extra {

// Answers of a two-button alert: OK or Cancel (closing the box counts as Cancel).
enum AlertAnswer { kAlertAnswerOK = 1, kAlertAnswerCancel = 2 };

// Shows a modal OK/Cancel alert and returns the answer. Without a dialog
// (no hook installed: no one to ask) the alert is never accepted on the
// player's behalf: one log line names it and the answer is Cancel.
AlertAnswer showAlertDialog(const std::string& title, const std::string& message);

using AlertDialogHook = std::function<AlertAnswer(const std::string& title, const std::string& message)>;
// Puts a dialog in place of the headless answer (tests, a windowed shell); nullptr restores it.
void setAlertDialogHook(AlertDialogHook hook);

} // namespace extra
} // namespace engine
