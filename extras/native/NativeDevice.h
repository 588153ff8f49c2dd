#pragma once

#include <string>

namespace engine {
namespace extra {

// Native receiver of an alert's answer: 0 for the first button (OK), 1 for the other.
class AlertObserver {
public:
    virtual ~AlertObserver() = default;
    virtual void alertViewClickedButtonAtIndex(int buttonIndex) = 0;
};

// The device services of this platform; one per process, never destroyed.
class NativeDevice {
public:
    static NativeDevice* getInstance();

    // Stores the next alert's title and message (null counts as empty).
    void createAlert(const char* title, const char* message);
    // Shows the stored alert (modal) and returns its answer: 1 OK, 2 Cancel.
    int showAlert();
    void showAlert(AlertObserver* observer);

    // Computed from the network adapters once per process.
    const std::string& getOpenUDID();
    // Asks the game window for a line of text; the default comes back when no window answers.
    std::string getInputText(const char* title, const char* message, const char* defaultValue);
    std::string getDeviceName() const { return "Win32"; }

    const std::string& getAlertTitle() const { return _alertTitle; }
    const std::string& getAlertMessage() const { return _alertMessage; }

private:
    NativeDevice() = default;

    std::string _alertTitle;
    std::string _alertMessage;
    std::string _deviceId;
};

} // namespace extra
} // namespace engine
