/*
 * Collects the launch settings and keeps their paths in one normal form. The path setters store
 * what they are given and then run normalizePaths, which settles the project folder first and
 * rewrites the writable path and the script against it; toMacroPath and toRealPath convert between
 * the stored and the usable form. Paths stored with the macro therefore follow a project folder
 * that changes later. parseCommandLine sends folder, script and resolution options through the
 * same setters.
 */
#include "shell/ProjectLaunchConfig.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"

namespace {

const std::size_t kMacroLength = 10; // strlen("$(PROJDIR)")

// A text shorter than the prefix compares unequal. An empty prefix matches any text, which is why
// toMacroPath tests for an empty project folder first.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Optional sign and leading digits; 0 when there are none.
int readDecimalInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that -2147483648 can still be reached: 2147483648 is
        // kept here and negated below, and only a positive result is clipped to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate instead of overflowing
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// A decimal floating-point prefix; 0 when there is none or it is not finite.
float readDecimalFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod leaves end at the start when it read nothing; "1e999" overflows to infinity and also
    // gives 0, which -scale then ignores.
    if (end == begin || !std::isfinite(value))
        return 0.0f;
    return static_cast<float>(value);
}

// "a;b;" -> a, b and "a;;b" -> a, "", b: the way successive line reads split.
std::vector<std::string> splitAtSemicolons(const std::string& value) {
    std::vector<std::string> items;
    std::istringstream stream(value);
    std::string item;
    while (std::getline(stream, item, ';'))
        items.push_back(item);
    return items;
}

} // namespace

const char* const ProjectLaunchConfig::kProjectDirMacro = "$(PROJDIR)";

bool ProjectLaunchConfig::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string ProjectLaunchConfig::replacePathSeparators(const std::string& text, char separator) {
    std::string result = text;
    for (char& c : result)
        if (c == '/' || c == '\\')
            c = separator;
    return result;
}

// The project folder is still empty here, so normalizePaths leaves the writable path empty and the
// script in its macro form.
ProjectLaunchConfig::ProjectLaunchConfig()
    : _scriptFile(std::string(kProjectDirMacro) + "/src/main.lua"), _frameSize(960.0f, 640.0f),
      _debugLogFile("debug.log") {
    normalizePaths();
}

// With the start folder /work, "./game" becomes "/work/game" here and "/work/game/" after
// normalizePaths. An absolute path is not joined to the start folder.
void ProjectLaunchConfig::setProjectDir(const std::string& path) {
    _projectDir = path;
    if (!_startFolder.empty() && !path.empty() && !isAbsolutePath(replacePathSeparators(path))) {
        std::string rest = replacePathSeparators(path);
        while (rest.compare(0, 2, "./") == 0)
            rest.erase(0, 2);
        _projectDir = _startFolder + (_startFolder.back() == '/' ? "" : "/") + rest;
    }
    normalizePaths();
}

void ProjectLaunchConfig::setScriptFile(const std::string& path) {
    _scriptFile = path;
    normalizePaths();
}

void ProjectLaunchConfig::setWritablePath(const std::string& path) {
    _writablePath = path;
    normalizePaths();
}

// Can run again on its own results without changing them, because toMacroPath returns macro paths
// as they are. That matters since each path setter runs it over all three paths.
void ProjectLaunchConfig::normalizePaths() {
    _projectDir = replacePathSeparators(_projectDir);
    _scriptFile = replacePathSeparators(_scriptFile);
    _writablePath = replacePathSeparators(_writablePath);
    // The folder needs its slash before toMacroPath compares against it: with /work/game/ the path
    // /work/game2/a.lua does not count as inside, while without the slash it would.
    if (!_projectDir.empty()) {
        if (_projectDir.back() != '/')
            _projectDir += '/';
        if (_writablePath.empty())
            _writablePath = _projectDir;
    }
    if (!_writablePath.empty() && _writablePath.back() != '/')
        _writablePath += '/';
    // An empty path stays empty: "no writable path yet" is not a place.
    if (!_writablePath.empty())
        _writablePath = toMacroPath(_writablePath);
    if (!_scriptFile.empty())
        _scriptFile = toMacroPath(_scriptFile);
}

// With the project folder /work/game/, both "/work/game/src/main.lua" and "src/main.lua" give
// "$(PROJDIR)/src/main.lua", and "/tmp/x.lua" comes back unchanged.
std::string ProjectLaunchConfig::toMacroPath(const std::string& path) const {
    if (isAbsolutePath(path)) {
        if (_projectDir.empty() || !startsWith(path, _projectDir))
            return path;
        return std::string(kProjectDirMacro) + "/" + path.substr(_projectDir.size());
    }
    if (startsWith(path, kProjectDirMacro))
        return path;
    return std::string(kProjectDirMacro) + "/" + path;
}

// Undoes toMacroPath. An empty path stands for the project folder, and a relative path without the
// macro is returned as it is.
std::string ProjectLaunchConfig::toRealPath(const std::string& path) const {
    if (isAbsolutePath(path))
        return path;
    if (path.empty())
        return _projectDir;
    if (startsWith(path, kProjectDirMacro)) {
        std::string rest = path.substr(kMacroLength);
        // The project folder already ends in a slash. When there is no project folder, keeping
        // this one would turn a relative path into an absolute one.
        if (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        return _projectDir + rest;
    }
    return path;
}

void ProjectLaunchConfig::setFrameSize(const engine::Size& size) {
    if (size.width > 0.0f && size.height > 0.0f)
        _frameSize = size;
}

void ProjectLaunchConfig::makeLandscape() {
    if (_frameSize.width <= _frameSize.height)
        std::swap(_frameSize.width, _frameSize.height);
}

void ProjectLaunchConfig::makePortrait() {
    if (_frameSize.width > _frameSize.height)
        std::swap(_frameSize.width, _frameSize.height);
}

std::string ProjectLaunchConfig::getDebugLogFilePath() const {
    if (isAbsolutePath(_debugLogFile))
        return _debugLogFile;
    return _projectDir + _debugLogFile;
}

// Works from left to right on top of the current settings, and what was applied before a missing
// value stays applied. SimulatorWin runs it on two objects, once to find the project folder and
// once to override config.json.
void ProjectLaunchConfig::parseCommandLine(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value end the parse when the value is missing.
        auto takeValue = [&](std::string& value) {
            if (i + 1 >= args.size())
                return false;
            // Advancing the loop's own index consumes the value, so a value that looks like an
            // option is not read as one.
            value = args[++i];
            return true;
        };
        std::string value;
        if (arg == "-workdir") {
            if (!takeValue(value))
                return;
            setProjectDir(value);
            if (_writablePath.empty())
                setWritablePath(value);
        } else if (arg == "-writable-path") {
            if (!takeValue(value))
                return;
            setWritablePath(value);
        } else if (arg == "-entry") {
            if (!takeValue(value))
                return;
            setScriptFile(value);
        } else if (arg == "-landscape") {
            // Sets a fixed size rather than turning the current one, so an earlier -resolution is
            // lost while a later one wins.
            _frameSize = engine::Size(960.0f, 640.0f);
        } else if (arg == "-portrait") {
            _frameSize = engine::Size(640.0f, 960.0f);
        } else if (arg == "-resolution") {
            if (!takeValue(value))
                return;
            std::size_t x = value.find('x');
            // "1280x720" gives 1280 and 720; "1280x" gives a height of 0, which setFrameSize
            // refuses, so the earlier size stays.
            if (x != std::string::npos && x > 0) {
                int width = readDecimalInt(value.substr(0, x));
                int height = readDecimalInt(value.substr(x + 1));
                setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
            }
        } else if (arg == "-scale") {
            if (!takeValue(value))
                return;
            float scale = readDecimalFloat(value);
            if (scale > 0.0f)
                _frameScale = scale;
        } else if (arg == "-write-debug-log") {
            if (!takeValue(value))
                return;
            _debugLogFile = value;
            _writeDebugLogToFile = true;
        } else if (arg == "-console") {
            if (!takeValue(value))
                return;
            _showConsole = value == "enable";
        } else if (arg == "-position") {
            if (!takeValue(value))
                return;
            std::size_t comma = value.find(',');
            // Negative numbers are kept here: "100,-50" gives an offset of 100 and -50.
            if (comma != std::string::npos && comma > 0)
                _windowOffset = engine::Vec2(static_cast<float>(readDecimalInt(value.substr(0, comma))),
                                             static_cast<float>(readDecimalInt(value.substr(comma + 1))));
        } else if (arg == "-debugger") {
            if (!takeValue(value))
                return;
            if (value == "codeide")
                _debuggerType = kCodeIDE;
            else if (value == "studio")
                _debuggerType = kStudio;
        } else if (arg == "-app-menu") {
            _showAppMenu = true;
        } else if (arg == "-resize-window") {
            _resizeWindow = true;
        } else if (arg == "-retina-display") {
            _retinaDisplay = true;
        } else if (arg == "-port") {
            engine::log("TODO:");
        } else if (arg == "-listen") {
            if (!takeValue(value))
                return;
            _listenAddress = value;
        } else if (arg == "-search-path") {
            if (!takeValue(value))
                return;
            // Replaces the whole list, so a second -search-path drops the folders of the first.
            _searchPath = splitAtSemicolons(value);
        }
    }
}

void ProjectLaunchConfig::dump() const {
    engine::log("Project Config:");
    engine::log("    project dir: %s", _projectDir.c_str());
    engine::log("    writable path: %s", _writablePath.empty() ? "-" : _writablePath.c_str());
    engine::log("    script file: %s", _scriptFile.c_str());
    engine::log("    frame size: %0.0f x %0.0f", _frameSize.width, _frameSize.height);
    engine::log("    frame scale: %0.2f", _frameScale);
    engine::log("    show console: %s", _showConsole ? "YES" : "NO");
    if (_writeDebugLogToFile) {
        std::string path = getDebugLogFilePath();
        engine::log("    write debug log: %s (%s)", path.c_str(), path.c_str());
    } else {
        engine::log("    write debug log: %s (%s)", "NO", "");
    }
    engine::log("    listen: %s", _listenAddress.c_str());
    switch (_debuggerType) {
        case kEclipseLDT:
            engine::log("    debugger: Eclipse LDT");
            break;
        case kCodeIDE:
            engine::log("    debugger: Code IDE");
            break;
        case kStudio:
            engine::log("    debugger: Studio");
            break;
        // setDebuggerType accepts any int, so values outside the enumeration are reported as none
        // too.
        default:
            engine::log("    debugger: none");
            break;
    }
    engine::log("    add searching path:");
    for (const std::string& path : _searchPath)
        engine::log("        %s", path.c_str());
    engine::log("\n\n");
}
