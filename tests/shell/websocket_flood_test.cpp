// The real program against a server that sends WebSocket messages past their
// bounds: each socket's script handlers see one error then one close, the
// game goes on, and the program ends as it should.
#include "host_process.h"

#include "tests/engine/network/websocket_flood_server.h"

namespace {

using hosttest::HostProcess;
using hosttest::HostProcessTest;
using hosttest::writeFile;

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(HostProcessTest, MessagesPastTheirBoundsCloseTheirSocketsAndTheGameGoesOn) {
    ws_test::FloodServer server;
    ASSERT_TRUE(server.running());
    const std::vector<std::string> paths = {"/binary/2200000", "/binary/3145728", "/text/50000000",
                                            "/fragments/binary"};
    std::string urls;
    for (const std::string& path : paths)
        urls += "'" + server.url(path) + "', ";
    // One socket after another; 30 frames after the last close, the game ends.
    std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua", "local urls = {" + urls + "}\n" + R"(
        local director = cc.Director:getInstance()
        local frames, lastClose = 0, nil
        local function open(index)
            local socket = cc.WebSocket:create(urls[index])
            socket:registerScriptHandler(function() release_print('error ' .. index) end, 3)
            socket:registerScriptHandler(function()
                release_print('close ' .. index)
                if index < #urls then open(index + 1) else lastClose = frames end
            end, 2)
        end
        open(1)
        director:getScheduler():scheduleScriptFunc(function()
            frames = frames + 1
            if lastClose and frames == lastClose + 30 then
                release_print('the game went on')
                director:endToLua()
            end
        end, 0, false)
    )");
    // Mesa's leaks past exit under the address sanitizer are its own (see DemoProjectEndsByItself).
    setenv("LSAN_OPTIONS", "exitcode=0", 1);
    HostProcess host({"-workdir", game}, root + "/host.log", block, 1000000);
    const int status = host.wait();
    unsetenv("LSAN_OPTIONS");
    const std::string log = host.log();
    EXPECT_EQ(status, 0) << log;
    for (std::size_t i = 1; i <= paths.size(); ++i) {
        const std::string error = "[LUA-print] error " + std::to_string(i) + "\n";
        const std::string close = "[LUA-print] close " + std::to_string(i) + "\n";
        EXPECT_EQ(countOf(log, error), 1) << log;
        EXPECT_EQ(countOf(log, close), 1) << log;
        EXPECT_LT(log.find(error), log.find(close)) << log;
    }
    EXPECT_EQ(countOf(log, "[LUA-print] the game went on"), 1) << log;
    for (const char* fault : {"double free", "corruption", "AddressSanitizer"})
        EXPECT_EQ(log.find(fault), std::string::npos) << log;
    // The server files each close frame as it reads it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.closeCodes().size() < paths.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.closeCodes(), std::vector<int>(paths.size(), 1009));
}

} // namespace
