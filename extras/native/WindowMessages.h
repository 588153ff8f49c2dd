#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace extra {

// The game window's text-input request: message 0x0300 with wParam 998 and
// lParam pointing at a TextInputRequest, answered synchronously.
constexpr unsigned kTextInputMessage = 0x0300;
constexpr std::uintptr_t kTextInputParam = 998;

struct TextInputRequest {
    std::string title;
    std::string message;
    std::string value; // the default on the way in, the user's text on the way out
};

// Handles a message sent to the game window; true when it was handled.
using WindowMessageHandler = std::function<bool(unsigned message, std::uintptr_t wParam, void* lParam)>;

// Installed by the window that wants the messages (or a test); nullptr removes it.
void setGameWindowMessageHandler(WindowMessageHandler handler);
// Returns after the handler ran; false when no window handles messages.
bool sendGameWindowMessage(unsigned message, std::uintptr_t wParam, void* lParam);

} // namespace extra
} // namespace engine
