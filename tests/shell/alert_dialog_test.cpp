// The real program in a real X window (Xvfb): cc.Native's alerts and text
// input open a dialog window each, which xdotool answers with a click on OK,
// Escape, and typing ended by Enter or Escape, and a window manager's close
// request (WM_DELETE_WINDOW, sent with Xlib through python3) cancels; the
// scripts hear the answers in order and the run ends.

#include <cstdlib>

#include "host_process.h"

namespace {

using hosttest::HostProcessTest;
using hosttest::readFile;
using hosttest::writeFile;

TEST_F(HostProcessTest, AlertsAndTextInputAreAnsweredInADialogWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // What a window manager sends when the player closes a window.
    writeFile(root + "/wm_close.py", R"(
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XCloseDisplay(display)
)");
    const std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 400, "height": 300, "name": "AlertGame"}})");
    writeFile(game + "/src/ignore_update/main.lua", R"(
        cc.Director:getInstance():runWithScene(cc.Scene:create())
        local frames = 0
        cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
            frames = frames + 1
            if frames ~= 3 then return end
            for _, title in ipairs({'AlertOne', 'AlertTwo'}) do
                cc.Native:createAlert(title, 'Quit the table?', 'Cancel')
                cc.Native:showAlert(function(e) release_print(title .. ' ' .. e.action .. ' ' .. e.buttonIndex) end)
            end
            release_print('typed [' .. cc.Native:getInputText('InputOne', 'Your name', 'dflt') .. ']')
            release_print('kept [' .. cc.Native:getInputText('InputTwo', 'Your name', 'dflt') .. ']')
            cc.Native:createAlert('AlertThree', 'Leave?', 'Cancel')
            cc.Native:showAlert(function(e) release_print('AlertThree ' .. e.action .. ' ' .. e.buttonIndex) end)
            cc.Director:getInstance():endToLua()
        end, 0, false)
    )");
    // Each dialog is waited for by its caption. OK's middle: 42 + 170 from
    // the left, 27 from the bottom of the 150-pixel dialog.
    writeFile(root + "/run.sh", R"(
        "$1" -workdir "$2" > "$3" 2>&1 &
        pid=$!
        find() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
        wid=$(find AlertOne)
        xdotool mousemove --window "$wid" 212 123 click 1
        wid=$(find AlertTwo)
        xdotool key --window "$wid" Escape
        wid=$(find InputOne)
        xdotool type --window "$wid" --delay 50 'Ann'
        xdotool key --window "$wid" Return
        wid=$(find InputTwo)
        xdotool type --window "$wid" --delay 50 'Bob'
        xdotool key --window "$wid" Escape
        wid=$(find AlertThree)
        python3 ")" + root + R"(/wm_close.py" "$wid"
        wait $pid
    )");
    const std::string log = root + "/game.log";
    const std::string command = "LSAN_OPTIONS=exitcode=0 VARNOKT_CLIENT_BLOCK=" + block +
                                " timeout 40 xvfb-run -a -s '-screen 0 640x480x24' sh " + root + "/run.sh " +
                                VARNOKT_BINARY_DIR + "/varnokt " + game + " " + log + " > " + root + "/xvfb.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readFile(log);
    EXPECT_EQ(status, 0) << readFile(root + "/xvfb.log") << output;
    std::size_t at = 0;
    for (const char* line :
         {"[LUA-print] AlertOne clicked 1", "[LUA-print] AlertTwo clicked 2", "[LUA-print] typed [dfltAnn]",
          "[LUA-print] kept [dflt]", "[LUA-print] AlertThree clicked 2"}) {
        const std::size_t found = output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << output;
        if (found != std::string::npos)
            at = found;
    }
}

} // namespace
