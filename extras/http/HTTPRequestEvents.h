#pragma once

#include <functional>
#include <string>

namespace engine {
namespace extra {

class HTTPRequest;

// What a request reports to its script listener: progress while the transfer
// runs, then exactly one final event.
struct HTTPRequestEvent {
    std::string name;   // "progress", "completed", "cancelled", "failed" or "unknown"
    int total = 0;      // progress: the expected download size
    int downloaded = 0; // progress: bytes so far (scripts read it under "dltotal")
    bool isProgress() const { return name == "progress"; }
};

// The one road from a request to its script listener. Without a hook the
// event goes to the script engine; tests put a hook in its place.
void deliverHTTPRequestEvent(HTTPRequest* request, int listener, const HTTPRequestEvent& event);
// Frees the listener's script function when its request dies.
void releaseHTTPRequestListener(int listener);

using HTTPRequestEventHook = std::function<void(HTTPRequest* request, int listener, const HTTPRequestEvent& event)>;
// Replaces the script road (pass nullptr to restore it). Main thread only.
void setHTTPRequestEventHook(HTTPRequestEventHook hook);

} // namespace extra
} // namespace engine
