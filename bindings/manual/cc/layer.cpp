// Touch, keypad and accelerometer input of layers for scripts: handlers
// filed under the layer, switches kept in the layer's input state, and
// engine listeners rebuilt from that state whose callbacks become the
// layer script events.

#include <vector>

#include "bindings/manual/cc/layer_input_state.h"
#include "bindings/manual/manual_support.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Device.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/ScriptHandlerMgr.h"

using engine::Layer;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// ---- sending the layer script events ---------------------------------------------------

int sendLayerTouchEvent(Layer* layer, int phase, engine::Touch* touch, engine::Event* event) {
    // The four senders wrap their input in event data that lives on the stack, so the data is
    // valid only until sendEventToScript returns. This one passes the script's answer back,
    // because the began callback of the one-by-one listener needs it.
    engine::TouchEventData data(phase, layer, touch, event);
    engine::ScriptEvent scriptEvent(engine::SCRIPT_EVENT_TOUCH, &data);
    return engine::ScriptEngineManager::sendEventToScript(scriptEvent);
}

// The data holds the address of the caller's vector, not a copy. The all-at-once callbacks drop
// the returned answer.
int sendLayerTouchesEvent(Layer* layer, int phase, const std::vector<engine::Touch*>& touches, engine::Event* event) {
    engine::TouchesEventData data(phase, layer, &touches, event);
    engine::ScriptEvent scriptEvent(engine::SCRIPT_EVENT_TOUCHES, &data);
    return engine::ScriptEngineManager::sendEventToScript(scriptEvent);
}

// Only the key code travels with the event; whether the key went down or up is not part of it.
void sendLayerKeypadEvent(Layer* layer, int keyCode) {
    engine::KeypadEventData data(keyCode, layer);
    engine::ScriptEvent scriptEvent(engine::SCRIPT_EVENT_KEYPAD, &data);
    engine::ScriptEngineManager::sendEventToScript(scriptEvent);
}

void sendLayerAccelerometerEvent(Layer* layer, engine::Acceleration* sample) {
    engine::ObjectEventData data(layer, sample);
    engine::ScriptEvent scriptEvent(engine::SCRIPT_EVENT_ACCELEROMETER, &data);
    engine::ScriptEngineManager::sendEventToScript(scriptEvent);
}

// ---- building the listeners ----------------------------------------------------------------

engine::EventListener* createOneByOneListener(Layer* layer, bool swallow) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener)
        return nullptr;
    listener->setSwallowTouches(swallow);
    // The id is saved beside the bare layer pointer because the callbacks may run later, and the
    // pointer alone does not show whether it still means the same layer. Each callback asks
    // isCurrentLayer before it touches the layer; if that fails, nothing is sent and the answer is
    // 0.
    const unsigned int layerId = layer->_ID;
    auto send = [layer, layerId](int phase, engine::Touch* touch, engine::Event* event) {
        return isCurrentLayer(layer, layerId) ? sendLayerTouchEvent(layer, phase, touch, event) : 0;
    };
    using engine::Touch;
    // Began is the only phase whose answer counts: a non-zero script result becomes true. Zero
    // becomes false, and so does a layer that is no longer current.
    listener->onTouchBegan = [send](Touch* t, engine::Event* e) { return send(engine::TOUCH_PHASE_BEGAN, t, e) != 0; };
    listener->onTouchMoved = [send](Touch* t, engine::Event* e) { send(engine::TOUCH_PHASE_MOVED, t, e); };
    listener->onTouchEnded = [send](Touch* t, engine::Event* e) { send(engine::TOUCH_PHASE_ENDED, t, e); };
    listener->onTouchCancelled = [send](Touch* t, engine::Event* e) { send(engine::TOUCH_PHASE_CANCELLED, t, e); };
    return listener;
}

engine::EventListener* createAllAtOnceListener(Layer* layer) {
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if (!listener)
        return nullptr;
    const unsigned int layerId = layer->_ID;
    using Touches = std::vector<engine::Touch*>;
    // The same check as in the one-by-one listener, but with nothing to return, since these
    // callbacks give the engine no answer.
    auto send = [layer, layerId](int phase, const Touches& touches, engine::Event* event) {
        if (isCurrentLayer(layer, layerId))
            sendLayerTouchesEvent(layer, phase, touches, event);
    };
    listener->onTouchesBegan = [send](const Touches& t, engine::Event* e) { send(engine::TOUCH_PHASE_BEGAN, t, e); };
    listener->onTouchesMoved = [send](const Touches& t, engine::Event* e) { send(engine::TOUCH_PHASE_MOVED, t, e); };
    listener->onTouchesEnded = [send](const Touches& t, engine::Event* e) { send(engine::TOUCH_PHASE_ENDED, t, e); };
    listener->onTouchesCancelled = [send](const Touches& t, engine::Event* e) {
        send(engine::TOUCH_PHASE_CANCELLED, t, e);
    };
    return listener;
}

// Priority 0 is not a fixed priority here: it ties the listener to the layer's place in the scene
// graph. A priority of -5 or 5 registers it by number, without reference to the layer. A null
// listener is ignored, so callers may pass on the result of a failed create.
void addToDispatcher(Layer* layer, engine::EventListener* listener, int fixedPriority) {
    engine::EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!dispatcher || !listener)
        return;
    if (fixedPriority != 0)
        dispatcher->addEventListenerWithFixedPriority(listener, fixedPriority);
    else
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
}

// Unregisters the listener but leaves held as it is; a caller that wants the slot empty must reset
// it afterwards.
void removeFromDispatcher(Layer* layer, const HeldListener& held) {
    if (engine::EventDispatcher* dispatcher = layer->getEventDispatcher())
        dispatcher->removeEventListener(held.get());
}

// Drops the layer's touch listener and, when enabled, makes a fresh one from the state.
void setLayerTouchEnabled(Layer* layer, bool enabled) {
    if (!layer)
        return;
    LayerInputState& state = layerInputState(layer);
    state.touchEnabled = enabled;
    // Both slots are cleared, whatever touchMode says. updateTouchSetting stores a new mode before
    // it rebuilds, so the mode may no longer match the listener still registered. Removal comes
    // before reset because it needs the pointer in the slot.
    if (layer->getEventDispatcher() && (state.touchListenerAllAtOnce.get() || state.touchListenerOneByOne.get())) {
        removeFromDispatcher(layer, state.touchListenerAllAtOnce);
        removeFromDispatcher(layer, state.touchListenerOneByOne);
        state.touchListenerAllAtOnce.reset(nullptr);
        state.touchListenerOneByOne.reset(nullptr);
    }
    if (!enabled)
        return;
    engine::EventListener* listener = nullptr;
    // Mode 0 means all touches at once; any other number means one by one. Swallowing is used only
    // in the one-by-one case.
    if (state.touchMode != 0) {
        listener = createOneByOneListener(layer, state.swallowTouches != 0);
        state.touchListenerOneByOne.reset(listener);
    } else {
        listener = createAllAtOnceListener(layer);
        state.touchListenerAllAtOnce.reset(listener);
    }
    // If create failed, listener is null: the slot stays empty and nothing is registered, yet
    // touchEnabled remains true.
    addToDispatcher(layer, listener, state.priority);
}

void rebuildTouchListenerIfEnabled(Layer* layer) {
    // The settings are read only while a listener is being built, so a live one has to be replaced
    // to pick up a change. The first call clears touchEnabled and the second sets it again, which
    // is why the flag is tested before both.
    if (layerInputState(layer).touchEnabled) {
        setLayerTouchEnabled(layer, false);
        setLayerTouchEnabled(layer, true);
    }
}

// Stores value into field; a change rebuilds the touch listener when touch is on.
void updateTouchSetting(Layer* layer, int LayerInputState::*field, int value) {
    LayerInputState& state = layerInputState(layer);
    // An equal value leaves the current listener registered, without the cost of a rebuild.
    if (state.*field == value)
        return;
    // Stored before the rebuild, because the new listener is made from the state.
    state.*field = value;
    rebuildTouchListenerIfEnabled(layer);
}

// Script numbers truncated toward zero; out of the int range counts as 0.
int truncatedInt(lua_Number number) {
    // Negating the test sends NaN to 0 as well. The lower bound is exclusive, so -2147483648
    // itself gives 0, while -3.7 gives -3.
    if (!(number > -2147483648.0 && number < 2147483648.0))
        return 0;
    return static_cast<int>(number);
}

Layer* checkLayer(lua_State* L, const char* label) { return checkSelf<Layer>(L, 1, label); }

// The expected number leaves out the layer in slot 1: with 1 expected, the value is in slot 2.
void requireCount(lua_State* L, const char* label, int expected) {
    const int argc = manual_argc(L);
    if (argc != expected)
        manual_wrong_count(L, label, argc, expected);
}

} // namespace

// ---- handlers -----------------------------------------------------------------------------

int lua_manual_Layer_registerScriptTouchHandler(lua_State* L) {
    constexpr const char* label = "cc.Layer:registerScriptTouchHandler";
    Layer* layer = checkLayer(L, label);
    const int argc = manual_argc(L);
    // The arguments are handler, multi-touch, priority and swallow; all but the handler may be
    // left out. Their defaults are one-by-one mode, priority 0 and swallowing on.
    if (argc < 1 || argc > 4)
        return manual_wrong_count(L, label, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    const bool multiTouches = argc >= 2 && tolua_toboolean(L, 3, 0) != 0;
    const int priority = argc >= 3 ? truncatedInt(tolua_tonumber(L, 4, 0)) : 0;
    const bool swallow = argc >= 4 ? tolua_toboolean(L, 5, 1) != 0 : true;

    // The multi-touch flag is turned round here: true stores mode 0. A call with (f, true, -1)
    // stores mode 0, priority -1 and swallow 1. When touch is on, each value that changes rebuilds
    // the listener, and the last rebuild sees all three. Touch is not switched on here; that is
    // left to setTouchEnabled.
    updateTouchSetting(layer, &LayerInputState::touchMode, multiTouches ? 0 : 1);
    updateTouchSetting(layer, &LayerInputState::priority, priority);
    updateTouchSetting(layer, &LayerInputState::swallowTouches, swallow ? 1 : 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(layer, handler, HandlerType::LAYER_TOUCHES);
    return 0;
}

namespace {

// The function reference is taken after the checks of the layer and the count, as the last step
// before the handler is filed.
int registerLayerHandler(lua_State* L, const char* label, HandlerType kind) {
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 1);
    ScriptHandlerMgr::getInstance()->addObjectHandler(layer, toluafix_ref_function(L, 2, 0), kind);
    return 0;
}

} // namespace

// Filing the handler starts no input: key events reach it only through the listener that
// setKeyboardEnabled makes.
int lua_manual_Layer_registerScriptKeypadHandler(lua_State* L) {
    return registerLayerHandler(L, "cc.Layer:registerScriptKeypadHandler", HandlerType::LAYER_KEYPAD);
}

int lua_manual_Layer_registerScriptAccelerateHandler(lua_State* L) {
    return registerLayerHandler(L, "cc.Layer:registerScriptAccelerateHandler", HandlerType::LAYER_ACCELEROMETER);
}

namespace {

// Takes the input's listeners from the dispatcher (the state, flags included,
// stays as it is) and frees the layer's handler of kind.
int unregisterLayerHandler(lua_State* L, const char* label, HandlerType kind,
                           std::initializer_list<HeldListener LayerInputState::*> listeners) {
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 0);
    // The find variant is used so that a layer without input state simply has no listeners to
    // remove; its handler is still freed. Because touchEnabled survives, the getter still reports
    // true after unregistering, and a later change of mode, priority or swallowing registers a new
    // touch listener.
    if (LayerInputState* state = findLayerInputState(layer))
        for (HeldListener LayerInputState::*held : listeners)
            removeFromDispatcher(layer, state->*held);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(layer, kind);
    return 0;
}

} // namespace

// Both touch slots are named, since either may hold the listener, depending on the mode it was
// built in.
int lua_manual_Layer_unregisterScriptTouchHandler(lua_State* L) {
    return unregisterLayerHandler(L, "cc.Layer:unregisterScriptTouchHandler", HandlerType::LAYER_TOUCHES,
                                  {&LayerInputState::touchListenerAllAtOnce, &LayerInputState::touchListenerOneByOne});
}

int lua_manual_Layer_unregisterScriptKeypadHandler(lua_State* L) {
    return unregisterLayerHandler(L, "cc.Layer:unregisterScriptKeypadHandler", HandlerType::LAYER_KEYPAD,
                                  {&LayerInputState::keyboardListener});
}

int lua_manual_Layer_unregisterScriptAccelerateHandler(lua_State* L) {
    return unregisterLayerHandler(L, "cc.Layer:unregisterScriptAccelerateHandler", HandlerType::LAYER_ACCELEROMETER,
                                  {&LayerInputState::accListener});
}

// ---- switches -----------------------------------------------------------------------------

int lua_manual_Layer_setTouchEnabled(lua_State* L) {
    constexpr const char* label = "cc.Layer:setTouchEnabled";
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 1);
    // Passing true when touch is already on still drops the old listener and registers a new one.
    // This also brings touch back after the handler was unregistered.
    setLayerTouchEnabled(layer, tolua_toboolean(L, 2, 0) != 0);
    return 0;
}

int lua_manual_Layer_setTouchMode(lua_State* L) {
    constexpr const char* label = "cc.Layer:setTouchMode";
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 1);
    // The number is kept as given, not reduced to 0 or 1. Going from 1 to 2 therefore counts as a
    // change and rebuilds the listener, though both mean one by one, and getTouchMode then returns
    // 2.
    updateTouchSetting(layer, &LayerInputState::touchMode, truncatedInt(tolua_tonumber(L, 2, 0)));
    return 0;
}

int lua_manual_Layer_setSwallowsTouches(lua_State* L) {
    constexpr const char* label = "cc.Layer:setSwallowsTouches";
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 1);
    // Stored as 0 or 1 in an int field, so that updateTouchSetting can handle it like the mode and
    // the priority.
    updateTouchSetting(layer, &LayerInputState::swallowTouches, tolua_toboolean(L, 2, 0) != 0 ? 1 : 0);
    return 0;
}

namespace {

// (layer, on): records the switch of one input kind and drops its listener;
// the caller makes a new listener when the switch is on.
struct InputSwitch {
    Layer* layer;
    // A reference to the layer's own state, not a copy: the caller files its new listener through
    // it.
    LayerInputState& state;
    bool enabled;
};

// The flag and the listener slot come in as member pointers, so keyboard and accelerometer share
// the same steps.
InputSwitch switchLayerInput(lua_State* L, const char* label, bool LayerInputState::*flag,
                             HeldListener LayerInputState::*held) {
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 1);
    const bool enabled = tolua_toboolean(L, 2, 0) != 0;
    LayerInputState& state = layerInputState(layer);
    state.*flag = enabled;
    // Runs for on and off alike, so switching on twice does not leave two listeners registered.
    // The slot keeps the old listener until the caller resets it with a new one.
    removeFromDispatcher(layer, state.*held);
    return {layer, state, enabled};
}

} // namespace

int lua_manual_Layer_setKeyboardEnabled(lua_State* L) {
    auto [layer, state, enabled] = switchLayerInput(L, "cc.Layer:setKeyboardEnabled", &LayerInputState::keyboardEnabled,
                                                    &LayerInputState::keyboardListener);
    if (!enabled)
        return 0;
    auto* listener = engine::EventListenerKeyboard::create();
    if (!listener)
        return 0;
    const unsigned int layerId = layer->_ID;
    // A key press sends nothing; the script hears of a key once, when it is released.
    listener->onKeyPressed = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
    listener->onKeyReleased = [layer, layerId](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (isCurrentLayer(layer, layerId))
            sendLayerKeypadEvent(layer, static_cast<int>(code));
    };
    // Priority 0 registers the listener by the layer's place in the scene graph. The touch
    // priority setting has no effect on keys.
    addToDispatcher(layer, listener, 0);
    state.keyboardListener.reset(listener);
    return 0;
}

int lua_manual_Layer_setAccelerometerEnabled(lua_State* L) {
    auto [layer, state, enabled] = switchLayerInput(
        L, "cc.Layer:setAccelerometerEnabled", &LayerInputState::accelerometerEnabled, &LayerInputState::accListener);
    // This switch belongs to the device, not to the layer, so turning it off here affects other
    // layers too. It comes before the early return so that off reaches the device as well.
    engine::Device::setAccelerometerEnabled(enabled);
    if (!enabled)
        return 0;
    const unsigned int layerId = layer->_ID;
    auto* listener =
        engine::EventListenerAcceleration::create([layer, layerId](engine::Acceleration* sample, engine::Event*) {
            // The sample is passed straight on to the script event and not kept.
            if (isCurrentLayer(layer, layerId))
                sendLayerAccelerometerEvent(layer, sample);
        });
    if (!listener)
        return 0;
    addToDispatcher(layer, listener, 0);
    state.accListener.reset(listener);
    return 0;
}

int lua_manual_Layer_setAccelerometerInterval(lua_State* L) {
    constexpr const char* label = "cc.Layer:setAccelerometerInterval";
    // The layer is only checked, not used: the interval is set for the whole device and no layer
    // state records it, so there is nothing to read back per layer.
    checkLayer(L, label);
    requireCount(L, label, 1);
    engine::Device::setAccelerometerInterval(static_cast<float>(tolua_tonumber(L, 2, 0)));
    return 0;
}

// ---- getters: nothing until a writing function has run on the layer ------------------------

namespace {

// push must put exactly one value on the Lua stack, because the count returned to Lua is fixed at
// 1.
template <class Push>
int getLayerSetting(lua_State* L, const char* label, Push push) {
    Layer* layer = checkLayer(L, label);
    requireCount(L, label, 0);
    const LayerInputState* state = findLayerInputState(layer);
    // No result rather than false: in an assignment the script sees nil, which still tests as
    // false but differs from an explicit off.
    if (!state)
        return 0;
    push(*state);
    return 1;
}

} // namespace

int lua_manual_Layer_isTouchEnabled(lua_State* L) {
    return getLayerSetting(L, "cc.Layer:isTouchEnabled",
                           [L](const LayerInputState& s) { lua_pushboolean(L, s.touchEnabled); });
}

int lua_manual_Layer_getTouchMode(lua_State* L) {
    return getLayerSetting(L, "cc.Layer:getTouchMode",
                           [L](const LayerInputState& s) { lua_pushnumber(L, s.touchMode); });
}

int lua_manual_Layer_isSwallowsTouches(lua_State* L) {
    return getLayerSetting(L, "cc.Layer:isSwallowsTouches",
                           [L](const LayerInputState& s) { lua_pushboolean(L, s.swallowTouches != 0); });
}

// Reports the stored switch, not whether a listener is registered; it stays true after the keypad
// handler is unregistered or when making the listener failed.
int lua_manual_Layer_isKeyboardEnabled(lua_State* L) {
    return getLayerSetting(L, "cc.Layer:isKeyboardEnabled",
                           [L](const LayerInputState& s) { lua_pushboolean(L, s.keyboardEnabled); });
}

int lua_manual_Layer_isAccelerometerEnabled(lua_State* L) {
    return getLayerSetting(L, "cc.Layer:isAccelerometerEnabled",
                           [L](const LayerInputState& s) { lua_pushboolean(L, s.accelerometerEnabled); });
}
