// cc.SimpleAudioEngine, ccexp.AudioEngine and ccexp.AudioProfile under the
// real script engine, playing into OpenAL Soft's wave writer.
#include "tests/bindings/function_list.h"
#include "tests/bindings/manual_fixture.h"

#include <fstream>
#include <set>
#include <sstream>

#include "bindings/manual/audio/module.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "bindings/ModuleRegistrars.h"
#include "scripting/tolua/type_maps.h"
#include "tests/support/audio_test_support.h"

namespace manual_test {
namespace {

using function_list::ownFunctions;

// Gives each test a short tone file, whose path scripts see as the global tone, and a table runner
// that compares text. Numbers, booleans and error messages all pass through the same string
// comparison, so an expected value is written just as Lua's tostring() prints it.
class AudioScript : public ManualTest {
protected:
    void SetUp() override {
        // The output is chosen before the base set-up and before a script can ask for an engine,
        // so no sound is played before the choice is made.
        audio_test::useWaveOutput();
        ManualTest::SetUp();
        // eval gives text, so a missing class shows as the string "nil". The test of ccexp comes
        // first because indexing an absent table would give an error text instead, and the modules
        // would then not be opened.
        if (eval("ccexp and ccexp.AudioEngine") == "nil") {
            // As the application delegate opens them.
            lua_getglobal(L, "_G");
            // Registers into the table on top of the stack, which is why _G is pushed before and
            // popped after. The call for the second module needs no such table.
            lua_engine_simpleaudio_registerAll(L);
            lua_pop(L, 1);
            lua_engine_audioengine_openModule(L);
        }
        // The length of 0.25 seconds is what the waits below are measured against: 0.45 and 0.4
        // seconds both lie past the end of one play. getDuration is also expected to answer 0.25,
        // so a change here has to be carried through to those places.
        tone = audio_test::writeWavTone("script.wav", 0.25);
        // The path becomes Lua source between single quotes, so it must hold no quote or backslash
        // to reach the script unchanged.
        ASSERT_EQ("", run("tone = '" + tone + "'"));
    }
    void TearDown() override {
        // The engine's state outlives the test: let go of the profiles the
        // script made, so the leak check sees them collected.
        EXPECT_EQ("", run("profile, p, one = nil collectgarbage() collectgarbage()"));
        // Comes after the collection and before the base tear-down, while the script state is
        // still up.
        audio_test::endBoth();
        ManualTest::TearDown();
    }

    // The code has to be an expression, because check puts "result = " in front of it. A statement
    // such as an assignment is therefore wrapped in a function that is called on the spot.
    struct Case {
        const char* code;
        const char* expected; // the error message, or tostring() of the result
    };
    // Runs every case; a case gives the result of the code as an expression,
    // or the error it raises.
    void check(const std::vector<Case>& cases) {
        // The rows share one script state and run in order, so a row may depend on what earlier
        // rows played, paused or set. Moving or inserting a row that plays a sound shifts the ids
        // expected after it.
        for (const Case& c : cases) {
            // When the chunk fails, result keeps the value of an earlier row. That is why the
            // error text, if there is one, is compared in its place.
            std::string error = run(std::string("result = ") + c.code);
            EXPECT_EQ(error.empty() ? eval("result") : error, c.expected) << c.code;
        }
    }

    std::string tone;
};

// Compares the registered classes with the committed list in both directions: a function missing
// from the class and one missing from the list each fail. Adding a binding means changing the data
// file and the totals at the end together.
TEST_F(AudioScript, ClassesOpenWithTheCommittedFunctionsAndTypeMapEntries) {
    int classes = 0;
    std::size_t functions = 0;
    for (const auto& [name, entry] :
         function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/audio_functions.txt")) {
        SCOPED_TRACE(name);
        // A set ignores order and drops duplicates, so a name listed twice counts once in the
        // total.
        const std::set<std::string> listed(entry.functions.begin(), entry.functions.end());
        EXPECT_EQ(ownFunctions(L, name), listed);
        // The key itself begins with a dot, so it can only be reached with brackets.
        EXPECT_EQ(eval(name + "['.isclass']"), "true");
        // Cuts the module prefix: "cc.SimpleAudioEngine" becomes "SimpleAudioEngine". A name
        // without a dot stays whole, since npos + 1 wraps to 0.
        const std::string shortName = name.substr(name.find('.') + 1);
        EXPECT_EQ(g_typeCast[shortName], name);
        ++classes;
        functions += listed.size();
    }
    // Without fixed totals, an empty or shortened list would pass, as the loop would simply have
    // less to compare.
    EXPECT_EQ(classes, 3);
    EXPECT_EQ(functions, 23u + 24u + 1u);
    // This map goes from the C++ type to the script class name, the other direction of lookup from
    // g_typeCast, which goes from the short name to the full one.
    EXPECT_EQ(g_luaType[typeid(simpleaudio::SimpleAudioEngine).name()], "cc.SimpleAudioEngine");
    EXPECT_EQ(g_luaType[typeid(engine::experimental::AudioEngine).name()], "ccexp.AudioEngine");
    EXPECT_EQ(g_luaType[typeid(engine::experimental::AudioProfile).name()], "ccexp.AudioProfile");
    // The profile's three properties.
    for (const char* property : {"name", "maxInstances", "minDelay"})
        EXPECT_EQ(eval(std::string("type(debug.getregistry()['ccexp.AudioProfile']['.get'].") + property + ")"),
                  "function");
}

// Covers chaining, clamping, sound ids and the exact refusal texts. The messages name the longer
// form of a function, so playMusic answers as playBackgroundMusic, and their trailing spaces and
// line breaks are part of what is compared.
TEST_F(AudioScript, SimpleEngineArgumentsResultsAndErrors) {
    // The node serves as an object of the wrong class for the last row, which passes it as self.
    ASSERT_EQ("", run("audio = cc.SimpleAudioEngine:getInstance() node = cc.Node:create()"));
    // The first two playEffect rows expect the ids 1 and 2, and the row after them stops number 2.
    // An effects volume of 3 reads back as 1, the upper bound. The count in a message is not the
    // only one accepted: playEffect works with five arguments, yet with six it reports that it was
    // expecting 1.
    check({
        {"tolua.type(audio)", "cc.SimpleAudioEngine"},
        {"audio == cc.SimpleAudioEngine:getInstance()", "true"},
        {"cc.SimpleAudioEngine:destroyInstance() == cc.SimpleAudioEngine", "true"},
        {"audio:setMusicVolume(0.5) == audio", "true"},
        {"audio:setMusicVolume(0.25):getMusicVolume()", "0.25"},
        {"audio:setEffectsVolume(3):getEffectsVolume()", "1"},
        {"audio:stopMusic() == audio and audio:stopMusic(true) == audio", "true"},
        {"audio:playEffect(tone)", "1"},
        {"audio:playEffect(tone, true, 1, -1, 0.5)", "2"},
        {"audio:stopEffect(2):pauseAllEffects():resumeAllEffects():stopAllEffects() == audio", "true"},
        {"audio:preloadEffect(tone):unloadEffect(tone):preloadMusic(tone) == audio", "true"},
        {"audio:willPlayMusic()", "true"},
        {"audio:playEffect('missing.wav')", "0"},
        {"audio:playMusic(tone, true, 1)",
         "cc.SimpleAudioEngine:playBackgroundMusic has wrong number of arguments: 3, was expecting 1 \n"},
        {"audio:playMusic()",
         "cc.SimpleAudioEngine:playBackgroundMusic has wrong number of arguments: 0, was expecting 1 \n"},
        {"audio:stopMusic(true, 1)",
         "cc.SimpleAudioEngine:stopBackgroundMusic has wrong number of arguments: 2, was expecting 0 \n"},
        {"audio:playEffect(tone, {})",
         "invalid arguments in function 'lua_engine_simpleaudio_SimpleAudioEngine_playEffect'"},
        {"audio:playEffect(tone, false, 1, 0, 1, 1)",
         "cc.SimpleAudioEngine:playEffect has wrong number of arguments: 6, was expecting 1 \n"},
        {"audio:setMusicVolume('loud')",
         "invalid arguments in function 'lua_engine_simpleaudio_SimpleAudioEngine_setBackgroundMusicVolume'"},
        {"audio:pauseEffect({})",
         "invalid arguments in function 'lua_engine_simpleaudio_SimpleAudioEngine_pauseEffect'"},
        {"audio:preloadMusic({})",
         "invalid arguments in function 'lua_engine_simpleaudio_SimpleAudioEngine_preloadBackgroundMusic'"},
        {"audio:pauseMusic(1)",
         "cc.SimpleAudioEngine:pauseBackgroundMusic has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.SimpleAudioEngine:getInstance(1)",
         "cc.SimpleAudioEngine:getInstance has wrong number of arguments: 1, was expecting 0\n "},
        {"cc.SimpleAudioEngine:destroyInstance(1)",
         "cc.SimpleAudioEngine:end has wrong number of arguments: 1, was expecting 0\n "},
        {"cc.SimpleAudioEngine.pauseMusic(nil)",
         "invalid 'self' in function 'cc.SimpleAudioEngine:pauseBackgroundMusic': 'cc.SimpleAudioEngine' expected, got "
         "'nil'"},
        {"cc.SimpleAudioEngine.playEffect(node, tone)", "invalid 'self' in function 'cc.SimpleAudioEngine:playEffect': "
                                                        "'cc.SimpleAudioEngine' expected, got 'cc.Node'"},
    });
}

TEST_F(AudioScript, MusicLoopsOnlyWhenAsked) {
    // The flag is kept as text because it is pasted into the chunk as a Lua literal.
    for (const char* loop : {"true", "false"}) {
        SCOPED_TRACE(loop);
        // Asks the engine anew at each call, so it can serve as a condition that is polled.
        const auto playing = [&] { return eval("cc.SimpleAudioEngine:getInstance():isMusicPlaying()"); };
        // Once the device has mixed past the tone's end (its thread may lag the
        // clock), a looping tone plays on and one that does not loop ends.
        ASSERT_EQ("", run(std::string("cc.SimpleAudioEngine:getInstance():playMusic(tone, ") + loop + ")"));
        // This is an assertion because the next check means nothing without it: before the tone's
        // end, even music that does not loop would still be playing.
        ASSERT_TRUE(audio_test::tickUntilMixed(0.45));
        // The looping case can be checked at once, as the end has already been passed. The other
        // case polls, because the engine may notice the end only at a later tick.
        if (std::string(loop) == "true")
            EXPECT_EQ(playing(), "true");
        else
            EXPECT_TRUE(audio_test::tickUntil([&] { return playing() == "false"; }));
        // Leaves the flag out to show that the default is not to loop. In the first round it also
        // replaces the looping tone, so the second round does not start with that one still
        // running.
        ASSERT_EQ("", run("cc.SimpleAudioEngine:getInstance():playMusic(tone)"));
        EXPECT_TRUE(audio_test::tickUntil([&] { return playing() == "false"; }));
    }
}

// Walks the static functions of the engine through one sequence of sounds, then through the
// refusals. Most rows after the first few ask about sound 2, which loops and so cannot end by
// itself before it is paused.
TEST_F(AudioScript, AudioEngineArgumentsResultsAndErrors) {
    // The name matters: the later row that calls getProfile('p') finds the profile by it.
    ASSERT_EQ("", run("AE = ccexp.AudioEngine profile = ccexp.AudioProfile:new() profile.name = 'p'"));
    // The three successful plays expect the ids 1, 2 and 3. Pausing sound 2 moves its state from 1
    // to 2, while the unknown id 77 gives -1 or false rather than an error. getProfile({}) is
    // refused with the message about the argument count although the count is right, so the text
    // reads 1 against 1. "end" is a Lua keyword, hence the brackets, and that row comes after
    // those that need playing sounds.
    check({
        {"AE:lazyInit()", "true"},
        {"AE:play2d(tone)", "1"},
        {"AE:play2d(tone, true, 0.5, nil)", "2"},
        {"AE:play2d(tone, false, 1, profile)", "3"},
        {"AE:getVolume(2)", "0.5"},
        {"AE:isLoop(2)", "true"},
        {"AE:getState(2)", "1"},
        {"AE:pause(2) == AE and AE:getState(2)", "2"},
        {"AE:setLoop(2, false):setVolume(2, 0.25):getVolume(2)", "0.25"},
        // Asked of the paused sound: sound 1 may have ended by now on its own.
        {"AE:getDuration(2)", "0.25"},
        {"AE:setCurrentTime(2, 0.125)", "true"},
        {"AE:getState(77)", "-1"},
        {"AE:getCurrentTime(77)", "-1"},
        {"AE:setCurrentTime(77, 0)", "false"},
        {"AE:stop(1):stopAll():pauseAll():resumeAll():uncache(tone):uncacheAll() == AE", "true"},
        {"AE:getMaxAudioInstance()", "32"},
        {"AE:setMaxAudioInstance(0)", "false"},
        {"tolua.type(AE:getDefaultProfile())", "ccexp.AudioProfile"},
        {"AE:getProfile('p').name", "p"},
        {"AE:getProfile('none')", "nil"},
        {"AE:getProfile(7)", "nil"},
        {"AE:play2d()", "ccexp.AudioEngine:play2d has wrong number of arguments: 0, was expecting 1\n "},
        {"AE:play2d(tone, false, 1, nil, 5)",
         "ccexp.AudioEngine:play2d has wrong number of arguments: 5, was expecting 1\n "},
        {"AE:play2d(tone, false, 1, {})", "invalid arguments in function 'lua_engine_audioengine_AudioEngine_play2d'"},
        {"AE:play2d(tone, false, 1, cc.Node:create())",
         "invalid arguments in function 'lua_engine_audioengine_AudioEngine_play2d'"},
        {"AE:setVolume('x', 1)", "invalid arguments in function 'lua_engine_audioengine_AudioEngine_setVolume'"},
        {"AE:stop()", "ccexp.AudioEngine:stop has wrong number of arguments: 0, was expecting 1\n "},
        {"AE:getProfile()", "ccexp.AudioEngine:getProfile has wrong number of arguments: 0, was expecting 1"},
        {"AE:getProfile({})", "ccexp.AudioEngine:getProfile has wrong number of arguments: 1, was expecting 1"},
        {"AE:setFinishCallback(1)",
         "ccexp.AudioEngine:setFinishCallback has wrong number of arguments: 1, was expecting 2\n "},
        {"AE:setFinishCallback(1.5, print)",
         "invalid arguments in function 'lua_engine_audioengine_AudioEngine_setFinishCallback'"},
        {"AE:setFinishCallback(1, 'f')",
         "invalid arguments in function 'lua_engine_audioengine_AudioEngine_setFinishCallback'"},
        {"AE['end'](AE) == AE", "true"},
        {"ccexp.AudioProfile:new(1)",
         "ccexp.AudioProfile:AudioProfile has wrong number of arguments: 1, was expecting 0 \n"},
    });
}

// Checks the properties from both sides: scripts write and read them back, then C++ reads the same
// record, and finally the engine obeys a limit set by a script.
TEST_F(AudioScript, ProfilePropertiesReadAndWriteTheEngineRecord) {
    ASSERT_EQ("", run("p = ccexp.AudioProfile:new()"));
    // The first three rows need the untouched profile, so they must stay ahead of the writes.
    // maxInstances is a whole number without sign: 3.9 is cut to 3, and -1 wraps to 4294967295,
    // which is 2 to the power of 32 less 1. A number given as the name is stored as its text.
    check({
        {"p.name", ""},
        {"p.maxInstances", "0"},
        {"p.minDelay", "0"},
        {"(function() p.maxInstances = 3.9 return p.maxInstances end)()", "3"},
        {"(function() p.maxInstances = -1 return p.maxInstances end)()", "4294967295"},
        {"(function() p.minDelay = 0.125 return p.minDelay end)()", "0.125"},
        {"(function() p.name = 7 return p.name end)()", "7"},
        {"(function() p.name = {} end)()", "'ccexp.AudioProfile.name' takes a string or a number, got table"},
        {"(function() p.minDelay = 'soon' end)()", "'ccexp.AudioProfile.minDelay' takes a number, got string"},
        // On the class table itself: refused, not read as an object.
        {"select(2, pcall(function() return ccexp.AudioProfile.name end)):find(\"invalid 'self'\", 1, true) ~= nil",
         "true"},
        {"(function() ccexp.AudioProfile.minDelay = 1 end)()",
         "invalid 'self' in function 'ccexp.AudioProfile.minDelay': 'ccexp.AudioProfile' expected, got 'table'"},
    });
    // The engine's default profile is the engine's own record.
    ASSERT_EQ("", run("ccexp.AudioEngine:getDefaultProfile().minDelay = 0.5"));
    // Exact comparison works here because 0.5 has an exact binary form.
    EXPECT_EQ(engine::experimental::AudioEngine::getDefaultProfile()->minDelay, 0.5);
    // The default profile is shared with the engine, so the delay is put back before anything else
    // is played.
    ASSERT_EQ("", run("ccexp.AudioEngine:getDefaultProfile().minDelay = 0"));
    // A script profile limits what is played with it.
    ASSERT_EQ("", run("one = ccexp.AudioProfile:new() one.name = 'one' one.maxInstances = 1"));
    // Looping keeps this sound alive, so it still takes up the single permitted instance when the
    // next line asks for another.
    EXPECT_GT(std::stoi(eval("ccexp.AudioEngine:play2d(tone, true, 1, one)")), 0);
    // One instance is running and the limit is 1, so the play is refused with -1. The profile's
    // delay was left at 0, which rules it out as the reason.
    EXPECT_EQ(eval("ccexp.AudioEngine:play2d(tone, true, 1, one)"), "-1");
}

// Each name is 200 letters plus a number, too long to be stored inside the string object, so a
// profile that was not deleted would leave a block behind. The collector runs twice because Lua
// finalizes a userdata in one cycle and frees its memory in a later one.
TEST_F(AudioScript, CollectedProfilesAreDeleted) {
    // Leak-checked under AddressSanitizer: each name holds heap memory.
    ASSERT_EQ("", run("for i = 1, 50 do local p = ccexp.AudioProfile:new() p.name = string.rep('n', 200) .. i end"
                      " collectgarbage() collectgarbage()"));
    // A profile the engine hands out is not the script's to delete.
    ASSERT_EQ("", run("local d = ccexp.AudioEngine:getDefaultProfile() d = nil collectgarbage() collectgarbage()"));
    // Reads the record after its script value has been collected. Had the collection deleted it,
    // this would touch freed memory.
    EXPECT_EQ(eval("ccexp.AudioEngine:getDefaultProfile().maxInstances"), "0");
}

// Follows the script function by the number of handlers held, which shows a leak that counting the
// calls alone would miss.
TEST_F(AudioScript, FinishCallbackCallsTheScriptOnceAndFreesItsFunction) {
    // Taken first, so the checks compare differences and do not depend on handlers that already
    // exist.
    const int handlersBefore = handlerCount();
    ASSERT_EQ("", run("calls = {} id = ccexp.AudioEngine:play2d(tone)"
                      " ccexp.AudioEngine:setFinishCallback(id, function(...) calls[#calls + 1] = {...} end)"));
    EXPECT_EQ(handlerCount(), handlersBefore + 1);
    EXPECT_TRUE(audio_test::tickUntil([&] { return eval("#calls") == "1"; }));
    // Ticks on after the first call, so that a second one would have time to show up.
    audio_test::tickFor(0.1);
    EXPECT_EQ(eval("#calls"), "1");
    // The callback receives the sound's id and the path it was played from, in that order.
    EXPECT_EQ(eval("calls[1][1] == id and calls[1][2] == tone"), "true");
    // Back at the starting count: the function is let go once it has been called, without the
    // script doing anything.
    EXPECT_EQ(handlerCount(), handlersBefore);

    // Stopped, or not playing at all: never called, and freed.
    ASSERT_EQ("", run("calls = {} id = ccexp.AudioEngine:play2d(tone)"
                      " ccexp.AudioEngine:setFinishCallback(id, function() calls[#calls + 1] = 1 end)"
                      " ccexp.AudioEngine:stop(id)"
                      " ccexp.AudioEngine:setFinishCallback(424242, function() calls[#calls + 1] = 2 end)"));
    // Checked before any tick, so both functions must have been released at once: the first by
    // stop, the second because no sound has that id.
    EXPECT_EQ(handlerCount(), handlersBefore);
    // Longer than the 0.25 second tone, so a callback still attached to its end would have fired
    // by now.
    audio_test::tickFor(0.4);
    EXPECT_EQ(eval("#calls"), "0");
}

} // namespace
} // namespace manual_test
