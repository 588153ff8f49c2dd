// Finding children by name patterns.

#include <vector>

// GCC 12 with the sanitizers reports a false maybe-uninitialized inside
// libstdc++'s regex compiler; the warning is not about our code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "engine/2d/Node.h"

namespace engine {

namespace {

bool nameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == name)
        return true;
    try {
        return std::regex_match(name, std::regex(pattern));
    } catch (const std::regex_error&) {
        return false;
    }
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

// Walks the path from the node; true once the callback asked to stop.
bool walkPath(const Node* node, const std::vector<std::string>& segments, std::size_t index,
              const std::function<bool(Node*)>& callback) {
    const std::string& segment = segments[index];
    bool last = index + 1 == segments.size();
    if (segment == "..") {
        Node* parent = const_cast<Node*>(node->getParent());
        if (!parent)
            return false;
        return last ? callback(parent) : walkPath(parent, segments, index + 1, callback);
    }
    // Retained copy: the callback may change the tree.
    Vector<Node*> children(node->getChildren());
    for (Node* child : children) {
        if (!nameMatches(segment, child->getName()))
            continue;
        if (last ? callback(child) : walkPath(child, segments, index + 1, callback))
            return true;
    }
    return false;
}

// The path tried from the node and from each of its descendants.
bool searchDescendants(const Node* node, const std::vector<std::string>& segments,
                       const std::function<bool(Node*)>& callback) {
    if (walkPath(node, segments, 0, callback))
        return true;
    Vector<Node*> children(node->getChildren());
    for (Node* child : children)
        if (searchDescendants(child, segments, callback))
            return true;
    return false;
}

} // namespace

void Node::enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const {
    if (name.empty() || !callback)
        return;
    bool recursive = name.size() > 2 && name[0] == '/' && name[1] == '/';
    std::string path = recursive ? name.substr(2) : name;
    if (path.empty())
        return;
    std::vector<std::string> segments = splitPath(path);
    if (recursive)
        searchDescendants(this, segments, callback);
    else
        walkPath(this, segments, 0, callback);
}

} // namespace engine

#pragma GCC diagnostic pop
