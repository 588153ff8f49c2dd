#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

namespace {
unsigned int g_nextObjectId = 0;
int g_liveRefs = 0;
} // namespace

Ref::Ref() : _ID(++g_nextObjectId), _luaID(0), _scriptObject(nullptr), _referenceCount(1) { ++g_liveRefs; }

Ref::~Ref() {
    --g_liveRefs;
    // Let the script side forget this object so no script box points at freed memory.
    if (_luaID != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptObjectByObject(this);
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

int liveRefCount() { return g_liveRefs; }

} // namespace engine
