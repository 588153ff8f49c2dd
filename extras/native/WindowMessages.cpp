/*
 * Keeps one message handler for the whole process and calls it directly, so whatever it writes
 * through lParam is there when sendGameWindowMessage returns.
 */
#include "extras/native/WindowMessages.h"

#include <utility>

namespace engine {
namespace extra {

namespace {

WindowMessageHandler& messageHandler() {
    static WindowMessageHandler handler;
    return handler;
}

} // namespace

void setGameWindowMessageHandler(WindowMessageHandler handler) { messageHandler() = std::move(handler); }

bool sendGameWindowMessage(unsigned message, std::uintptr_t wParam, void* lParam) {
    return messageHandler() ? messageHandler()(message, wParam, lParam) : false;
}

} // namespace extra
} // namespace engine
