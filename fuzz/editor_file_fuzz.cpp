// The editor file reader on arbitrary bytes, as JSON and behind a valid
// container header: it must refuse or read, never crash or read past its
// input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/studio/EditorData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::studio::EditorDocument plain;
    engine::studio::readEditorBytes(bytes, "fuzz", plain);
    engine::studio::EditorDocument packed;
    engine::studio::readEditorBytes(engine::studio::packEditorContainer(bytes), "fuzz", packed);
    return 0;
}
