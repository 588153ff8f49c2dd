#pragma once

// The classes a builder file may name, each with the function that makes a
// node of it from the entry's class properties.

#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class Node;

namespace builder {

class NodeLoaderLibrary : public Ref {
public:
    // Makes an autoreleased node from the class properties; null when it cannot.
    using NodeMaker = std::function<Node*(const ValueMap& props)>;

    // The shared library, with the built-in classes.
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    // An empty library; registerDefaultNodeLoaders adds the built-in classes.
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();

    void registerDefaultNodeLoaders();
    void registerNodeLoader(const std::string& className, NodeMaker maker);
    void unregisterNodeLoader(const std::string& className);
    // Null when the class is not registered.
    const NodeMaker* getNodeLoader(const std::string& className) const;

private:
    std::map<std::string, NodeMaker> _makers;
};

} // namespace builder
} // namespace engine
