/*
 * Prepares a Lua state in which ccs and ccui exist, and gives tests ways to pass text and files to
 * scripts and to read what the engine logged. SetUp builds on ManualTest, and TearDown undoes its
 * own part before calling the base.
 */
#pragma once
// Modules ccs and ccui opened over the real script host, in the launch
// hook's order, with a scratch folder for editor files and a log capture.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bindings/ModuleRegistrars.h"
#include "engine/base/Log.h"
#include "tests/bindings/manual_fixture.h"

namespace manual_test {

class StudioScript : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        // A module that is already present is not opened a second time.
        if (eval("type(ccs)") != "table")
            lua_engine_studio_openModule(L);
        if (eval("type(ccui)") != "table")
            lua_engine_ui_openModule(L);
        ASSERT_EQ("table", eval("type(ccs)"));
        // mkdtemp writes the unique name into this array, so it cannot be a pointer to a string
        // literal.
        char pattern[] = "/tmp/studio_script_test_XXXXXX";
        dir = ::mkdtemp(pattern);
        dir += "/";
        setString("dir", dir);
        // The sink captures this, so TearDown has to remove it before the fixture goes.
        sink = engine::addLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        engine::removeLogSink(sink);
        run("loader = nil; reader = nil; node = nil; w = nil; a = nil; r = nil; custom = nil; collectgarbage()");
        drain();
        std::filesystem::remove_all(dir);
        ManualTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    }
    void setString(const char* name, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }
    std::string logged() const {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }

    std::string dir;
    int sink = 0;
    std::vector<std::string> lines;
};

} // namespace manual_test
