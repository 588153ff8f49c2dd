// The real program in a real X window (Xvfb): xdotool moves the pointer
// over a ccui widget and clicks; the widget's click listener runs in the
// game's script and reports where the touch ended, in design coordinates.

#include <cstdlib>

#include "host_process.h"

namespace {

using hosttest::HostProcessTest;
using hosttest::readFile;
using hosttest::writeFile;

TEST_F(HostProcessTest, XdotoolClickPressesAWidgetInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 400, "height": 300, "name": "UiClick"}})");
    // A 200 x 300 touch panel on the left half of a 400 x 300 window.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local scene = cc.Scene:create()
        local panel = ccui.VBox:create({width = 200, height = 300})
        panel:setTouchEnabled(true)
        panel:addTouchEventListener(function(sender, phase) release_print('touch ' .. phase) end)
        panel:addClickEventListener(function(sender)
            local p = sender:getTouchEndPosition()
            release_print(string.format('pressed %d %d', p.x, p.y))
            cc.Director:getInstance():endToLua()
        end)
        scene:addChild(panel)
        scene:registerScriptHandler(function(event)
            if event == 'enterTransitionFinish' then release_print('ui ready') end
        end)
        cc.Director:getInstance():runWithScene(scene)
    )");
    // Waits for the scene, clicks the empty right half, then the panel at
    // (100, 100) from the window's top left: the design point (100, 200).
    writeFile(root + "/run.sh", hosttest::kWaitUntilPrintedShell + R"(
        "$1" -workdir "$2" > "$3" 2>&1 &
        pid=$!
        wait_until_printed 'ui ready' 1 "$3"
        wid=$(xdotool search --name UiClick | head -n 1)
        xdotool mousemove --window "$wid" 300 100 click 1
        sleep 0.3
        xdotool mousemove --window "$wid" 100 100 click 1
        wait $pid
    )");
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
    EXPECT_NE(output.find("[LUA-print] ui ready"), std::string::npos) << output;
    const std::size_t began = output.find("[LUA-print] touch 0");
    EXPECT_NE(began, std::string::npos) << output;
    EXPECT_EQ(output.find("[LUA-print] touch 0", began + 1), std::string::npos) << "the right half was pressed\n"
                                                                                << output;
    EXPECT_NE(output.find("[LUA-print] touch 2"), std::string::npos) << output;
    EXPECT_NE(output.find("[LUA-print] pressed 100 200"), std::string::npos) << output;
}

} // namespace
