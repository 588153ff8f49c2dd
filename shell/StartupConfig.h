#pragma once

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

// Reads the project's config.json and keeps what it found. Later reads
// overwrite earlier values; screen presets accumulate.
class StartupConfig {
public:
    struct ScreenPreset {
        std::string title;
        int width = 0;
        int height = 0;
    };

    // Created on first use, reading the config.json the file layer finds.
    static StartupConfig* getInstance();

    StartupConfig() = default;

    // An empty path means the file layer's config.json. A missing or empty
    // file changes nothing; broken JSON and members of the wrong kind are
    // logged and skipped.
    void readConfig(const std::string& path);

    const engine::Size& getFrameSize() const { return _frameSize; }
    void setFrameSize(const engine::Size& size) { _frameSize = size; }
    const std::string& getName() const { return _name; }
    const std::string& getEntry() const { return _entry; }
    bool isLandscape() const { return _isLandscape; }
    bool isWindowTop() const { return _isWindowTop; }
    bool isShowConsole() const { return _showConsole; }
    int getConsolePort() const { return _consolePort; }
    int getUploadPort() const { return _uploadPort; }
    int getDebugPort() const { return _debugPort; }
    const std::vector<ScreenPreset>& getScreenPresets() const { return _screenPresets; }

    // Applies a config.json text; `source` names it in log lines, which are
    // left out when reportProblems is false.
    void applyText(const std::string& text, const std::string& source, bool reportProblems = true);

private:
    std::vector<ScreenPreset> _screenPresets;
    engine::Size _frameSize{960.0f, 640.0f};
    std::string _name = "simulator";
    std::string _entry;
    bool _isLandscape = true;
    bool _isWindowTop = false;
    int _consolePort = 6010;
    int _uploadPort = 6020;
    int _debugPort = 1024;
    bool _showConsole = false;
    // The text last read by readConfig: its problems are reported once.
    std::string _lastText;
};
