#pragma once
// A bare Lua state with the standard libraries and the lsqlite3 module in
// package.preload, plus helpers that run script snippets and flatten their
// results into one comparable string.

#include "extras/lsqlite3/SqliteModule.h"
#include "tests/support/lua_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

class LuaSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, luaopen_lsqlite3);
        lua_setfield(L, -2, "lsqlite3");
        lua_pop(L, 2);
        ASSERT_EQ(run("sqlite3 = require 'lsqlite3' return type(sqlite3)"), "table");
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0);
        lua_close(L);
        for (const std::string& path : files_) {
            std::remove(path.c_str());
            std::remove((path + "-journal").c_str());
        }
    }

    // Runs the chunk; returns its results joined by "," (tostring of each),
    // or "error: <message>" when it fails. The stack is left as found.
    std::string run(const std::string& code) { return lua_test_support::runJoined(L, code, "=test"); }

    // A fresh database file path, removed after the test; also set as the
    // global DBFILE of the script.
    std::string tempDatabase() {
        std::string path = ::testing::TempDir() + "lsqlite3_" + std::to_string(::getpid()) + "_" +
                           std::to_string(files_.size()) + ".db";
        std::remove(path.c_str());
        files_.push_back(path);
        lua_pushstring(L, path.c_str());
        lua_setglobal(L, "DBFILE");
        return path;
    }

    lua_State* L = nullptr;

private:
    std::vector<std::string> files_;
};
