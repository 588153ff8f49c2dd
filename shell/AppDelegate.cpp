/*
 * Connects the engine's application hooks to Lua. The launch hook prepares the script engine,
 * cipher key and search paths before it runs any script file, because loading the scripts depends
 * on them. client.lua then supplies the limit and notice text for the client slot, and the main
 * script runs only once a slot is held. The background and foreground hooks each run their own
 * script before they touch animation and music.
 */
#include "shell/AppDelegate.h"

#include <climits>
#include <string>
#include <utility>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "scripting/LuaEngine.h"
#include "scripting/cipher/cipher_settings.h"
#include "shell/ClientSlot.h"
#include "shell/NoticeBox.h"

const char* const kStartupScript = "client.lua";
const char* const kMainScript = "src/ignore_update/main.lua";
const char* const kBackgroundScript = "src/app_delegate/ApplicationDidEnterBackground.lua";
const char* const kForegroundScript = "src/app_delegate/ApplicationWillEnterForeground.lua";

namespace {

const double kFrameInterval = 1.0 / 60.0;
const int kDefaultClientLimit = 2;
const char* const kDefaultNotice = "It's not allowed to open anymore games.";
const char* const kNoticeCaption = "Notice";

// The defaults last only as far as client.lua leaves them: once its globals are read, the limit is
// always overwritten, while the notice is replaced only by a string or number.
struct ClientRules {
    int limit = kDefaultClientLimit;
    std::string notice = kDefaultNotice;
};

// The globals client.lua leaves behind. Stack: unchanged.
void readClientRules(lua_State* L, ClientRules& rules) {
    int top = lua_gettop(L);
    lua_getglobal(L, "client_num");
    // A limit of 0 does not shut everyone out, since acquireClientSlot admits the first client
    // whatever the limit.
    lua_Integer limit = lua_tointeger(L, -1); // 0 when nil or not a number
    // Clamped because lua_Integer can be wider than int: a client_num of 3000000000 becomes
    // 2147483647 instead of wrapping to a negative limit.
    rules.limit = limit > INT_MAX ? INT_MAX : limit < INT_MIN ? INT_MIN : static_cast<int>(limit);
    lua_getglobal(L, "notice_str");
    if (lua_isstring(L, -1)) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Copied before lua_settop removes the Lua string, whose memory may be freed after that.
        // The explicit length keeps any zero bytes in the text.
        rules.notice.assign(text, length);
    }
    lua_settop(L, top);
}

// The main script as the file runner finds it, in either form.
bool mainScriptExists(engine::FileUtils* files) {
    std::string name = kMainScript;
    // Leaves "src/ignore_update/main", to which each of the two extensions is added in turn.
    name.resize(name.size() - 4); // ".lua"
    return files->isFileExist(name + ".lua") || files->isFileExist(name + ".luac");
}

} // namespace

AppDelegate::AppDelegate(ScriptModules modules) : _modules(std::move(modules)) {}

AppDelegate::~AppDelegate() { simpleaudio::SimpleAudioEngine::end(); }

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director::getInstance()->setAnimationInterval(kFrameInterval);

    // Set before getInstance() so that the registrars are in place should that call create the
    // engine.
    LuaEngine::setStartupRegistrars(_modules.registrars);
    LuaEngine* scriptEngine = LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(scriptEngine);
    LuaStack* stack = scriptEngine->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The openers run in list order and before any script file, so client.lua and the main script
    // can both use what they add.
    for (LuaModuleFunction opener : _modules.openers)
        opener(L);

    const std::string& key = defaultScriptCipherKey();
    const std::string& sign = defaultScriptCipherSign();
    // Lengths are passed along with the data, so a zero byte in the key or sign does not cut it
    // short.
    stack->setXXTEAKeyAndSign(key.data(), static_cast<int>(key.size()), sign.data(), static_cast<int>(sign.size()));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string writable = files->getWritablePath();
    // The writable folders are added ahead of the packaged src/ and res/, so a file there is found
    // before one of the same name in the package. The names are joined without a separator, so the
    // writable path has to end in a slash.
    files->addSearchPath(writable);
    files->addSearchPath(writable + "src/");
    files->addSearchPath(writable + "res/");
    files->addSearchPath("src/");
    files->addSearchPath("res/");
    // Folders that installed updates brought come first, before any script runs.
    engine::extension::applySavedSearchPaths();

    // Without its main script the game would run an empty window forever.
    if (!mainScriptExists(files)) {
        engine::log("cannot start: %s (or .luac) is neither in %s nor in the writable path %s "
                    "(run with --help for the options)",
                    kMainScript, files->getDefaultResourceRootPath().c_str(), writable.c_str());
        // No client slot has been taken yet, so there is none to give back on this path.
        _cannotStart = true;
        return false;
    }

    ClientRules rules;
    // A missing or failing client.lua also gives 0: its globals are read then.
    if (scriptEngine->executeScriptFile(kStartupScript) == 0)
        readClientRules(L, rules);

    // False also when the shared block cannot be opened, so that case ends in the notice too. Once
    // admitted, the launch succeeds only if the main script returns 0.
    if (acquireClientSlot(rules.limit))
        return scriptEngine->executeScriptFile(kMainScript) == 0;

    showNotice(rules.notice, kNoticeCaption);
    releaseClientSlot();
    return false;
}

void AppDelegate::applicationDidEnterBackground() {
    // The result is ignored, so a failing script does not keep the animation and music from
    // stopping.
    LuaEngine::getInstance()->executeScriptFile(kBackgroundScript);
    engine::Director::getInstance()->stopAnimation();
    simpleaudio::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    // Runs while the animation is still stopped, so what the script sets up is in place before
    // frames resume.
    LuaEngine::getInstance()->executeScriptFile(kForegroundScript);
    engine::Director::getInstance()->startAnimation();
    simpleaudio::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
