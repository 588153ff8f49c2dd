/*
 * Serves the game's requests for alerts, a device identifier and typed text by passing each to a
 * helper and keeping only strings itself. createAlert fills the title and message that a later
 * showAlert reads, so it has to run first for each new alert. Text requests go to the game
 * window's handler before a dialog is tried.
 */
#include "extras/native/NativeDevice.h"

#include "extras/native/AlertDialog.h"
#include "extras/native/AlertWindow.h"
#include "extras/native/NetworkAdapters.h"
#include "extras/native/WindowMessages.h"

namespace engine {
namespace extra {

NativeDevice* NativeDevice::getInstance() {
    static NativeDevice* instance = new NativeDevice();
    return instance;
}

void NativeDevice::createAlert(const char* title, const char* message) {
    _alertTitle = title ? title : "";
    _alertMessage = message ? message : "";
}

int NativeDevice::showAlert() { return showAlertDialog(_alertTitle, _alertMessage); }

void NativeDevice::showAlert(AlertObserver* observer) {
    int answer = showAlert();
    if (observer)
        observer->alertViewClickedButtonAtIndex(answer == kAlertAnswerOK ? 0 : 1);
}

// An empty _deviceId means not computed yet; deviceIdFromAdapters returns non-empty text even on
// failure, so the adapters are listed once.
const std::string& NativeDevice::getOpenUDID() {
    if (_deviceId.empty())
        _deviceId = deviceIdFromAdapters(listNetworkAdapters());
    return _deviceId;
}

std::string NativeDevice::getInputText(const char* title, const char* message, const char* defaultValue) {
    TextInputRequest request;
    request.title = title ? title : "INPUT TEXT";
    request.message = message ? message : "INPUT TEXT, PRESS ENTER";
    request.value = defaultValue ? defaultValue : "";
    // A window that handles the request answers it; else the dialog asks the player.
    if (!sendGameWindowMessage(kTextInputMessage, kTextInputParam, &request) && hasDialogDisplay()) {
        // The dialog edits a copy, so Cancel leaves the default in request.value.
        std::string typed = request.value;
        if (runDialogWindow(request.title, request.message, &typed) == 1)
            request.value = typed;
    }
    return request.value;
}

} // namespace extra
} // namespace engine
