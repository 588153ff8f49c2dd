#pragma once

#include "engine/base/Ref.h"

// The object under which an armature callback's script handler is filed
// (kind ARMATURE_EVENT): the script engine finds the handler by it, and
// frees it when the wrapper goes.
class LuaArmatureWrapper : public engine::Ref {
public:
    LuaArmatureWrapper() = default;
    // Frees the handlers filed under it: a wrapper is never pushed to
    // scripts, so the engine's notice of a dying script object skips it.
    ~LuaArmatureWrapper() override;
    // The progress selector of asynchronous armature loading.
    virtual void addArmatureFileInfoAsyncCallBack(float percent);
};
