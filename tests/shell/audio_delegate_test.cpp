// The application delegate pauses the background music when the game goes
// to the background and resumes it on return, each after the script and the
// animation change; its destruction ends the simple audio engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioCore.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "scripting/LuaEngine.h"
#include "shell/AppDelegate.h"
#include "tests/support/audio_test_support.h"

using simpleaudio::SimpleAudioEngine;

namespace {

std::vector<std::string> g_seen;

// music(name): records, from a delegate script, whether the music was playing then.
int recordMusic(lua_State* L) {
    const bool playing = SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying();
    g_seen.push_back(std::string(luaL_checkstring(L, 1)) + (playing ? ":playing" : ":quiet"));
    return 0;
}

// Delegate scripts in a project folder of their own, as the resource root.
class DelegateScripts {
public:
    DelegateScripts() {
        _root = audio_test::scratchDir() + "/project";
        (void)!std::system(("mkdir -p '" + _root + "/src/app_delegate'").c_str());
        std::ofstream(_root + "/" + kBackgroundScript) << "music('background script')\n";
        std::ofstream(_root + "/" + kForegroundScript) << "music('foreground script')\n";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _oldRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(_root);
        lua_register(LuaEngine::getInstance()->getLuaStack()->getLuaState(), "music", recordMusic);
    }
    ~DelegateScripts() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(_oldRoot);
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_pushnil(L);
        lua_setglobal(L, "music");
    }

private:
    std::string _root, _oldRoot;
};

class AudioDelegate : public audio_test::AudioTest {};

TEST_F(AudioDelegate, BackgroundPausesTheMusicAfterTheScriptAndForegroundResumesIt) {
    const std::string tone = audio_test::writeWavTone("delegate.wav", 0.2, 2);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    g_seen.clear();
    DelegateScripts scripts;
    {
        AppDelegate app;
        audio->playBackgroundMusic(tone.c_str(), true);
        ASSERT_TRUE(audio->isBackgroundMusicPlaying());
        engine::Director::getInstance()->startAnimation();

        app.applicationDidEnterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        audio_test::tickFor(0.3);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "paused music does not end or restart";
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        audio_test::tickFor(0.3);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(engine::audio::AudioCore::getInstance()->isOpen(engine::audio::AudioClient::Simple));
    }
    // Each script ran while the music was as the previous switch left it.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"background script:playing", "foreground script:quiet"}));
    EXPECT_FALSE(engine::audio::AudioCore::getInstance()->isOpen(engine::audio::AudioClient::Simple));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioDelegate, WithoutMusicTheSwitchesOpenNoDevice) {
    {
        AppDelegate app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }
    EXPECT_FALSE(engine::audio::AudioCore::getInstance()->isOpen(engine::audio::AudioClient::Simple));
}

} // namespace
