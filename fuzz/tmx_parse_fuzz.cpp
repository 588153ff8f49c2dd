// libFuzzer target: arbitrary bytes as the text of a TMX map. An external
// tileset gets the same bytes again, so tileset parsing is reached too.
// Refusals are fine; crashes, memory errors and runaway allocations are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/tilemaps/TMXParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::TMXDocument document;
    std::string error;
    auto loader = [&text](const std::string&, std::string& out) {
        out = text;
        return true;
    };
    if (engine::parseTMX(text, loader, document, error)) {
        for (const auto& layer : document.layers)
            if (layer.tiles.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
                __builtin_trap(); // a layer always holds one GID per tile
    }
    return 0;
}
