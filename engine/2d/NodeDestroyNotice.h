#pragma once

namespace engine {

class Node;

// Lets code outside the node family hear that a node is being destroyed, so
// that side tables keyed by the node (the script touch state) never keep a
// dead pointer. Observers run from the node's destructor, in the order they
// were added; each observer is added at most once.
using NodeDestroyObserver = void (*)(Node* node);

void addNodeDestroyObserver(NodeDestroyObserver observer);
void removeNodeDestroyObserver(NodeDestroyObserver observer);
void notifyNodeDestroyed(Node* node);

} // namespace engine
