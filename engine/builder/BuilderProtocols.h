#pragma once

// What a builder reader's caller may plug in: who receives outlets, who
// turns callback names into functions, and who hears that a node was loaded.

#include <string>

#include "engine/extension/Control.h"
#include "engine/menus/MenuItem.h"

namespace engine {

class Node;
class Ref;

namespace builder {

class NodeLoaderLibrary;

class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
    // True when the target took the node under that name.
    virtual bool onAssignCCBMemberVariable(Ref* target, const std::string& name, Node* node) = 0;
};

class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
    // An empty function leaves the node without a native callback.
    virtual ccMenuCallback onResolveCCBCCMenuItemSelector(Ref* target, const std::string& name) = 0;
    virtual extension::Control::Handler onResolveCCBCCControlSelector(Ref* target, const std::string& name) = 0;
};

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    // Called with each file's root once the file is read.
    virtual void onNodeLoaded(Node* node, NodeLoaderLibrary* library) = 0;
};

} // namespace builder
} // namespace engine
