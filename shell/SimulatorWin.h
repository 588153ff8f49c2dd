#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/DebugLogFile.h"
#include "shell/ProjectLaunchConfig.h"

class AppDelegate;

// The desktop shell: builds the launch configuration from the command line
// and config.json, prepares console, folders and the game window, and runs
// the engine's application loop until the game ends.
class SimulatorWin {
public:
    static SimulatorWin* getInstance();

    // Returns the process exit code.
    int run(const std::vector<std::string>& args);

    const ProjectLaunchConfig& getLaunchConfig() const { return _project; }
    // The folder of the program file, without a trailing "/".
    static std::string getExecutableFolder();

private:
    SimulatorWin() = default;
    void loadLaunchConfig(const std::vector<std::string>& args);
    void applyEnvironmentOverrides();

    ProjectLaunchConfig _project;
    bool _consoleOpen = false;
    std::unique_ptr<AppDelegate> _app;
    DebugLogFile _debugLog;
};
