#pragma once
// Screen capture and child search for scripts and tools.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

namespace utils {

// After the next frame is drawn, reads it back and writes it as PNG, or as
// JPEG for names ending in ".jpg" or ".jpeg". A relative name goes under the
// writable path. The callback gets whether the file was written and the path
// it was written to (the name as given when there was no path to write to).
// Without a director frame the callback is dropped uncalled.
void captureScreen(const std::function<void(bool succeed, const std::string& outputFile)>& afterCaptured,
                   const std::string& filename);

// The node's descendants matching the name, in enumerateChildren's order.
std::vector<Node*> findChildren(const Node& node, const std::string& name);

} // namespace utils
} // namespace engine
