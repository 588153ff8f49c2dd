// The demo in a real window under Xvfb: a screenshot shows felt, cards and
// the title where the scene puts them, and a click sent with xdotool on
// the button makes the demo react.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/textures/Image.h"

namespace {

bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shot {
    engine::Image image;
    bool load(const std::string& path) { return image.initWithImageFile(path); }
    // x, y from the window's top left.
    void at(int x, int y, int* r, int* g, int* b) const {
        const int channels = image.hasAlpha() ? 4 : 3;
        const unsigned char* p = &image.getData()[(static_cast<std::size_t>(y) * image.getWidth() + x) * channels];
        *r = p[0];
        *g = p[1];
        *b = p[2];
    }
    template <class Pred>
    int count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int r, g, b;
                at(x, y, &r, &g, &b);
                n += pred(r, g, b) ? 1 : 0;
            }
        return n;
    }
};

bool isFelt(int r, int g, int b) { return r < 60 && g > 80 && g < 130 && b < 80; }
bool isCardFace(int r, int g, int b) { return r > 230 && g > 230 && b > 220; }
bool isCardBack(int r, int g, int b) { return r < 60 && g < 90 && b > 110; }

TEST(DemoWindow, ScreenshotShowsTheTableAndAClickOnTheButtonIsHeard) {
    for (const char* tool : {"xvfb-run", "xwd", "xdotool", "convert"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    char dir[] = "/tmp/varnokt-demo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = dir;
    // The window is 960 x 640 with the design size: the button's centre is
    // (480, 150) in the scene, (480, 490) from the window's top left.
    // Each step waits for what the game says (the window is there, the cards
    // are shown), however slow the machine, and gives up only when the host
    // has died; the outer timeout, under ctest's own, bounds a hang.
    const std::string script =
        "cd '" + out + "'; VARNOKT_DEMO_SECONDS=0 VARNOKT_CLIENT_BLOCK=VarnoktDemoWindow" + std::to_string(getpid()) +
        " '" VARNOKT_BINARY_DIR "/varnokt' -workdir '" VARNOKT_SOURCE_DIR "/examples/demo' > host.log 2>&1 & HOST=$!; "
        "alive() { kill -0 $HOST 2>/dev/null || { echo 'the host ended early' >> host.log; exit 3; }; }; "
        "until WID=$(xdotool search --name Varnokt 2>/dev/null | head -1) && [ -n \"$WID\" ]; do alive; sleep 0.1; "
        "done; "
        "until grep -q 'demo: cards shown face up' host.log; do alive; sleep 0.1; done; "
        "xwd -id $WID -silent | convert xwd:- dealt.png; "
        "xdotool mousemove --window $WID 480 490 click 1; "
        "until grep -q 'demo: cards shown face down' host.log; do alive; sleep 0.1; done; "
        "xwd -id $WID -silent | convert xwd:- clicked.png; kill $HOST; wait";
    const std::string command = "timeout 270 xvfb-run -a -s '-screen 0 1280x720x24' sh -c \"" + std::string([&] {
                                    std::string escaped;
                                    for (char c : script) {
                                        if (c == '"' || c == '$' || c == '\\')
                                            escaped += '\\';
                                        escaped += c;
                                    }
                                    return escaped;
                                }()) +
                                "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll(out + "/host.log");

    const std::string log = readAll(out + "/host.log");
    EXPECT_NE(log.find("demo: cards dealt and turned"), std::string::npos) << log;
    EXPECT_NE(log.find("demo: button clicked at (480, 150)"), std::string::npos) << log;

    Shot dealt, clicked;
    ASSERT_TRUE(dealt.load(out + "/dealt.png"));
    ASSERT_TRUE(clicked.load(out + "/clicked.png"));
    ASSERT_EQ(dealt.image.getWidth(), 960);
    ASSERT_EQ(dealt.image.getHeight(), 640);
    // Felt in the corners, the deck's back at (110, 300), five faces up in a row at y 300.
    EXPECT_EQ(dealt.count(0, 0, 40, 40, isFelt), 1600);
    EXPECT_GT(dealt.count(100, 290, 120, 310, isCardBack), 300);
    for (int i = 0; i < 5; ++i) {
        const int x = 260 + i * 120;
        EXPECT_GT(dealt.count(x - 40, 250, x + 40, 270, isCardFace), 1000) << "card " << i;
    }
    // The selected (first) card's vector outline: a yellow band left of it, none left of the second.
    auto isOutline = [](int r, int g, int b) { return r > 200 && g > 170 && b < 110; };
    EXPECT_GT(dealt.count(200, 250, 214, 350, isOutline), 300);
    EXPECT_EQ(dealt.count(320, 250, 334, 350, isOutline), 0);
    // The unplayable card at (850, 140) from the bottom: its blue back drawn grey.
    auto isGrey = [](int r, int g, int b) { return r > 30 && r < 200 && std::abs(r - g) < 10 && std::abs(g - b) < 10; };
    EXPECT_GT(dealt.count(830, 480, 870, 520, isGrey), 800);
    EXPECT_EQ(dealt.count(830, 480, 870, 520, isCardBack), 0);
    // The title: light text over the felt around (480, 60) from the top.
    EXPECT_GT(dealt.count(300, 35, 660, 85, [](int r, int g, int b) { return r > 200 && g > 190 && b < 210; }), 200);
    EXPECT_EQ(dealt.count(300, 35, 660, 85, isCardFace), 0);
    // After the click the cards show their backs.
    for (int i = 0; i < 5; ++i) {
        const int x = 260 + i * 120;
        EXPECT_GT(clicked.count(x - 40, 250, x + 40, 270, isCardBack), 800) << "card " << i;
    }
    for (const char* name : {"host.log", "dealt.png", "clicked.png"})
        std::remove((out + "/" + name).c_str());
    rmdir(dir);
}

} // namespace
