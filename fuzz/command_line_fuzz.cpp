// libFuzzer target: the program's command line. The input is split at zero
// bytes into arguments after the program path; unknown or malformed options
// are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/CommandLineHelp.h"
#include "shell/ProjectLaunchConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    std::vector<std::string> args{"varnokt"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (input[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(input[i]);
        }
    }
    args.push_back(current);
    wantsCommandLineHelp(args);
    ProjectLaunchConfig config;
    config.parseCommandLine(args);
    config.getScriptFileRealPath();
    config.getWritableRealPath();
    config.getDebugLogFilePath();
    return 0;
}
