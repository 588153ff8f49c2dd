#include "bindings/manual/cc/layer_input_state.h"

#include <unordered_map>

#include "engine/2d/NodeDestroyNotice.h"
#include "engine/base/RefOwnership.h"
#include "engine/events/EventDispatcher.h"

namespace {

struct Entry {
    unsigned int layerId;
    engine::Node* node; // the layer as a node, for the destroy notice
    engine::EventDispatcher* dispatcher;
    LayerInputState state;
};

void removeListeners(engine::EventDispatcher* dispatcher, LayerInputState& state) {
    if (!dispatcher)
        return;
    for (HeldListener* held :
         {&state.touchListenerAllAtOnce, &state.touchListenerOneByOne, &state.keyboardListener, &state.accListener})
        dispatcher->removeEventListener(held->get());
}

void forgetDestroyedLayer(engine::Node* node);

std::unordered_map<engine::Layer*, Entry>& table() {
    static auto* entries = [] {
        engine::addNodeDestroyObserver(forgetDestroyedLayer);
        return new std::unordered_map<engine::Layer*, Entry>();
    }();
    return *entries;
}

// A layer going away takes its listeners (fixed-priority ones are not tied
// to the node) and its entry with it.
void forgetDestroyedLayer(engine::Node* node) {
    for (auto it = table().begin(); it != table().end(); ++it) {
        if (it->second.node == node) {
            removeListeners(it->second.dispatcher, it->second.state);
            table().erase(it);
            return;
        }
    }
}

// An entry left by a destroyed layer whose address was reused: its
// listeners go from the dispatcher and the entry is forgotten.
void dropStaleEntry(engine::Layer* layer) {
    auto found = table().find(layer);
    if (found == table().end() || found->second.layerId == layer->_ID)
        return;
    removeListeners(layer->getEventDispatcher(), found->second.state);
    table().erase(found);
}

} // namespace

void HeldListener::reset(engine::EventListener* listener) { engine::assignRetained(_listener, listener); }

LayerInputState* findLayerInputState(engine::Layer* layer) {
    if (!layer)
        return nullptr;
    dropStaleEntry(layer);
    auto found = table().find(layer);
    return found == table().end() ? nullptr : &found->second.state;
}

LayerInputState& layerInputState(engine::Layer* layer) {
    if (LayerInputState* state = findLayerInputState(layer))
        return *state;
    Entry entry{layer->_ID, layer, layer->getEventDispatcher(), LayerInputState()};
    return table().emplace(layer, std::move(entry)).first->second.state;
}

bool isCurrentLayer(engine::Layer* layer, unsigned int layerId) {
    auto found = table().find(layer);
    return found != table().end() && found->second.layerId == layerId;
}
