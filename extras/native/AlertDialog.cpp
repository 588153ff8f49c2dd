/*
 * Keeps one process-wide hook that setAlertDialogHook replaces and showAlertDialog consults at
 * each call, so a change takes effect with the next alert. A dialog window that could not be
 * created returns 2 and therefore also counts as Cancel.
 */
#include "extras/native/AlertDialog.h"

#include <utility>

#include "engine/base/Log.h"
#include "extras/native/AlertWindow.h"

namespace engine {
namespace extra {

namespace {

AlertDialogHook& dialogHook() {
    static AlertDialogHook hook;
    return hook;
}

} // namespace

AlertAnswer showAlertDialog(const std::string& title, const std::string& message) {
    if (dialogHook())
        return dialogHook()(title, message);
    if (hasDialogDisplay())
        return runDialogWindow(title, message, nullptr) == 1 ? kAlertAnswerOK : kAlertAnswerCancel;
    engine::log("[alert] \"%s\" has no one to answer it: Cancel", engine::logText(title).c_str());
    return kAlertAnswerCancel;
}

void setAlertDialogHook(AlertDialogHook hook) { dialogHook() = std::move(hook); }

} // namespace extra
} // namespace engine
