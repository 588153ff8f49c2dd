// Calls that come back later: asynchronous texture loads, screen captures
// after the next frame, and console commands over a loopback connection.
#include "tests/bindings/manual_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/2d/Layer.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "support/gl_frame.h"

namespace manual_test {
namespace {

using ManualAsync = ManualTest;
using Clock = std::chrono::steady_clock;

// Starts script calls that finish on a later frame or on another thread, checks that nothing
// arrives inside the call, then steps frames until the results are in. Callbacks made by recorder
// append their name and arguments to the script global calls, which takeCalls reads and empties.
// Tests that pass script functions to loads and captures compare handlerCount before and after,
// since a callback that is not given back would leak its function. Polling goes through stepUntil,
// which keeps a lost callback from hanging the run. One synchronous lookup, findChildren, is
// tested here as well.
const std::string kImage = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/sprites/atlas.png";

// Runs the step until the condition holds; false after five seconds.
template <class Condition, class Step>
bool stepUntil(Condition done, Step step) {
    // A steady clock, so a change of the system time cannot shorten or stretch the limit.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The condition is asked before the first step, so one that already holds costs no frame. It
    // may have side effects, such as collecting calls, and runs once per round.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        // The step runs on the test's own thread. The short sleep after it leaves time for the
        // loader to work.
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(ManualAsync, AsyncLoadsCallBackOnceOnALaterFrame) {
    // The count before any load. Each pending load holds one handler, so the count must be back
    // here at the end.
    const int handlers = handlerCount();
    ASSERT_EQ("", run("cache = cc.Director:getInstance():getTextureCache(); calls = ''"));
    ASSERT_EQ("", run("cache:addImageAsync('" + kImage + "', recorder('loaded'))"));
    ASSERT_EQ("", run("cache:addImageAsync('/no/such/image.png', recorder('missing'))"));
    // Nothing arrives inside the call.
    EXPECT_EQ("", takeCalls());
    // takeCalls empties the record, and the two loads may finish on different frames, so the
    // pieces are collected here.
    std::string calls;
    ASSERT_TRUE(stepUntil(
        [&] {
            calls += takeCalls();
            return calls.find("loaded") != std::string::npos && calls.find("missing") != std::string::npos;
        },
        [this] { tick(0.016f); }));
    EXPECT_NE(std::string::npos, calls.find("loaded(cc.Texture2D)"));
    // A file that cannot be loaded still calls back, with nil in place of a texture.
    EXPECT_NE(std::string::npos, calls.find("missing(nil)"));
    // Further frames would show a callback that fires a second time.
    for (int i = 0; i < 3; ++i)
        tick(0.016f);
    EXPECT_EQ("", takeCalls());
    EXPECT_EQ(handlers, handlerCount());
    // The texture went into the cache under the file's path.
    EXPECT_EQ("true", eval("cache:getTextureForKey('" + kImage + "') ~= nil"));
    // Already cached: still a later frame.
    ASSERT_EQ("", run("cache:addImageAsync('" + kImage + "', recorder('again'))"));
    EXPECT_EQ("", takeCalls());
    // No file has to be read this time, so a single frame is enough and no polling is needed.
    tick(0.016f);
    EXPECT_EQ("again(cc.Texture2D)", takeCalls());
    run("cache = nil");
}

// Three ways a load can end without a normal callback: unbound, raising an error, or still queued
// at quit. Each must give its handler back.
TEST_F(ManualAsync, UnboundAndRaisingLoadsFreeTheirHandlers) {
    const int handlers = handlerCount();
    // The same shared cache that the script uses, fetched natively to call unbindImageAsync and
    // waitForQuit.
    auto* cache = engine::Director::getInstance()->getTextureCache();
    ASSERT_EQ("", run("cache = cc.Director:getInstance():getTextureCache()"));
    ASSERT_EQ("", run("cache:addImageAsync('" + kImage + "', recorder('dropped'))"));
    EXPECT_EQ(handlers + 1, handlerCount());
    // Frees the handler at once, without waiting for the load itself.
    cache->unbindImageAsync(kImage);
    EXPECT_EQ(handlers, handlerCount());
    ASSERT_EQ("",
              run("cache:addImageAsync('" + kImage + "', function() calls = calls .. 'raised'; error('boom') end)"));
    // Reads calls with eval instead of takeCalls, so the text stays in place for the exact
    // comparison at the end.
    ASSERT_TRUE(stepUntil([&] { return eval("calls").find("raised") != std::string::npos; }, [this] { tick(0.016f); }));
    EXPECT_EQ(handlers, handlerCount());
    // Loads still queued when the loader quits are dropped, handlers freed.
    ASSERT_EQ("", run("cache:addImageAsync('" + kImage + "', recorder('late'))"));
    cache->waitForQuit();
    EXPECT_EQ(handlers, handlerCount());
    // Gives a callback that was wrongly kept the chance to run.
    tick(0.016f);
    // An exact match: neither 'dropped' nor 'late' was ever called, and the raising callback ran
    // once.
    EXPECT_EQ("raised", takeCalls());
    EXPECT_EQ(
        "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 2\n",
        run("cache:addImageAsync('x')"));
    run("cache = nil");
}

// Fills the frame with red, captures it in several formats at once, and reads the written files
// back to check size and colour.
TEST_F(ManualAsync, CaptureScreenWritesTheNextFrameAsPngAndJpeg) {
    engine::GLViewImpl* view = gltest::sharedView();
    if (!view)
        GTEST_SKIP() << "no offscreen GL on this machine";
    // Frame and design size are equal, so one design unit is one pixel and the images must measure
    // 32 by 16.
    view->setFrameSize(32, 16);
    view->setDesignResolutionSize(32, 16, engine::ResolutionPolicy::EXACT_FIT);
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255)));

    // mkdtemp writes the final name into this buffer, so it has to be a modifiable array.
    char pattern[] = "/tmp/manual_capture_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string dir = pattern;
    const int handlers = handlerCount();
    ASSERT_EQ("", run("cc.utils:captureScreen(recorder('png'), '" + dir + "/frame.png')"));
    // Called with a dot and nil in the place of self, which shows that the function does not
    // depend on it.
    ASSERT_EQ("", run("cc.utils.captureScreen(nil, recorder('jpg'), '" + dir + "/frame.jpg')"));
    // The ending .bmp is not a format it writes. The callback still comes, with false and the
    // path.
    ASSERT_EQ("", run("cc.utils:captureScreen(recorder('bad'), '" + dir + "/frame.bmp')"));
    EXPECT_EQ("", takeCalls());
    // A full main loop instead of tick, because a capture needs a drawn frame.
    director->mainLoop(0.0f);
    // All three captures are served by the same frame, and their callbacks come in the order of
    // the calls.
    EXPECT_EQ("png(true," + dir + "/frame.png)jpg(true," + dir + "/frame.jpg)bad(false," + dir + "/frame.bmp)",
              takeCalls());
    EXPECT_EQ(handlers, handlerCount());
    for (const char* name : {"/frame.png", "/frame.jpg"}) {
        SCOPED_TRACE(name);
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithImageFile(dir + name));
        EXPECT_EQ(32, image->getWidth());
        EXPECT_EQ(16, image->getHeight());
        const unsigned char* p = image->getData().data();
        // A file without alpha is decoded to three bytes a pixel, so the step between pixels
        // depends on the image.
        const int channels = image->hasAlpha() ? 4 : 3;
        // Row 8, column 16: pixel 8 * 32 + 16 = 272, which is byte 1088 with four channels or 816
        // with three.
        const unsigned char* middle = p + (8 * 32 + 16) * channels;
        // JPEG is lossy, so the channels may be slightly off pure red.
        EXPECT_NEAR(255, middle[0], 8);
        EXPECT_NEAR(0, middle[1], 8);
        EXPECT_NEAR(0, middle[2], 8);
        image->release();
    }
    // A relative name goes under the writable path.
    auto* files = engine::FileUtils::getInstance();
    // FileUtils is shared, so the writable path is put back right after the capture, before
    // anything is checked.
    const std::string savedWritable = files->getWritablePath();
    files->setWritablePath(dir + "/");
    ASSERT_EQ("", run("cc.utils:captureScreen(recorder('relative'), 'shot.png')"));
    director->mainLoop(0.0f);
    files->setWritablePath(savedWritable);
    EXPECT_EQ("relative(true," + dir + "/shot.png)", takeCalls());
    // rmdir removes only an empty directory, so the files have to go first.
    for (const char* name : {"/frame.png", "/frame.jpg", "/shot.png"})
        std::remove((dir + name).c_str());
    ::rmdir(pattern);
    // The view is shared between tests, so the director lets go of it here.
    director->setOpenGLView(nullptr);
}

// An OpenGL error stays pending until someone asks for it, so the capture meets one left behind by
// a script. It must report that error in the log and still write the picture.
TEST_F(ManualAsync, CaptureScreenAfterAScriptsGLErrorStillWritesAndNamesTheError) {
    engine::GLViewImpl* view = gltest::sharedView();
    if (!view)
        GTEST_SKIP() << "no offscreen GL on this machine";
    view->setFrameSize(8, 8);
    view->setDesignResolutionSize(8, 8, engine::ResolutionPolicy::EXACT_FIT);
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    char pattern[] = "/tmp/manual_capture_error_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string dir = pattern;
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it has to be removed while lines still exists.
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // 0x1234 is no capability: GL_INVALID_ENUM (0x0500) stays pending.
    ASSERT_EQ("", run("gl.enable(0x1234) cc.utils:captureScreen(recorder('shot'), '" + dir + "/after_error.png')"));
    director->mainLoop(0.0f);
    engine::removeLogSink(sink);
    EXPECT_EQ("shot(true," + dir + "/after_error.png)", takeCalls());
    bool named = false;
    for (const std::string& line : lines)
        named = named || line.find("GL error 0x0500") != std::string::npos;
    // On failure the collected log lines are printed, to show what was reported instead.
    EXPECT_TRUE(named) << ::testing::PrintToString(lines);
    auto* image = new engine::Image();
    EXPECT_TRUE(image->initWithImageFile(dir + "/after_error.png"));
    image->release();
    std::remove((dir + "/after_error.png").c_str());
    ::rmdir(pattern);
    director->setOpenGLView(nullptr);
}

// Three children named a, b, a carry the tags 1, 2, 3, so a search for 'a' must return the first
// and the third.
TEST_F(ManualAsync, FindChildrenGivesMatchesOrAnEmptyTable) {
    ASSERT_EQ("", run(R"(
        root = cc.Node:create()
        for i = 1, 3 do local c = cc.Node:create(); c:setName(i == 2 and 'b' or 'a'); c:setTag(i); root:addChild(c) end
        found = cc.utils:findChildren(root, 'a')
        tags = found[1]:getTag() .. found[2]:getTag()
    )"));
    EXPECT_EQ("2", eval("#found"));
    // The tags 1 and 3 joined as text, which also shows that matches keep the order of the
    // children.
    EXPECT_EQ("13", eval("tags"));
    EXPECT_EQ("0", eval("#cc.utils:findChildren(root, 'none')"));
    // A root that is not a node, here a number and below an action, gives an empty table rather
    // than an error, so scripts can use the result without a check.
    EXPECT_EQ("0", eval("#cc.utils:findChildren(5, 'a')"));
    EXPECT_EQ("0", eval("#cc.utils:findChildren(cc.MoveBy:create(1, {x = 0, y = 0}), 'a')"));
    run("root, found, tags = nil");
}

// A loopback client of the console: connects, sends lines, reads what comes back.
class Client {
public:
    // Opens the connection at once. The caller has to check connected(), since a constructor
    // cannot return a failure.
    explicit Client(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A receive timeout of 20 ms, which lets read() return when no more data is coming.
        timeval timeout{0, 20000};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // The system completes the handshake for a listening socket, so this can succeed before
        // the console has accepted the client.
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(_fd); }
    bool connected() const { return _connected; }
    // Adds no newline, so the caller includes it and may send several lines together. MSG_NOSIGNAL
    // turns a connection closed by the other side into an error instead of a signal that would end
    // the process.
    void sendLine(const std::string& line) { (void)::send(_fd, line.data(), line.size(), MSG_NOSIGNAL); }
    // Whatever arrived, read without blocking for long.
    std::string read() {
        std::string text;
        char buffer[512];
        ssize_t got;
        // Ends on 0, when the peer has closed, and on -1, which includes the timeout.
        while ((got = ::recv(_fd, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

private:
    int _fd = -1;
    bool _connected = false;
};

// Registers commands from a script, sends them through a real socket, and checks both the script's
// record and the text the client receives.
TEST_F(ManualAsync, ConsoleCommandsOverLoopback) {
    auto* console = engine::Console::create();
    // Port 0 lets the system pick a free one, so parallel runs do not collide. The client asks for
    // the number below.
    ASSERT_TRUE(console->listenOnTCP(0));
    setGlobal("console", console, "cc.Console");
    ASSERT_EQ("", run(R"(
        same = console:addCommand({name = 'deal', help = 'Deal cards'}, function(fd, args)
            calls = calls .. 'deal(' .. args .. ')'
            console:send(fd, 'dealt ' .. args .. '\n')
        end) == console
        console:addCommand({name = 'quiet'}, recorder('quiet'))
    )"));
    EXPECT_EQ("true", eval("same"));
    Client client(console->getListeningPort());
    ASSERT_TRUE(client.connected());
    std::string received;
    // Three commands in a single send, so the console has to split the data into lines itself.
    client.sendLine("deal 3 cards\nhelp\nquiet\n");
    ASSERT_TRUE(stepUntil(
        [&] {
            received += client.read();
            // Waits for both ends: the help line of the command without help text, and the
            // callback of quiet, which is sent last.
            return received.find("quiet\t\n") != std::string::npos && eval("calls").find("quiet") != std::string::npos;
        },
        [this] { tick(0.016f); }));
    EXPECT_NE(std::string::npos, received.find("dealt 3 cards\n"));
    EXPECT_NE(std::string::npos, received.find("\tdeal\tDeal cards\n"));
    // Compares 19 characters, 13 for "deal(3 cards)" and 6 for "quiet(". What follows begins with
    // the descriptor, whose number varies. The arguments arrive without the command's name.
    EXPECT_EQ("deal(3 cards)quiet(", takeCalls().substr(0, 19));
    // A descriptor that is no client of this console gets nothing.
    int pipes[2];
    // A pipe is an open, writable descriptor that does not belong to any console client.
    ASSERT_EQ(0, ::pipe(pipes));
    ASSERT_EQ("", run("console:send(" + std::to_string(pipes[1]) + ", 'secret')"));
    char buffer[16];
    ::close(pipes[1]);
    // With the write end closed, an empty pipe reads as 0 at once instead of blocking. Any byte
    // sent would make the result positive.
    EXPECT_EQ(0, ::read(pipes[0], buffer, sizeof buffer));
    ::close(pipes[0]);
    // Waits: nothing for a negative or unreadable count.
    const auto start = Clock::now();
    ASSERT_EQ("", run("console:wait(-5); console:wait('x'); console:wait(0)"));
    // A generous limit that still catches a count wrongly taken as a long wait.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"console:wait()", "cc.Console:wait has wrong number of arguments: 0, was expecting 1"},
        {"console:send(1)", "cc.Console:send has wrong number of arguments: 1, was expecting 2"},
        {"console:addCommand({})", "cc.Console:addCommand has wrong number of arguments: 1, was expecting 2"},
    };
    // Here the whole error text is compared, not just its ending.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    console->stop();
    run("console, same = nil");
}

} // namespace
} // namespace manual_test
