#pragma once

#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

// How this run was launched: project folder, writable path, entry script,
// frame size and the switches the command line and config.json may set.
// Folders are kept with a trailing "/"; the writable path and the entry
// script are kept in project form ("$(PROJDIR)/..." for paths inside the
// project folder or relative ones).
class ProjectLaunchConfig {
public:
    enum DebuggerType { kNone = 0, kEclipseLDT = 1, kCodeIDE = 2, kStudio = 3 };

    ProjectLaunchConfig();

    // A relative project folder given afterwards is taken under this folder
    // (the shell passes the folder it was started in, since it then makes
    // the project folder the working folder). Empty keeps relative ones.
    void setStartFolder(const std::string& folder) { _startFolder = folder; }
    void setProjectDir(const std::string& path);
    const std::string& getProjectDir() const { return _projectDir; }
    void setScriptFile(const std::string& path);
    const std::string& getScriptFile() const { return _scriptFile; }
    std::string getScriptFileRealPath() const { return toRealPath(_scriptFile); }
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return _writablePath; }
    std::string getWritableRealPath() const { return toRealPath(_writablePath); }

    // Ignored unless both sides are positive.
    void setFrameSize(const engine::Size& size);
    const engine::Size& getFrameSize() const { return _frameSize; }
    void makeLandscape();
    void makePortrait();
    float getFrameScale() const { return _frameScale; }

    void setShowConsole(bool show) { _showConsole = show; }
    bool isShowConsole() const { return _showConsole; }
    bool isWriteDebugLogToFile() const { return _writeDebugLogToFile; }
    void setDebugLogFilePath(const std::string& path) { _debugLogFile = path; }
    // Absolute as given, otherwise inside the project folder.
    std::string getDebugLogFilePath() const;

    const engine::Vec2& getWindowOffset() const { return _windowOffset; }
    void setDebuggerType(int type) { _debuggerType = type; }
    int getDebuggerType() const { return _debuggerType; }
    bool isAppMenu() const { return _showAppMenu; }
    bool isResizeWindow() const { return _resizeWindow; }
    bool isRetinaDisplay() const { return _retinaDisplay; }
    void setConsolePort(int port) { _consolePort = port; }
    int getConsolePort() const { return _consolePort; }
    void setUploadPort(int port) { _uploadPort = port; }
    int getUploadPort() const { return _uploadPort; }
    void setListenAddress(const std::string& address) { _listenAddress = address; }
    const std::string& getListenAddress() const { return _listenAddress; }
    const std::vector<std::string>& getSearchPath() const { return _searchPath; }

    // Applies the options of an argument list (the program path first, as
    // main receives it). Unknown words are skipped.
    void parseCommandLine(const std::vector<std::string>& args);
    // Writes the configuration to the engine log.
    void dump() const;

    std::string toMacroPath(const std::string& path) const;
    std::string toRealPath(const std::string& path) const;

    // The macro that stands for the project folder in stored paths.
    static const char* const kProjectDirMacro;
    static bool isAbsolutePath(const std::string& path);
    static std::string replacePathSeparators(const std::string& text, char separator = '/');

private:
    void normalizePaths();

    std::string _startFolder;
    std::string _projectDir;
    std::string _scriptFile;
    std::string _writablePath;
    engine::Size _frameSize;
    float _frameScale = 1.0f;
    bool _showConsole = false;
    bool _writeDebugLogToFile = false;
    engine::Vec2 _windowOffset;
    int _debuggerType = kNone;
    bool _showAppMenu = true;
    bool _resizeWindow = false;
    bool _retinaDisplay = false;
    std::string _debugLogFile;
    int _consolePort = 6010;
    int _uploadPort = 6020;
    std::string _listenAddress;
    std::vector<std::string> _searchPath;
};
