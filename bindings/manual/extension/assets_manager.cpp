// cc.AssetsManager:setDelegate: the script delegate of an assets manager.

#include <cmath>

#include "bindings/manual/manual_support.h"
#include "engine/extension/AssetsAndParticles3D.h"
#include "lua_engine_extension_auto.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::extension::AssetsManager;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Scripts count the kinds from 0, with 0 meaning progress; adding this offset turns their number
// into a HandlerType.
constexpr int kAssetsScriptTypeOffset = static_cast<int>(HandlerType::ASSETSMANAGER_PROGRESS);

// Implements the manager's delegate by calling the handlers registered
// under this object; it is the manager's user object, which owns it.
class LuaAssetsManagerDelegateProtocol : public engine::Ref, public engine::extension::AssetsManagerDelegateProtocol {
public:
    void onError(int errorCode) override { notice(HandlerType::ASSETSMANAGER_ERROR, errorCode); }
    void onProgress(int percent) override { notice(HandlerType::ASSETSMANAGER_PROGRESS, percent); }
    void onSuccess() override { notice(HandlerType::ASSETSMANAGER_SUCCESS, 0); }

private:
    // Does nothing when no handler is registered for the kind, so a script may listen to just some
    // of the events.
    void notice(HandlerType kind, int value) {
        auto* self = static_cast<engine::Ref*>(this);
        if (!ScriptHandlerMgr::getInstance()->getObjectHandler(self, kind))
            return;
        // A handler may drop the manager and with it this delegate.
        retain();
        // The record holds the address of the local value, so it is valid only during the
        // handleEvent call below.
        HandlerEventData data(self, &value);
        LuaEngine::getInstance()->handleEvent(kind, &data);
        // This may destroy the object, so no member may be used after it.
        release();
    }
};

} // namespace

int lua_manual_extension_AssetsManager_setDelegate(lua_State* L) {
    auto* manager = tolua_checkself<AssetsManager>(L, "cc.AssetsManager", "cc.AssetsManager:setDelegate");
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.AssetsManager:setDelegate",
                          argc, 2);
    // Null when there is no delegate or one of another class. Otherwise the existing object is
    // reused, so calls for different kinds gather their handlers on one delegate.
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        manager->setUserObject(delegate); // the manager's reference keeps it
        manager->setDelegate(delegate);
        // Gives up the reference from new: the count goes 1, 2 with setUserObject, then back to 1.
        // Released any earlier, the object would be destroyed before the manager held it.
        delegate->release();
    }
    const int handler = toluafix_ref_function(L, 2, 0);
    const double type = tolua_tonumber(L, 3, 0);
    // Casting a double outside int's range is undefined, and the limit of 1e9 also leaves room to
    // add the offset. So 1e12 becomes 1e9, while NaN and infinities become 0, the progress kind.
    const double clamped = std::isfinite(type) ? std::fmax(-1e9, std::fmin(1e9, type)) : 0;
    const auto kind = static_cast<HandlerType>(static_cast<int>(clamped) + kAssetsScriptTypeOffset);
    // Handlers are found by object address, so this must be the same Ref pointer that notice looks
    // up.
    ScriptHandlerMgr::getInstance()->addObjectHandler(static_cast<engine::Ref*>(delegate), handler, kind);
    return 0;
}
