/*
 * Keeps a list of distinct callbacks and calls them in turn with the node given to
 * notifyNodeDestroyed.
 */
#include "engine/2d/NodeDestroyNotice.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// The list is built on first use, so static initialisers in other files can add to it in any
// order.
std::vector<NodeDestroyObserver>& observers() {
    static std::vector<NodeDestroyObserver> list;
    return list;
}
} // namespace

void addNodeDestroyObserver(NodeDestroyObserver observer) {
    auto& list = observers();
    if (observer && std::find(list.begin(), list.end(), observer) == list.end())
        list.push_back(observer);
}

void removeNodeDestroyObserver(NodeDestroyObserver observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void notifyNodeDestroyed(Node* node) {
    if (observers().empty())
        return;
    // Copy: an observer may remove itself while it runs.
    std::vector<NodeDestroyObserver> current = observers();
    // An observer removed by an earlier one during this pass is still called, since the copy keeps
    // it.
    for (NodeDestroyObserver observer : current)
        observer(node);
}

} // namespace engine
