/*
 * Passes load progress from C++ to the script function filed under the wrapper, and removes that
 * function when the wrapper is destroyed, so the wrapper must live until the last progress call.
 */
#include "bindings/manual/studio/armature_wrapper.h"

#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

LuaArmatureWrapper::~LuaArmatureWrapper() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaArmatureWrapper::addArmatureFileInfoAsyncCallBack(float percent) {
    if (!ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerMgr::HandlerType::ARMATURE_EVENT))
        return;
    // The event points at the local parameter, so the percentage must be read before handleEvent
    // returns.
    ArmatureEventData event{ARMATURE_EVENT_LOAD_PROGRESS, &percent};
    HandlerEventData record(this, &event);
    LuaEngine::getInstance()->handleEvent(ScriptHandlerMgr::HandlerType::ARMATURE_EVENT, &record);
}
