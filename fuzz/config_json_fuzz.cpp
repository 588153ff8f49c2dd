// libFuzzer target: a project's config.json. Broken JSON and members of the
// wrong kind are skipped; what is kept stays within its kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/StartupConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    StartupConfig config;
    config.applyText(std::string(reinterpret_cast<const char*>(input), size), "config.json", true);
    for (const StartupConfig::ScreenPreset& preset : config.getScreenPresets())
        if (preset.title.size() > size)
            std::abort();
    return 0;
}
