// Frames per second of 2,000 moving card sprites drawn headless (EGL on
// Mesa), each moved by its own script update handler, against the same
// scene moved by one native callback, in one run. Prints the ratio
// (goal >= 0.8: script handlers cost under a fifth of the frame) and the
// draw calls per frame (goal <= 2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "bench_times.h"
#include "bindings/ModuleRegistrars.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "scripting/LuaEngine.h"

namespace {

// Two benchmarks time whole frames of one shared scene whose cards circle about fixed points, the
// motion coming either from a Lua closure per card or from one C++ callback. The scene is built on
// the first call of table() and lives until the program ends. runFrames switches the motion source
// through useScriptHandlers before its timed loop, then steps the director by a 60th of a second
// per iteration. main turns the reporter's times into frame rates and ratios.
constexpr int kCards = 2000;

// Holds the scene, its cards and the script engine across both benchmarks, so each works on the
// same sprites. The two kinds of motion are exclusive: useScriptHandlers takes both away before it
// installs one.
struct Table {
    engine::GLViewImpl* view = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<engine::Sprite*> cards;
    LuaEngine* lua = nullptr;
    float time = 0.0f;

    Table() {
        setenv("VARNOKT_HEADLESS", "1", 1);
        view = engine::GLViewImpl::createWithRect("bench", engine::Rect(0, 0, 960, 640), 1.0f);
        // A reference of the table's own, since runFrames clears the autorelease pool on each
        // frame while view stays in use.
        view->retain();
        LuaEngine::setStartupRegistrars({lua_engine_registerAll});
        lua = LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(20, 100, 45, 255)));
        // White, opaque pixels of four bytes each, 6,144 bytes in all; the loop then replaces the
        // third byte of each pixel with its index modulo 256, so pixel 300 gets 44.
        std::vector<unsigned char> pixels(32 * 48 * 4, 255);
        for (int i = 0; i < 32 * 48; ++i)
            pixels[static_cast<std::size_t>(i) * 4 + 2] = static_cast<unsigned char>(i % 256);
        auto* image = new engine::Image();
        image->initWithRawData(pixels.data(), pixels.size(), 32, 48, 8);
        auto* texture = new engine::Texture2D();
        texture->initWithImage(image);
        for (int i = 0; i < kCards; ++i) {
            engine::Sprite* card = engine::Sprite::createWithTexture(texture);
            // Fifty columns, 19 apart, and forty rows, 15 apart. The last card, 1999, is in column
            // 49 and row 39, at (941, 605), inside the 960 x 640 view.
            card->setPosition(static_cast<float>(i % 50) * 19 + 10, static_cast<float>(i / 50) * 15 + 20);
            scene->addChild(card);
            cards.push_back(card);
        }
        image->release();
        texture->release();
        director->runWithScene(scene);
        // One frame with a zero time step runs before any timing.
        director->mainLoop(0.0f);
        // Every card's handler moves it a little along a circle.
        lua_State* L = lua->getLuaStack()->getLuaState();
        luaL_dostring(L, "function cardMover(card, x, y, phase)\n"
                         "  local t = phase\n"
                         "  return function(dt)\n"
                         "    t = t + dt\n"
                         "    card:setPosition(x + math.cos(t) * 6, y + math.sin(t) * 6)\n"
                         "  end\n"
                         "end\n");
        lua_settop(L, 0);
    }

    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count, so this can start with either motion installed and must clear both.
    void useScriptHandlers(bool on) {
        lua_State* L = lua->getLuaStack()->getLuaState();
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->unschedule("native mover", this);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            engine::Sprite* card = cards[i];
            card->unscheduleUpdate();
            if (!on)
                continue;
            // Each call makes a closure with its own t, starting at the card's index. The centre
            // repeats the constructor's formula: card 52 circles about (48, 35).
            lua_getglobal(L, "cardMover");
            lua->getLuaStack()->pushObject(card, "cc.Sprite");
            lua_pushnumber(L, static_cast<float>(i % 50) * 19 + 10);
            lua_pushnumber(L, static_cast<float>(i / 50) * 15 + 20);
            lua_pushnumber(L, static_cast<double>(i));
            lua_call(L, 4, 1);
            lua_getglobal(L, "cc");
            lua_getfield(L, -1, "Node");
            lua_getfield(L, -1, "scheduleUpdateWithPriorityLua");
            lua->getLuaStack()->pushObject(card, "cc.Sprite");
            // The stack from the bottom is mover, cc, cc.Node, the scheduling function, card; so
            // -5 is the mover, passed as second argument after the card.
            lua_pushvalue(L, -5); // the mover
            lua_pushinteger(L, 0);
            if (lua_pcall(L, 3, 0, 0) != 0)
                std::fprintf(stderr, "scheduling failed: %s\n", lua_tostring(L, -1));
            // Drops the mover, both tables and a possible error message, so the stack doesn't grow
            // over 2,000 cards.
            lua_settop(L, 0);
        }
        if (!on) {
            // The same motion, from one native callback.
            scheduler->schedule(
                [this](float dt) {
                    // time belongs to the table and carries on when this callback is installed
                    // again, while new script closures start afresh from their phases.
                    time += dt;
                    for (std::size_t i = 0; i < cards.size(); ++i) {
                        const float t = time + static_cast<float>(i);
                        cards[i]->setPosition(static_cast<float>(i % 50) * 19 + 10 + std::cos(t) * 6,
                                              static_cast<float>(i / 50) * 15 + 20 + std::sin(t) * 6);
                    }
                },
                this, 0.0f, false, "native mover");
        }
    }
};

Table& table() {
    static Table t;
    return t;
}

long g_drawCalls = 0;

void runFrames(benchmark::State& state, bool scripted) {
    Table& t = table();
    t.useScriptHandlers(scripted);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Overwritten by each run, so main prints the count left by the last one.
    g_drawCalls = director->getRenderer()->getDrawnBatches();
    state.counters["draw_calls"] = static_cast<double>(g_drawCalls);
}

void BM_FramesWithScriptHandlers(benchmark::State& state) { runFrames(state, true); }
void BM_FramesMovedNatively(benchmark::State& state) { runFrames(state, false); }
// The unit matters to main, which divides 1000 by the reported time to get frames per second.
BENCHMARK(BM_FramesWithScriptHandlers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FramesMovedNatively)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter;
    bench_times::runBenchmarks(argc, argv, reporter);
    const bench_times::Times scripted = reporter.of("BM_FramesWithScriptHandlers");
    const bench_times::Times native = reporter.of("BM_FramesMovedNatively");
    // Milliseconds per frame; the main thread's CPU time leaves out GL's own threads.
    const double scriptedFps = scripted.real > 0 ? 1000.0 / scripted.real : 0;
    const double nativeFps = native.real > 0 ? 1000.0 / native.real : 0;
    if (scriptedFps > 0 && nativeFps > 0)
        std::printf("frames per second: %.1f with script handlers, %.1f moved natively; ratio %.2f; "
                    "%ld draw calls per frame\n",
                    scriptedFps, nativeFps, scriptedFps / nativeFps, g_drawCalls);
    // Native over scripted here, so that this ratio, like the one of frame rates, falls below 1
    // when scripts cost more: 8 ms against 10 ms gives 0.80.
    if (scripted.cpu > 0 && native.cpu > 0)
        std::printf("main-thread time per frame: %.2f ms with script handlers, %.2f ms moved natively; "
                    "ratio %.2f\n",
                    scripted.cpu, native.cpu, native.cpu / scripted.cpu);
    return 0;
}
