// The real program in a real X window (Xvfb): xdotool clicks an edit box
// and types into it through the window's character and key callbacks; the
// box's script handler hears each editing event with the text so far.
//
// Only characters the keymap has are typed: xdotool types any other by
// mapping a spare key, sending it and mapping the key back, and a window
// that reads the event after that gets no character (more often the busier
// the machine). Characters beyond the keymap go through the window's
// character callback in WindowInput's tests.

#include <cstdlib>

#include "host_process.h"

namespace {

using hosttest::HostProcessTest;
using hosttest::readFile;
using hosttest::writeFile;

TEST_F(HostProcessTest, XdotoolTypesIntoAnEditBoxInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 400, "height": 300, "name": "UiTyping"}})");
    // A 200 x 40 box centred at the design point (100, 200): x 0..200, y 180..220.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local scene = cc.Scene:create()
        local box = ccui.EditBox:create({width = 200, height = 40}, ccui.Scale9Sprite:create())
        box:setPosition(100, 200)
        box:registerScriptEditBoxHandler(function(name, sender)
            release_print('edit ' .. name .. ' [' .. sender:getText() .. '] ' .. tolua.type(sender))
            if name == 'return' then cc.Director:getInstance():endToLua() end
        end)
        scene:addChild(box)
        scene:registerScriptHandler(function(event)
            if event == 'enterTransitionFinish' then release_print('ui ready') end
        end)
        cc.Director:getInstance():runWithScene(scene)
    )");
    // Clicks the box at (100, 100) from the window's top left, types a
    // letter, a capital (with Shift), takes the last back, types a digit and
    // presses Enter; each step waits until the handler has printed what the
    // step before caused.
    writeFile(root + "/run.sh", hosttest::kWaitUntilPrintedShell + R"sh(
        export LC_ALL=C.UTF-8
        log="$3"
        "$1" -workdir "$2" > "$log" 2>&1 &
        pid=$!
        wait_until_printed 'ui ready' 1 "$log"
        wid=$(xdotool search --name UiTyping | head -n 1)
        xdotool mousemove --window "$wid" 100 100 click 1
        wait_until_printed 'edit began' 1 "$log"
        xdotool type --window "$wid" 'a'
        wait_until_printed 'edit changed' 1 "$log"
        xdotool type --window "$wid" 'B'
        wait_until_printed 'edit changed' 2 "$log"
        xdotool key --window "$wid" BackSpace
        wait_until_printed 'edit changed' 3 "$log"
        xdotool type --window "$wid" '7'
        wait_until_printed 'edit changed' 4 "$log"
        xdotool key --window "$wid" Return
        wait $pid
    )sh");
    const std::string log = root + "/game.log";
    // Under the address sanitizer Mesa keeps a few blocks past exit: the leak
    // report stays in the log, the status stays the program's own.
    const std::string command = "LSAN_OPTIONS=exitcode=0 VARNOKT_CLIENT_BLOCK=" + block +
                                " VARNOKT_MAX_FRAMES=3000 timeout 60 xvfb-run -a -s '-screen 0 640x480x24' sh " + root +
                                "/run.sh " + VARNOKT_BINARY_DIR + "/varnokt " + game + " " + log + " > " + root +
                                "/xvfb.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readFile(log);
    EXPECT_EQ(status, 0) << readFile(root + "/xvfb.log") << output;
    const char* expected[] = {
        "[LUA-print] edit began [] ccui.EditBox",     "[LUA-print] edit changed [a] ccui.EditBox",
        "[LUA-print] edit changed [aB] ccui.EditBox", "[LUA-print] edit changed [a] ccui.EditBox",
        "[LUA-print] edit changed [a7] ccui.EditBox", "[LUA-print] edit ended [a7] ccui.EditBox",
        "[LUA-print] edit return [a7] ccui.EditBox",
    };
    std::size_t from = 0;
    for (const char* line : expected) {
        const std::size_t at = output.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << " (in order)\n" << output;
        if (at != std::string::npos)
            from = at + 1;
    }
}

} // namespace
