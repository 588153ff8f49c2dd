// Director, scheduler, view, console, device and task-pool bindings seen
// from scripts: the scene stack through the director, the matrix stacks,
// the scheduler's time scale reaching scheduled callbacks, the console on
// loopback, and the static classes without a base.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>

#include "engine/base/AsyncTaskPool.h"
#include "engine/base/Console.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLViewImpl.h"
#include "tests/bindings/cc/sprites_fixture.h"

namespace bindings_test {
namespace {

using ::testing::EndsWith;

// Gives each test a director of its own. The director is a singleton that holds the scenes, the
// scheduler, the view and the console, so it is destroyed on both sides of a test to keep such
// state from leaking into the next one.
class DirectorBindings : public SpritesFixture {
protected:
    // Destroying comes first, so that anything the base setup takes from the director belongs to
    // the new instance. The global d is set last because it needs the script state that the base
    // prepares.
    void SetUp() override {
        engine::Director::destroyInstance();
        SpritesFixture::SetUp();
        ASSERT_EQ(run("d = cc.Director:getInstance()"), "");
    }
    // The base is taken down while the director still exists; in the opposite order its cleanup
    // could reach for an instance already gone.
    void TearDown() override {
        SpritesFixture::TearDown();
        engine::Director::destroyInstance();
    }
    // Advances the engine by one step of a chosen length, without waiting for real time, so
    // results that depend on dt are exact.
    void frame(float dt = 1.0f / 60) { engine::Director::getInstance()->mainLoop(dt); }
};

// A scene change takes effect in the next frame, which is why a frame runs before each look at the
// running scene. The stack goes a, then a b, then a c after the replace, then a c and an unnamed
// scene, and back to a alone.
TEST_F(DirectorBindings, SceneStackThroughTheDirector) {
    EXPECT_EQ(eval("d:getRunningScene()"), "nil");
    EXPECT_EQ(eval("d:getNotificationNode()"), "nil");
    // Each frame drains the autorelease pool: scenes are made right before the director takes them.
    ASSERT_EQ(run("a = cc.Scene:create(); d:runWithScene(a)"), "");
    frame();
    EXPECT_EQ(eval("d:getRunningScene() == a"), "true");
    ASSERT_EQ(run("b = cc.Scene:create(); d:pushScene(b)"), "");
    frame();
    EXPECT_EQ(eval("d:getRunningScene() == b"), "true");
    ASSERT_EQ(run("c = cc.Scene:create(); d:replaceScene(c)"), "");
    frame();
    EXPECT_EQ(eval("d:getRunningScene() == c"), "true");
    ASSERT_EQ(run("d:pushScene(cc.Scene:create())"), "");
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 3u);
    ASSERT_EQ(run("d:popToRootScene()"), "");
    frame();
    EXPECT_EQ(eval("d:getRunningScene() == a"), "true");

    // A node that is not a scene fails the conversion and changes nothing.
    EXPECT_THAT(run("d:pushScene(cc.Node:create())"),
                EndsWith("invalid arguments in function 'lua_engine_Director_pushScene'"));
    // One scene is left, so the pop to the root removed the two above it and the refused push
    // added nothing.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_THAT(run("d:endToLua(1)"), EndsWith("cc.Director:end has wrong number of arguments: 1, was expecting 0 \n"));
    // Brackets are needed because end is a reserved word in Lua. Nothing is found under that name,
    // although the message just above uses it.
    EXPECT_EQ(eval("d['end']"), "nil");
    EXPECT_EQ(eval("d.retain"), "nil");
    // An empty Lua stack shows that neither the successful nor the failing calls left values
    // behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

// Matrices are tables of sixteen numbers in column order, so counted from 1 the shift sits in 13,
// 14 and 15. Pushing first keeps the changes on a copy that the pop throws away.
TEST_F(DirectorBindings, MatrixStacksAndSpaceConversions) {
    const char* identityWithShift = "{1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1}";
    ASSERT_EQ(run(std::string("d:pushMatrix(0); d:loadMatrix(0, ") + identityWithShift + ")"), "");
    EXPECT_EQ(eval("d:getMatrix(0)[13] .. ',' .. d:getMatrix(0)[14]"), "7,8");
    ASSERT_EQ(run("d:multiplyMatrix(0, {1,0,0,0, 0,1,0,0, 0,0,1,0, 1,1,1,1})"), "");
    // The two shifts along x combine: 7 from the loaded matrix plus 1 from the multiplied one.
    EXPECT_EQ(eval("d:getMatrix(0)[13]"), "8");
    ASSERT_EQ(run("d:popMatrix(0)"), "");
    // The pop uncovers the matrix from before the push, which has no shift.
    EXPECT_EQ(eval("d:getMatrix(0)[13]"), "0");
    // Fifteen numbers are one short of a matrix, and the table is refused instead of being filled
    // up.
    EXPECT_THAT(run("d:loadMatrix(0, {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0})"),
                EndsWith("invalid arguments in function 'lua_engine_Director_loadMatrix'"));

    // The window size comes from the view, so the view has to be set before the size and the
    // conversions are asked for. Script y grows in opposite directions in the two spaces: with a
    // height of 100, 30 becomes 100 - 30 = 70 and 70 becomes 30 again.
    auto* view = engine::GLViewImpl::createWithRect("director test", engine::Rect(0, 0, 200, 100), 1.0f);
    ASSERT_NE(view, nullptr);
    engine::Director::getInstance()->setOpenGLView(view);
    EXPECT_EQ(eval("tolua.type(d:getOpenGLView())"), "cc.GLViewImpl");
    EXPECT_EQ(eval("d:getWinSize().width .. 'x' .. d:getWinSize().height"), "200x100");
    EXPECT_EQ(eval("d:convertToGL({x = 10, y = 30}).y"), "70");
    EXPECT_EQ(eval("d:convertToUI({x = 10, y = 70}).y"), "30");
    EXPECT_EQ(lua_gettop(L), 0);
}

// An interval of 0 makes the callback run each frame with the scaled time: 0.25 at scale 2 arrives
// as 0.5, and at scale 1 as 0.25.
TEST_F(DirectorBindings, SchedulerTimeScaleReachesScheduledCallbacks) {
    // No frame can deliver a negative time, so -1 would show that the callback never ran.
    float received = -1.0f;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // Its address serves as the key under which the callback is scheduled; the value is not used.
    int target = 0;
    scheduler->schedule([&received](float dt) { received = dt; }, &target, 0.0f, false, "probe");
    ASSERT_EQ(run("s = d:getScheduler(); s:setTimeScale(2)"), "");
    EXPECT_EQ(eval("s:getTimeScale()"), "2");
    frame(0.25f);
    EXPECT_FLOAT_EQ(received, 0.5f);
    ASSERT_EQ(run("s:setTimeScale(1)"), "");
    frame(0.25f);
    EXPECT_FLOAT_EQ(received, 0.25f);
    // The callback writes to a local variable, so it is removed before that variable goes out of
    // scope.
    scheduler->unschedule("probe", &target);

    EXPECT_EQ(eval("tolua.type(cc.Scheduler:new())"), "cc.Scheduler");
    EXPECT_EQ(eval("cc.Scheduler:new() ~= s"), "true");

    auto* timer = new engine::TimerTargetCallback(
        scheduler, &target, [](float) {}, "t", 1.0f, 0, 0.0f);
    // The autorelease pool now owns the timer. Frames drain that pool, and none follows in this
    // test, so the script can still use the object below.
    timer->autorelease();
    setGlobal("timer", timer, "cc.Timer");
    EXPECT_THAT(run("timer:setupTimerWithInterval(1, 0)"),
                EndsWith("cc.Timer:setupTimerWithInterval has wrong number of arguments: 2, was expecting 3 \n"));
    ASSERT_EQ(run("timer:setupTimerWithInterval(2, 0, 0); timer:setInterval(3)"), "");
    EXPECT_EQ(eval("timer:getInterval()"), "3");
    EXPECT_EQ(lua_gettop(L), 0);
}

// The frame is 400 by 200 and the design 200 by 200. Showing everything takes the smaller of
// 400/200 and 200/200, a scale of 1, and the 200 wide picture is centred with (400 - 200) / 2 =
// 100 on each side.
TEST_F(DirectorBindings, ViewSizesPolicyViewportAndScissor) {
    ASSERT_EQ(run("v = cc.GLViewImpl:createWithRect('view test', {x = 0, y = 0, width = 400, height = 200})"), "");
    EXPECT_EQ(eval("v:getFrameZoomFactor()"), "1");
    ASSERT_EQ(run("v:setDesignResolutionSize(200, 200, 2)"), ""); // SHOW_ALL
    EXPECT_EQ(eval("v:getScaleX() .. ' ' .. v:getResolutionPolicy()"), "1 2");
    EXPECT_EQ(
        eval("(function(r) return r.x .. ',' .. r.y .. ',' .. r.width .. ',' .. r.height end)(v:getViewPortRect())"),
        "100,0,200,200");
    // The box reads back in the points it was set in, without the viewport's offset of 100.
    ASSERT_EQ(run("v:setScissorInPoints(10, 20, 30, 40)"), "");
    EXPECT_EQ(
        eval("(function(r) return r.x .. ',' .. r.y .. ',' .. r.width .. ',' .. r.height end)(v:getScissorRect())"),
        "10,20,30,40");
    // Setting the box does not turn scissoring on: the state reported is GL's.
    EXPECT_EQ(eval("v:isScissorEnabled()"), "false");
    EXPECT_EQ(eval("v:getVisibleRect().width"), "200");
    EXPECT_EQ(eval("v:setContentScaleFactor(2)"), "false");
    EXPECT_EQ(eval("v:getViewName()"), "view test");
    EXPECT_EQ(eval("tolua.type(v:setViewName('other'))"), "cc.GLViewImpl");
    // An empty table passes the argument count and fails in the conversion, while no argument at
    // all fails on the count, so the two messages differ.
    EXPECT_THAT(run("cc.GLView:setGLContextAttrs({})"),
                EndsWith("invalid arguments in function 'lua_engine_GLView_setGLContextAttrs'"));
    EXPECT_THAT(run("cc.GLView:setGLContextAttrs()"),
                EndsWith("cc.GLView:setGLContextAttrs has wrong number of arguments: 0, was expecting 1\n "));
    EXPECT_EQ(eval("select('#', cc.GLView:getGLContextAttrs())"), "0");
    // As end is a reserved word, v:end() would not parse; the method is fetched by its string name
    // and given v by hand.
    ASSERT_EQ(run("v['end'](v)"), "");
    EXPECT_EQ(eval("v:windowShouldClose()"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

// The script asks for all interfaces, yet the console must stay on 127.0.0.1. Port 0 lets the
// system choose a free port, so the real number has to be read back before connecting.
TEST_F(DirectorBindings, ConsoleListensOnLoopbackOnly) {
    ASSERT_EQ(run("con = d:getConsole(); con:setBindAddress('0.0.0.0'); ok = con:listenOnTCP(0)"), "");
    EXPECT_EQ(eval("ok"), "true");
    auto* console = engine::Director::getInstance()->getConsole();
    EXPECT_EQ(console->getBindAddress(), "127.0.0.1");
    const int port = console->getListeningPort();
    ASSERT_GT(port, 0);

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(client, "help\n", 5, 0), 5);
    std::string reply;
    // Frames and reads alternate in one thread, so recv must not block or the frames would stop.
    // The answer may come in pieces and is collected until "exit" appears, for at most 200 rounds
    // with about 0.4 s of sleep.
    for (int i = 0; i < 200 && reply.find("exit") == std::string::npos; ++i) {
        frame();
        char buffer[256];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            reply.append(buffer, static_cast<std::size_t>(got));
        else
            ::usleep(2000);
    }
    EXPECT_THAT(reply, ::testing::HasSubstr("help"));
    // The doubled backslash leaves \0 for Lua, which builds a string with a zero byte inside. The
    // console gets the text up to that byte.
    ASSERT_EQ(run("con:log('seen\\0hidden')"), "");
    EXPECT_EQ(console->getLogLines().back(), "seen");
    ASSERT_EQ(run("con:stop()"), "");
    EXPECT_FALSE(console->isListening());
    ::close(client);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DirectorBindings, StaticClassesWithoutABase) {
    EXPECT_EQ(eval("cc.Device:getDPI()"), "96");
    // Called with a dot, the function gets no class argument, and the count comes out as -1.
    EXPECT_THAT(run("cc.Device.getDPI()"),
                EndsWith("cc.Device:getDPI has wrong number of arguments: -1, was expecting 0\n "));
    ASSERT_EQ(run("cc.Device:setKeepScreenOn(true); cc.Device:setAccelerometerInterval(0.5)"), "");
    EXPECT_TRUE(engine::Device::isKeepScreenOn());
    EXPECT_FLOAT_EQ(engine::Device::getAccelerometerInterval(), 0.5f);
    // The flag is static and outlives the director, so it is put back for whatever runs next.
    engine::Device::setKeepScreenOn(false);

    EXPECT_EQ(eval("cc.AsyncTaskPool.destroyInstance"), "nil");
    EXPECT_EQ(eval("tolua.type(cc.AsyncTaskPool:getInstance())"), "cc.AsyncTaskPool");
    // Each callback adds a different power of ten, so the sum tells which ones ran: 10 for the
    // task, 1 for its completion and 100 for the network completion.
    int ran = 0;
    auto* pool = engine::AsyncTaskPool::getInstance();
    pool->enqueue(
        engine::AsyncTaskPool::TaskType::TASK_IO, [&ran](void*) { ran += 10; }, nullptr, [&ran] { ran += 1; });
    pool->enqueue(engine::AsyncTaskPool::TaskType::TASK_NETWORK, nullptr, nullptr, [&ran] { ran += 100; });
    ASSERT_EQ(run("cc.AsyncTaskPool:getInstance():stopTasks(1)"), ""); // TASK_NETWORK
    frame();
    // 11 is 10 + 1: the IO task and its completion ran, while stopping the network queue dropped
    // the completion worth 100.
    EXPECT_EQ(ran, 11);
    // The call hands back the class itself, which lets scripts chain on it.
    EXPECT_EQ(eval("cc.AsyncTaskPool:destoryInstance() == cc.AsyncTaskPool"), "true");

    EXPECT_EQ(eval("tolua.type(cc.Application:getInstance())"), "nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace bindings_test
