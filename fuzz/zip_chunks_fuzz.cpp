// libFuzzer target: script chunk archives as the chunk loader reads them, an
// archive in memory walked entry by entry with every entry's data read.
// Broken archives are refused; crashes and memory errors are not allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/ZipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    engine::ZipFile* zip = engine::ZipFile::createWithBuffer(input, static_cast<unsigned long>(size));
    if (!zip)
        return 0;
    int entries = 0;
    for (std::string entry = zip->getFirstFilename(); !entry.empty() && entries < 256;
         entry = zip->getNextFilename(), ++entries) {
        ssize_t entrySize = 0;
        unsigned char* data = zip->getFileData(entry, &entrySize);
        if (data && entrySize < 0)
            std::abort();
        std::free(data);
    }
    delete zip;
    return 0;
}
