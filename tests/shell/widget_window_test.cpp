// Widgets in a real X window (Xvfb), photographed with xwd once the game
// says it has drawn a few frames: a button's title sits centred on the
// button, a tinted text and a faded button show their colour, a list view
// and a page view show only their rectangle, and a layer drawn after the
// list is whole.

#include <cstdlib>
#include <vector>

#include "engine/textures/Image.h"
#include "host_process.h"

namespace {

using hosttest::HostProcessTest;
using hosttest::readFile;
using hosttest::writeFile;

// The screenshot, read with x and y from the window's top left.
struct WindowShot {
    engine::Image image;
    bool load(const std::string& path) { return image.initWithImageFile(path); }
    template <class Pred>
    int count(int x0, int y0, int x1, int y1, Pred pred) const {
        const int channels = image.hasAlpha() ? 4 : 3;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p =
                    &image.getData()[(static_cast<std::size_t>(y) * image.getWidth() + x) * channels];
                n += pred(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

bool shotWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool shotRed(int r, int g, int b) { return r > 200 && g < 40 && b < 40; }
bool shotGreen(int r, int g, int b) { return g > 200 && r < 40 && b < 40; }
bool shotBlue(int r, int g, int b) { return b > 140 && r < 40 && g < 40; }

TEST_F(HostProcessTest, WidgetsInTheWindowShowTextTintsAndClipsWhereTheyBelong) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                    "command -v xwd >/dev/null 2>&1 && command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool, xwd or convert is not installed";
    const std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 400, "height": 300, "name": "UiWidgets"}})");
    writeFile(game + "/res/readme.txt", "the button image is written below");
    {
        std::vector<unsigned char> blue(32 * 16 * 4);
        for (std::size_t i = 0; i < blue.size(); i += 4) {
            blue[i + 2] = 160;
            blue[i + 3] = 255;
        }
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(blue.data(), blue.size(), 32, 16, 8));
        ASSERT_TRUE(image.saveToFile(game + "/res/button.png", false));
    }
    // Design points from the bottom left; the window's top left is y 300.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local scene = cc.Scene:create()
        -- A 160 x 60 button centred at (110, 220): x 30..190, y 190..250.
        local button = ccui.Button:create('button.png')
        button:setScale9Enabled(true)
        button:setContentSize({width = 160, height = 60})
        button:setPosition(110, 220)
        button:setTitleText('Play')
        button:setTitleFontSize(28)
        scene:addChild(button)
        -- A red text around (110, 140) and a half-faded button around (110, 60).
        local tinted = ccui.Text:create('Tinted', 'Arial', 28)
        tinted:setPosition(110, 140)
        tinted:setColor({r = 255, g = 0, b = 0})
        scene:addChild(tinted)
        local faded = ccui.Button:create('button.png')
        faded:setScale9Enabled(true)
        faded:setContentSize({width = 120, height = 40})
        faded:setPosition(110, 60)
        faded:runAction(cc.FadeTo:create(0, 128))
        scene:addChild(faded)
        -- A 150 x 100 list at (230, 150) with ten 20-point red rows: half of them overflow.
        local list = ccui.ListView:create()
        list:setContentSize({width = 150, height = 100})
        list:setPosition(230, 150)
        for i = 1, 10 do
            local row = ccui.Layout:create()
            row:setContentSize({width = 150, height = 20})
            row:setBackGroundColorType(1)
            row:setBackGroundColor({r = 255, g = 0, b = 0})
            list:pushBackCustomItem(row)
        end
        scene:addChild(list)
        -- Drawn after the list, across its bottom edge.
        local after = cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 100, 20)
        after:setPosition(300, 140)
        scene:addChild(after)
        -- A 100 x 60 page view at (250, 20): the first (red) page shows, its blue neighbours do not.
        local pages = ccui.PageView:create()
        pages:setContentSize({width = 100, height = 60})
        pages:setPosition(250, 20)
        for i, color in ipairs({{r = 255, g = 0, b = 0}, {r = 0, g = 0, b = 255}, {r = 0, g = 0, b = 255}}) do
            local page = ccui.Layout:create()
            page:setContentSize({width = 100, height = 60})
            page:setBackGroundColorType(1)
            page:setBackGroundColor(color)
            pages:addPage(page)
        end
        scene:addChild(pages)
        local frames = 0
        local entry
        entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
            frames = frames + 1
            if frames == 5 then
                cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)
                release_print('widgets drawn')
            end
        end, 0, false)
        cc.Director:getInstance():runWithScene(scene)
    )");
    writeFile(root + "/run.sh", hosttest::kWaitUntilPrintedShell + R"(
        "$1" -workdir "$2" > "$3" 2>&1 &
        pid=$!
        wait_until_printed 'widgets drawn' 1 "$3"
        wid=$(xdotool search --name UiWidgets | head -n 1)
        xwd -id "$wid" -silent | convert xwd:- "$4"
        kill $pid
        wait $pid
        true
    )");
    const std::string shotPath = root + "/shot.png";
    const std::string log = root + "/game.log";
    const std::string command = "LSAN_OPTIONS=exitcode=0 VARNOKT_CLIENT_BLOCK=" + block +
                                " VARNOKT_MAX_FRAMES=3000 timeout 60 xvfb-run -a -s '-screen 0 640x480x24' sh " + root +
                                "/run.sh " + VARNOKT_BINARY_DIR + "/varnokt " + game + " " + log + " " + shotPath +
                                " > " + root + "/xvfb.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(root + "/xvfb.log") << readFile(log);
    WindowShot shot;
    ASSERT_TRUE(shot.load(shotPath)) << readFile(root + "/xvfb.log") << readFile(log);
    ASSERT_EQ(shot.image.getWidth(), 400);
    ASSERT_EQ(shot.image.getHeight(), 300);

    // The title: white ink inside the button (x 30..190, y 50..110 from the top), centred on it.
    EXPECT_GT(shot.count(30, 50, 190, 110, shotWhite), 150);
    EXPECT_EQ(shot.count(0, 0, 400, 48, shotWhite) + shot.count(192, 0, 400, 300, shotWhite), 0);
    EXPECT_NEAR(shot.count(30, 50, 110, 110, shotWhite), shot.count(110, 50, 190, 110, shotWhite),
                shot.count(30, 50, 190, 110, shotWhite) / 5);
    EXPECT_NEAR(shot.count(30, 50, 190, 80, shotWhite), shot.count(30, 80, 190, 110, shotWhite),
                shot.count(30, 50, 190, 110, shotWhite) / 3);
    // The tinted text is red, with no white left; the faded button is half its blue.
    EXPECT_GT(shot.count(30, 140, 190, 180, shotRed), 100);
    EXPECT_EQ(shot.count(30, 140, 190, 180, shotWhite), 0);
    EXPECT_GT(shot.count(52, 222, 168, 258, [](int r, int g, int b) { return r < 10 && g < 10 && b > 70 && b < 90; }),
              3500);
    EXPECT_EQ(shot.count(52, 222, 168, 258, shotBlue), 0);
    // The list (x 230..380, y 50..150) is red inside and nothing is red under it; the layer after is whole.
    EXPECT_EQ(shot.count(232, 52, 378, 138, shotRed), 146 * 86); // above the layer drawn after
    EXPECT_EQ(shot.count(230, 152, 300, 218, shotRed), 0);
    EXPECT_EQ(shot.count(301, 141, 399, 159, shotGreen), 98 * 18);
    // The page view (x 250..350, y 220..280) shows its first page only.
    EXPECT_EQ(shot.count(252, 222, 348, 278, shotRed), 96 * 56);
    EXPECT_EQ(shot.count(352, 200, 400, 300, shotBlue), 0);
}

} // namespace
