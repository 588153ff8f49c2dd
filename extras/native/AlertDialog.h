#pragma once

#include <functional>
#include <string>

namespace engine {
namespace extra {

// Answers of a two-button alert: OK or Cancel (closing the box counts as Cancel).
enum AlertAnswer { kAlertAnswerOK = 1, kAlertAnswerCancel = 2 };

// Shows a modal OK/Cancel alert and returns the answer. This desktop host has
// no dialog toolkit of its own: without a hook the alert is written to the log
// and answered OK, so a headless run never blocks.
AlertAnswer showAlertDialog(const std::string& title, const std::string& message);

using AlertDialogHook = std::function<AlertAnswer(const std::string& title, const std::string& message)>;
// Puts a dialog in place of the headless answer (tests, a windowed shell); nullptr restores it.
void setAlertDialogHook(AlertDialogHook hook);

} // namespace extra
} // namespace engine
