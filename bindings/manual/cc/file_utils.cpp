// cc.FileUtils:getStringFromFile, in place of the generated one.

#include <string>

#include "bindings/manual/manual_support.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The whole content, zero bytes included (stopping at the first one would
// lose data); nil when the file is missing, and nil with one log line when it
// is refused (a device, a FIFO, a folder, over the cap).
int lua_manual_FileUtils_getStringFromFile(lua_State* L) {
    constexpr const char* label = "cc.FileUtils:getStringFromFile";
    auto* files = checkSelf<engine::FileUtils>(L, 1, label);
    const int argc = manual_argc(L);
    std::string name;
    if (argc != 1 || !luaval_to_std_string(L, 2, &name, label))
        return manual_wrong_count(L, label, argc, 1);
    std::string content, problem;
    if (!files->readFile(name, content, &problem)) {
        if (!engine::isMissingFileProblem(problem))
            engine::log("%s: cannot read '%s': %s", label, name.c_str(), problem.c_str());
        lua_pushnil(L);
        return 1;
    }
    lua_pushlstring(L, content.data(), content.size());
    return 1;
}
