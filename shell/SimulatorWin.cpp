/*
 * Starts and runs the game: it works out the launch settings, prepares the process and the engine,
 * then stays in the application loop until that ends. The settings build up in _project in layers:
 * defaults, then config.json through loadLaunchConfig, then the command line on top. The project
 * folder must be known before its config.json can be found, so the arguments are parsed twice. The
 * process enters the project folder only after a relative one has been resolved against the folder
 * it was started in.
 */
#include "shell/SimulatorWin.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewImpl.h"
#include "shell/AppDelegate.h"
#include "shell/ClientSlot.h"
#include "shell/CommandLineHelp.h"
#include "shell/ConsoleWindow.h"
#include "shell/StartupConfig.h"

namespace {

std::string getExecutablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string currentFolder() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof(cwd)) ? std::string(cwd) : std::string();
}

// Exit status of a start that cannot go on (bad folder, no main script).
const int kCannotStart = 2;

} // namespace

SimulatorWin* SimulatorWin::getInstance() {
    static SimulatorWin* instance = new SimulatorWin();
    return instance;
}

std::string SimulatorWin::getExecutableFolder() {
    std::string path = getExecutablePath();
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Parses into a temporary configuration just to learn the project folder; run parses the same
// arguments into _project afterwards, over the values copied here.
void SimulatorWin::loadLaunchConfig(const std::vector<std::string>& args) {
    ProjectLaunchConfig launch;
    launch.setStartFolder(currentFolder());
    if (args.size() >= 2) {
        if (!args[1].empty() && args[1][0] == '/')
            launch.setProjectDir(args[1]);
        launch.parseCommandLine(args);
    }
    // Comes before StartupConfig::getInstance, whose first call already looks up config.json
    // through the file layer.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(launch.getProjectDir());
    StartupConfig* config = StartupConfig::getInstance();
    config->readConfig(launch.getProjectDir() + "config.json");

    _project.setConsolePort(config->getConsolePort());
    _project.setUploadPort(config->getUploadPort());
    _project.setFrameSize(config->getFrameSize());
    _project.setShowConsole(config->isShowConsole());
    // Done after the size is set, because a size from config.json is stored longer side first: 640
    // x 960 arrives as 960 x 640 and is turned back for portrait.
    if (config->isLandscape())
        _project.makeLandscape();
    else
        _project.makePortrait();
    _project.setScriptFile(config->getEntry());
}

// Settings for tests and unattended runs, kept out of the option list.
void SimulatorWin::applyEnvironmentOverrides() {
    if (const char* block = std::getenv("VARNOKT_CLIENT_BLOCK"))
        if (*block)
            setClientBlockName(block);
    if (const char* frames = std::getenv("VARNOKT_MAX_FRAMES")) {
        // Text without leading digits gives 0 and is ignored, so only 1 to INT_MAX sets a limit.
        long limit = std::strtol(frames, nullptr, 10);
        if (limit > 0 && limit <= INT_MAX)
            _app->setFrameLimit(static_cast<unsigned int>(limit));
    }
}

int SimulatorWin::run(const std::vector<std::string>& args) {
    // Answered before standard output is rerouted, so the help text still reaches standard output.
    if (wantsCommandLineHelp(args)) {
        printCommandLineHelp(stdout, args.empty() ? std::string() : args[0]);
        return 0;
    }
    routeStandardOutputToStandardError();
    _project.setStartFolder(currentFolder());
    loadLaunchConfig(args);
    // Options win over config.json.
    _project.parseCommandLine(args);
    // A lone argument that set no folder is itself taken as the project folder: "game" started
    // from /work gives /work/game/.
    if (_project.getProjectDir().empty() && args.size() == 2) {
        _project.setProjectDir(args[1]);
        _project.setDebuggerType(ProjectLaunchConfig::kCodeIDE);
    }

    _app = std::make_unique<AppDelegate>(programScriptModules());
    applyEnvironmentOverrides();

    if (_project.isShowConsole())
        _consoleOpen = openConsole();
    if (_project.isWriteDebugLogToFile())
        _debugLog.open(_project.getDebugLogFilePath());

    const std::string& projectDir = _project.getProjectDir();
    if (!projectDir.empty() && chdir(projectDir.c_str()) != 0) {
        engine::log("cannot start: cannot enter the project folder %s: %s (run with --help for the options)",
                    projectDir.c_str(), std::strerror(errno));
        return kCannotStart;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(projectDir);
    files->setWritablePath(_project.getWritableRealPath());

    engine::Size frameSize = _project.getFrameSize();
    engine::Rect frameRect(0, 0, frameSize.width, frameSize.height);
    StartupConfig::getInstance()->setFrameSize(frameSize);
    std::string title = " - " + StartupConfig::getInstance()->getName();

    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    // Must come before the view is created, since a context's buffer sizes are fixed at creation.
    engine::GLView::setGLContextAttrs(attrs);

    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLViewImpl::createWithRect(title, frameRect, 1.0f));
    director->setAnimationInterval(1.0 / 60.0);

    if (projectDir.empty())
        files->setDefaultResourceRootPath(getExecutableFolder() + "/");
    else
        files->addSearchPath(getExecutableFolder());
    files->setPopupNotify(false);

    _project.dump();

    int exitCode = engine::Application::getInstance()->run();
    releaseClientSlot();
    // A start refused by the delegate overrides the loop's own exit code.
    return _app->cannotStart() ? kCannotStart : exitCode;
}
