#include "bindings/manual/layer_input_state.h"

#include <unordered_map>

#include "engine/events/EventDispatcher.h"

namespace {

struct Entry {
    unsigned int layerId;
    LayerInputState state;
};

std::unordered_map<engine::Layer*, Entry>& table() {
    static auto* entries = new std::unordered_map<engine::Layer*, Entry>();
    return *entries;
}

// An entry left by a destroyed layer whose address was reused: its
// listeners go from the dispatcher and the entry is forgotten.
void dropStaleEntry(engine::Layer* layer) {
    auto found = table().find(layer);
    if (found == table().end() || found->second.layerId == layer->_ID)
        return;
    if (engine::EventDispatcher* dispatcher = layer->getEventDispatcher()) {
        LayerInputState& stale = found->second.state;
        for (HeldListener* held : {&stale.touchListenerAllAtOnce, &stale.touchListenerOneByOne,
                                   &stale.keyboardListener, &stale.accListener})
            dispatcher->removeEventListener(held->get());
    }
    table().erase(found);
}

} // namespace

void HeldListener::reset(engine::EventListener* listener) {
    if (listener)
        listener->retain();
    if (_listener)
        _listener->release();
    _listener = listener;
}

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
    return table().emplace(layer, Entry{layer->_ID, LayerInputState()}).first->second.state;
}

bool isCurrentLayer(engine::Layer* layer, unsigned int layerId) {
    auto found = table().find(layer);
    return found != table().end() && found->second.layerId == layerId;
}
