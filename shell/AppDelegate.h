#pragma once

#include "engine/platform/Application.h"
#include "shell/ScriptModules.h"

// The game's application object: the launch hook turns the engine into a
// scripted game (script engine with the modules it was given, cipher, search
// paths, client.lua, the client limit, then the main script or the refusal
// notice).
class AppDelegate : public engine::Application {
public:
    explicit AppDelegate(ScriptModules modules = {});
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // True when the launch failed because the game cannot start at all (no
    // main script), as opposed to a refused client or a main script that
    // asked to stop.
    bool cannotStart() const { return _cannotStart; }

private:
    ScriptModules _modules;
    bool _cannotStart = false;
};

// File names the delegate runs, relative to the search paths.
extern const char* const kStartupScript;
extern const char* const kMainScript;
extern const char* const kBackgroundScript;
extern const char* const kForegroundScript;
