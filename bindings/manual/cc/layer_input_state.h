#pragma once
// Script-side input state of layers (touch, keypad, accelerometer), kept in
// a side table keyed by the layer rather than in the layer's user object,
// which scroll and table views and scripts use for their own data.

#include "engine/2d/Layer.h"
#include "engine/events/EventListener.h"

// Holds one reference to a listener.
class HeldListener {
public:
    HeldListener() = default;
    ~HeldListener() { reset(nullptr); }
    HeldListener(const HeldListener&) = delete;
    HeldListener& operator=(const HeldListener&) = delete;
    HeldListener(HeldListener&& other) noexcept : _listener(other._listener) { other._listener = nullptr; }

    engine::EventListener* get() const { return _listener; }
    void reset(engine::EventListener* listener);

private:
    engine::EventListener* _listener = nullptr;
};

struct LayerInputState {
    bool touchEnabled = false;
    int touchMode = 0; // 0: all touches at once; otherwise one by one
    int swallowTouches = 0;
    int priority = 0; // 0: the layer's scene-graph priority
    HeldListener touchListenerAllAtOnce;
    HeldListener touchListenerOneByOne;
    bool keyboardEnabled = false;
    HeldListener keyboardListener;
    bool accelerometerEnabled = false;
    HeldListener accListener;
};

// The layer's state, or null when no writing function has run on it yet.
LayerInputState* findLayerInputState(engine::Layer* layer);
LayerInputState& layerInputState(engine::Layer* layer);
// Whether the layer is still the one the state was made for (callables
// capture the layer's id so that a layer created at a dead one's address
// is not mistaken for it).
bool isCurrentLayer(engine::Layer* layer, unsigned int layerId);
