// cc.LuaLoadChunksFromZIP on an archive of 20,000 small chunks, against the
// floor of reading the same archive's entries with minizip in a plain loop
// (open, walk, inflate every entry), measured in one run. The loader does
// that and compiles each chunk into package.preload; the goal is at most 2x.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <lua.hpp>
#include <unzip.h>
#include <zip.h>

#include "bench_times.h"
#include "engine/base/AutoreleasePool.h"
#include "scripting/LuaStack.h"

namespace {

// Writes a temporary archive of small Lua modules once, then times two ways of reading it: the
// script stack's loader and a bare minizip loop. Both fetch the path before timing, so whichever
// runs first pays for the archive outside its loop. Each iteration opens the archive anew. main
// compares the fastest runs and deletes the archive last, when no case needs it.
const int kEntries = 20000;

const std::string& archivePath() {
    static const std::string path = [] {
        // A writable array, because mkdtemp replaces the X characters in place.
        char dir[] = "/tmp/bench_zip_chunks_XXXXXX";
        const std::string file = std::string(mkdtemp(dir)) + "/chunks.zip";
        zipFile zip = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < kEntries; ++i) {
            // A hundred modules to a folder: entry 12345 is game/part123/m12345.lua.
            const std::string name = "game/part" + std::to_string(i / 100) + "/m" + std::to_string(i) + ".lua";
            const std::string text =
                "local M = {}\nfunction M.value() return " + std::to_string(i) + " end\nreturn M\n";
            zip_fileinfo info{};
            zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
            zipCloseFileInZip(zip);
        }
        // Writes the central directory, without which the readers could not find the entries.
        zipClose(zip, nullptr);
        return file;
    }();
    return path;
}

void BM_LuaLoadChunksFromZIP(benchmark::State& state) {
    const std::string& path = archivePath();
    LuaStack* stack = LuaStack::create({});
    stack->retain();
    lua_State* L = stack->getLuaState();
    for (auto _ : state) {
        // The loader is called directly as a C++ method, so its argument is pushed by hand and its
        // result read from the top of the stack.
        lua_pushstring(L, path.c_str());
        stack->luaLoadChunksFromZIP(L);
        if (!lua_toboolean(L, -1))
            state.SkipWithError("the archive was not loaded");
        lua_settop(L, 0);
        // A fresh preload table each time, as a game loads an archive once.
        state.PauseTiming();
        lua_getglobal(L, "package");
        lua_newtable(L);
        lua_setfield(L, -2, "preload");
        lua_settop(L, 0);
        // A full collection while the clock is stopped, so the chunks dropped with the old table
        // are not collected at the next iteration's expense.
        lua_gc(L, LUA_GCCOLLECT, 0);
        state.ResumeTiming();
    }
    stack->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_LuaLoadChunksFromZIP)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MinTime(0.2)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

void BM_MinizipReadEveryEntry(benchmark::State& state) {
    const std::string& path = archivePath();
    // At 64 KiB one read takes a whole entry: the longest text, with a five-digit number, is 58
    // bytes.
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        unzFile zip = unzOpen64(path.c_str());
        std::size_t total = 0;
        // Past the last entry the call returns a code other than UNZ_OK, which ends the walk.
        for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            char name[256];
            unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            unzOpenCurrentFile(zip);
            const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            // A negative result is an error code and adds nothing; cast to size_t it would become
            // a huge number.
            total += got > 0 ? static_cast<std::size_t>(got) : 0;
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
        // Uses the sum, so the compiler cannot discard it as unused.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MinizipReadEveryEntry)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MinTime(0.2)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "LuaLoadChunksFromZIP of 20,000 entries / minizip reading them",
                               "BM_LuaLoadChunksFromZIP", "BM_MinizipReadEveryEntry");
    // If a filter skipped both cases, this call itself creates the archive before removing it.
    std::remove(archivePath().c_str());
    return 0;
}
