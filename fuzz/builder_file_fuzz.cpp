// The builder file reader on arbitrary bytes: it must read or refuse (one
// log line), never crash, recurse without bound or read past its input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/builder/BuilderDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::builder::BuilderDocument document;
    engine::builder::readBuilderDocument(std::string(reinterpret_cast<const char*>(data), size), "fuzz", document);
    return 0;
}
