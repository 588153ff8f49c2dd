/*
 * Packs a listener and its event value into one record for the script engine, and screens the kind
 * numbers and handler ids that scripts supply.
 */
#include "bindings/manual/cc/listener_script_handlers.h"

namespace listener_script {

int deliver(engine::EventListener* listener, HandlerType kind, HandlerEventValue value) {
    HandlerEventData data(static_cast<engine::Ref*>(listener), value);
    return LuaEngine::getInstance()->handleEvent(kind, &data);
}

int kindFromNumber(lua_Number number) {
    // Written as a negated range test so that NaN also gives -1.
    if (!(number > -2147483648.0 && number < 2147483648.0))
        return -1;
    return static_cast<int>(number);
}

void releaseHandler(int handler) {
    if (handler != 0)
        LuaEngine::getInstance()->removeScriptHandler(handler);
}

} // namespace listener_script
