// A script that names a device, a FIFO, a folder or a file over the cap
// where a file is expected, through every script call that reads files:
// each call is refused with one log line and the game goes on. The real
// program runs the script; a call that would read for ever leaves it running
// past its deadline, and the test fails (and kills it) instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/WholeFile.h"
#include "host_process.h"

namespace {

using hosttest::HostProcess;
using hosttest::HostProcessTest;
using hosttest::writeFile;

// Each call a script may make on a file path; `whole` is false for SQLite,
// which opens a large file without reading it.
const char* const kNonRegularFileCalls = R"lua(
local calls = {
    {"cc.Sprite:create", true, function(p) return cc.Sprite:create(p) end},
    {"cc.FileUtils:getStringFromFile", true, function(p) return cc.FileUtils:getInstance():getStringFromFile(p) end},
    {"cc.FileUtils:getValueMapFromFile", true, function(p) return cc.FileUtils:getInstance():getValueMapFromFile(p) end},
    {"3D particle texture", true, function(p) return cc.PUParticleSystem3D:create(EFFECT, p) end},
    {"cc.SpriteFrameCache:addSpriteFrames", true, function(p) cc.SpriteFrameCache:getInstance():addSpriteFrames(p) end},
    {"cc.Label:createWithTTF", true, function(p)
        -- The font is read when the label is first laid out.
        local label = cc.Label:createWithTTF("x", p, 12)
        return label and label:getContentSize()
    end},
    {"cc.HelperFunc:getFileData", true, function(p) return cc.HelperFunc:getFileData(p) end},
    {"cc.Crypto:MD5File", true, function(p) return cc.Crypto:MD5File(p) end},
    {"cc.LuaLoadChunksFromZIP", true, function(p) return cc.LuaLoadChunksFromZIP(p) end},
    {"ccexp.AudioEngine:play2d", true, function(p) return ccexp.AudioEngine:play2d(p) end},
    {"lsqlite3.open", false, function(p) return require("lsqlite3").open(p) end},
}
-- Whatever the sound device says on first use is said before the cases.
ccexp.AudioEngine:play2d("warm-up.wav")
for _, target in ipairs(TARGETS) do
    for _, call in ipairs(calls) do
        if call[2] or not target.overCap then
            release_print("<<< " .. call[1] .. " on " .. target.path)
            local ok, problem = pcall(call[3], target.path)
            if not ok then release_print("script error: " .. tostring(problem)) end
            release_print(">>>")
        end
    end
end
release_print("the game goes on")
)lua";

TEST_F(HostProcessTest, ScriptCallsRefuseDevicesFifosFoldersAndOverCapFilesWithOneLineEach) {
    const std::string game = project("game");
    writeFile(game + "/effect.json", R"({"version": 1})");
    ASSERT_EQ(::mkfifo((game + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((game + "/folder").c_str(), 0700), 0);
    const int fd = ::open((game + "/huge.ttf").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(engine::kWholeFileMaxBytes + 1)), 0);
    ::close(fd);
    writeFile(game + "/src/ignore_update/main.lua", "EFFECT = '" + game +
                                                        "/effect.json'\nTARGETS = {\n"
                                                        "  {path = '/dev/zero'}, {path = '/dev/urandom'},\n"
                                                        "  {path = '" +
                                                        game + "/pipe'}, {path = '" + game +
                                                        "/folder'},\n"
                                                        "  {path = '" +
                                                        game + "/huge.ttf', overCap = true},\n}\n" +
                                                        kNonRegularFileCalls);

    HostProcess host({"-workdir", game}, root + "/host.log", block, 3, {{"ALSOFT_DRIVERS", "null"}});
    // Generous: the refusals take milliseconds; only a read that never ends
    // gets to the deadline.
    ASSERT_EQ(host.wait(120), 0) << host.log();
    const std::string log = host.log();
    std::size_t cases = 0;
    for (std::size_t open = log.find("<<< "); open != std::string::npos; open = log.find("<<< ", open + 1)) {
        const std::size_t lineEnd = log.find('\n', open);
        const std::size_t close = log.find(">>>", lineEnd);
        ASSERT_NE(close, std::string::npos);
        const std::string name = log.substr(open + 4, lineEnd - open - 4);
        const std::string between = log.substr(lineEnd + 1, log.rfind('\n', close) - lineEnd);
        std::size_t lines = 0;
        for (char c : between)
            lines += c == '\n';
        EXPECT_EQ(lines, 1u) << name << ":\n" << between;
        const std::string path = name.substr(name.rfind(" on ") + 4);
        EXPECT_NE(between.find(path), std::string::npos) << name << ":\n" << between;
        EXPECT_EQ(between.find("script error"), std::string::npos) << name << ":\n" << between;
        ++cases;
    }
    EXPECT_EQ(cases, 4u * 11u + 10u);
    EXPECT_NE(log.find("[LUA-print] the game goes on"), std::string::npos);
}

} // namespace
