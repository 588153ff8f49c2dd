#pragma once
// cc.FileUtils:getValueMapFromData(data, length): the script's length is held
// within the bytes it gave (a negative one reads none), so the engine never
// reads past them.

#include <cstddef>
#include <string>

#include "engine/platform/FileUtils.h"

inline engine::ValueMap lua_engine_valueMapFromData(engine::FileUtils* self, const std::string& data, int length) {
    if (length < 0)
        length = 0;
    else if (static_cast<std::size_t>(length) > data.size())
        length = static_cast<int>(data.size());
    return self->getValueMapFromData(data.data(), length);
}
