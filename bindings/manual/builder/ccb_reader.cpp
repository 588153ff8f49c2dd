// cc.CCBReader:load: the root node of a scene file, with an optional owner
// and parent size.

#include <string>

#include "bindings/manual/builder/object_argument.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "engine/builder/CCBReader.h"
#include "lua_engine_builder_auto.h"
#include "lua_engine_builder_classes.h"

using engine::builder::CCBReader;

int lua_manual_builder_CCBReader_load(lua_State* L) {
    constexpr const char* label = "cc.CCBReader:load";
    auto* reader = checkSelf<CCBReader>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 3)
        return manual_wrong_count(L, label, argc, 1);
    std::string path;
    // A path that does not convert ends the call with no results and nothing loaded.
    if (!luaval_to_std_string(L, 2, &path, label))
        return 0;
    engine::Node* root = nullptr;
    if (argc == 1) {
        root = reader->readNodeGraphFromFile(path);
    } else {
        // The owner is read for both longer forms, and each argument count picks its own reader
        // overload.
        auto* owner = builder_object_argument<engine::Ref>(L, 3, "cc.Ref", label);
        if (argc == 2) {
            root = reader->readNodeGraphFromFile(path, owner);
        } else {
            engine::Size size;
            // The size must be a table; the type test runs first, so other values never reach the
            // converter. On failure the call returns no results, and the file is not read without
            // the size instead.
            if (!lua_istable(L, 4) || !luaval_to_size(L, 4, &size, label))
                return 0;
            root = reader->readNodeGraphFromFile(path, owner, size);
        }
    }
    object_to_luaval<engine::Node>(L, "cc.Node", root);
    return 1;
}
