/*
 * Checks the device, alert, text input, network status, constant and file-reading calls that
 * scripts see, and the C++ rule that turns a list of network adapters into a device id. The id
 * rule is tested directly on hand-built adapter lists, while the script tests run Lua snippets
 * through the fixture's `run` and compare the joined results as text. Dialogs, the game window and
 * the adapter list are replaced through process-wide hooks, whose lambdas write into locals of the
 * test. Those hooks must therefore be removed after each test. The script engine is a single
 * shared instance, so what one test leaves in it can still be there for the next.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "extras/native/AlertDialog.h"
#include "extras/native/NetworkAdapters.h"
#include "extras/native/WindowMessages.h"
#include "native_lua_fixture.h"

using namespace engine::extra;

namespace {

// Defaults to an adapter that is up and physical, so a case spells out those flags only where they
// matter.
NetworkAdapter adapter(const char* name, NetworkAdapterType type, std::vector<unsigned char> address, bool up = true,
                       bool isVirtual = false) {
    NetworkAdapter a;
    a.name = name;
    a.type = type;
    a.address = std::move(address);
    a.up = up;
    a.isVirtual = isVirtual;
    return a;
}

// In every case with adapters, the list starts with one that must lose, so simply taking the first
// entry would fail. Adapters that are up and physical win over the rest, and Ethernet comes before
// wireless. When no adapter is both up and physical, the type order still decides, so `docker0`
// beats a wireless that is down.
TEST(NativeDeviceId, PrefersEthernetThenWirelessThenAnySixByteAddress) {
    const std::vector<unsigned char> eth = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    const std::vector<unsigned char> wifi = {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const std::vector<unsigned char> other = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Eight bytes instead of six, which rules an adapter out: `ib0` loses even to one of type
    // other.
    const std::vector<unsigned char> longAddress = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* name;
        // Keeps "no list could be read" apart from "the list is empty"; both lead to the same
        // fixed id.
        std::optional<std::vector<NetworkAdapter>> adapters;
        std::string id;
    } cases[] = {
        {"ethernet over an earlier wireless",
         std::vector<NetworkAdapter>{adapter("wlan0", kAdapterWireless, wifi), adapter("eth0", kAdapterEthernet, eth)},
         "00-1A-2B-3C-4D-5E"},
        {"wireless over an earlier other",
         std::vector<NetworkAdapter>{adapter("tap0", kAdapterOther, other), adapter("wlan0", kAdapterWireless, wifi)},
         "AA-BB-CC-DD-EE-FF"},
        {"ethernet without a 6-byte address is passed over",
         std::vector<NetworkAdapter>{adapter("ib0", kAdapterEthernet, longAddress),
                                     adapter("tap0", kAdapterOther, other)},
         "02-00-00-00-00-01"},
        {"a down virtual ethernet before a wireless that is up",
         std::vector<NetworkAdapter>{adapter("veth0", kAdapterEthernet, other, false, true),
                                     adapter("wlan0", kAdapterWireless, wifi)},
         "AA-BB-CC-DD-EE-FF"},
        {"a virtual bridge that is up before a down ethernet and an up one",
         std::vector<NetworkAdapter>{adapter("br0", kAdapterEthernet, other, true, true),
                                     adapter("eth1", kAdapterEthernet, wifi, false, false),
                                     adapter("eth0", kAdapterEthernet, eth)},
         "00-1A-2B-3C-4D-5E"},
        {"only down or virtual ones: ethernet first still",
         std::vector<NetworkAdapter>{adapter("wlan0", kAdapterWireless, wifi, false),
                                     adapter("docker0", kAdapterEthernet, eth, true, true)},
         "00-1A-2B-3C-4D-5E"},
        {"no adapter", std::vector<NetworkAdapter>{}, "udid-fixed-1234567890"},
        {"no adapter list", std::nullopt, "udid-fixed-1234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceIdFromAdapters(c.adapters), c.id) << c.name;
}

// Runs against the real machine, so it can check only general rules: the loopback `lo` is left out
// and each listed adapter has an address. An empty list passes too.
TEST(NativeDeviceId, SystemAdaptersHaveHardwareAddresses) {
    auto adapters = listNetworkAdapters();
    ASSERT_TRUE(adapters.has_value());
    for (const NetworkAdapter& a : *adapters) {
        EXPECT_NE(a.name, "lo");
        EXPECT_FALSE(a.address.empty());
    }
}

class NativeScriptTest : public ExtrasLuaTest {
protected:
    // The hooks captured locals of the test body by reference, and those are gone by now, so the
    // hooks are removed before the base class drains the pool.
    void TearDown() override {
        setAlertDialogHook(nullptr);
        setGameWindowMessageHandler(nullptr);
        setNetworkAdapterSource(nullptr);
        ExtrasLuaTest::TearDown();
    }
};

TEST_F(NativeScriptTest, AlertShowsStoredTextAndReportsTheAnswer) {
    std::vector<std::pair<std::string, std::string>> shown;
    // Captured by reference, so assigning it later changes what the already installed hook
    // answers.
    AlertAnswer answer = kAlertAnswerOK;
    setAlertDialogHook([&](const std::string& title, const std::string& message) {
        shown.emplace_back(title, message);
        return answer;
    });
    // The listener runs before `showAlert` returns, which is why `got` can be read straight
    // afterwards. OK arrives as button index 1 and Cancel as 2.
    EXPECT_EQ(run("cc.Native:createAlert('Title', nil, 'Cancel')"
                  " local got = {}"
                  " cc.Native:showAlert(function(event) got[#got + 1] = event.action .. event.buttonIndex end)"
                  " return got[1]"),
              "clicked1");
    answer = kAlertAnswerCancel;
    // There is no new `createAlert` here: the title and message stored by the first one are shown
    // again.
    EXPECT_EQ(run("local got"
                  " cc.Native:showAlert(function(event) got = event.buttonIndex end)"
                  " return got"),
              "2");
    // A listener that is not a function: the alert still shows, nothing is called.
    EXPECT_EQ(run("cc.Native:showAlert(42) return 'shown'"), "shown");
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& entry : shown) {
        EXPECT_EQ(entry.first, "Title");
        EXPECT_EQ(entry.second, ""); // nil message shows as empty text, and stays for the next alert
    }
    EXPECT_EQ(run("return cc.Native:addAlertButton('More'), cc.Native:addAlertButton(nil)"), "0,0");
}

// With no hook installed nobody can press a button, so the listener gets Cancel (index 2) at once,
// and one log line names the alert by its title.
TEST_F(NativeScriptTest, HeadlessAlertAnswersCancelWithoutBlockingAndNamesTheAlert) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(run("cc.Native:createAlert('Quit?', 'm', 'c')"
                  " local got cc.Native:showAlert(function(e) got = e.action .. e.buttonIndex end) return got"),
              "clicked2");
    // The sink writes into the local `lines`, so it is removed before the assertion below, which
    // may leave the function early.
    engine::removeLogSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Quit?"), std::string::npos) << lines[0];
}

TEST_F(NativeScriptTest, AHeadlessAlertWithAHugeTitleLogsItCut) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(run("cc.Native:createAlert(string.rep('t', 10000000), 'm', 'c')"
                  " local got cc.Native:showAlert(function(e) got = e.buttonIndex end) return got"),
              "2");
    engine::removeLogSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    // The notice counts the bytes left out, so exactly `kLogTextLimit` bytes of the ten million
    // are kept.
    const std::string cut = std::to_string(10000000 - engine::kLogTextLimit) + " bytes cut]\" has no one to answer it";
    EXPECT_NE(lines[0].find(cut), std::string::npos) << lines[0].substr(0, 100);
    // Allows 100 bytes for the wording around the kept text.
    EXPECT_LT(lines[0].size(), engine::kLogTextLimit + 100);
}

TEST_F(NativeScriptTest, DeviceIdIsComputedOnce) {
    int queries = 0;
    setNetworkAdapterSource([&]() -> std::optional<std::vector<NetworkAdapter>> {
        ++queries;
        return std::nullopt;
    });
    std::string first = run("return cc.Native:getOpenUDID()");
    EXPECT_EQ(run("return cc.Native:getOpenUDID()"), first);
    // Zero is accepted as well as one, because an id already computed earlier in the process needs
    // no query.
    EXPECT_LE(queries, 1);
    EXPECT_FALSE(first.empty());
}

TEST_F(NativeScriptTest, InputTextGoesThroughTheGameWindow) {
    // No window handles the message: the default comes back.
    EXPECT_EQ(run("return cc.Native:getInputText(nil, nil, 'dflt')"), "dflt");

    TextInputRequest seen;
    setGameWindowMessageHandler([&](unsigned message, std::uintptr_t wParam, void* lParam) {
        // Returning false marks a message as not handled, so anything other than the text input
        // request is declined.
        if (message != kTextInputMessage || wParam != kTextInputParam)
            return false;
        auto* request = static_cast<TextInputRequest*>(lParam);
        // Copied before `value` is overwritten: that field brings the default text in and carries
        // the typed text back.
        seen = *request;
        request->value = "typed";
        return true;
    });
    EXPECT_EQ(run("return cc.Native:getInputText(nil, nil, 'dflt')"), "typed");
    // A nil title or message is replaced by a stock text before the request reaches the window.
    EXPECT_EQ(seen.title, "INPUT TEXT");
    EXPECT_EQ(seen.message, "INPUT TEXT, PRESS ENTER");
    EXPECT_EQ(seen.value, "dflt");
    EXPECT_EQ(run("return cc.Native:getInputText('T', 'M')"), "typed");
    EXPECT_EQ(seen.title, "T");
    // Leaving out the default gives an empty string in the request.
    EXPECT_EQ(seen.value, "");
}

TEST_F(NativeScriptTest, FixedAnswersAndDoNothingServices) {
    EXPECT_EQ(run("return cc.Native:getDeviceName()"), "Win32");
    // The final 'ok' is reached only if none of the calls before it raises an error.
    EXPECT_EQ(run("cc.Native:showActivityIndicator() cc.Native:hideActivityIndicator() cc.Native:cancelAlert()"
                  " cc.Native:openURL('http://example.invalid') cc.Native:vibrate() return 'ok'"),
              "ok");
    EXPECT_EQ(run("return cc.Network:getInternetConnectionStatus(), cc.Network:isInternetConnectionAvailable(),"
                  " cc.Network:isLocalWiFiAvailable(), cc.Network:isHostNameReachable('x')"),
              "0,true,true,true");
}

TEST_F(NativeScriptTest, ConstantsAsRegistered) {
    const std::pair<const char*, int> constants[] = {
        {"kCCHTTPRequestMethodGET", 0},
        {"kCCHTTPRequestMethodPOST", 1},
        {"kCCHTTPRequestAcceptEncodingIdentity", 0},
        {"kCCHTTPRequestAcceptEncodingGzip", 1},
        {"kCCHTTPRequestAcceptEncodingDeflate", 2},
        {"kCCHTTPRequestStateIdle", 0},
        {"kCCHTTPRequestStateCleared", 1},
        {"kCCHTTPRequestStateInProgress", 2},
        {"kCCHTTPRequestStateCompleted", 3},
        {"kCCHTTPRequestStateCancelled", 4},
        {"kCCHTTPRequestStateFailed", 5},
        {"kCCNetworkStatusNotReachable", 0},
        {"kCCNetworkStatusReachableViaWiFi", 1},
        {"kCCNetworkStatusReachableViaWWAN", 2},
    };
    // A missing constant would read as "nil" and fail the comparison with its number.
    for (const auto& [name, value] : constants)
        EXPECT_EQ(run(std::string("return cc.") + name), std::to_string(value)) << name;
}

TEST_F(NativeScriptTest, HelperFuncReadsWholeFilesOrNil) {
    std::string dir = VARNOKT_BINARY_DIR;
    std::string empty = dir + "/native_empty.bin", binary = dir + "/native_binary.bin";
    // Creates a file of zero bytes, which must read back as nil, just like a missing file.
    std::ofstream(empty, std::ios::binary).close();
    {
        // The inner block closes the stream, so the bytes are on disk before the script reads
        // them. The count of 5 keeps the zero byte and what follows it.
        std::ofstream file(binary, std::ios::binary);
        file.write("ab\0cd", 5);
    }
    EXPECT_EQ(run("return cc.HelperFunc:getFileData('" + empty + "')"), "nil");
    EXPECT_EQ(run("return cc.HelperFunc:getFileData('" + dir + "/native_missing.bin')"), "nil");
    // The doubled backslash leaves `\0` for Lua to interpret. Checking both length and content
    // shows that the read does not stop at the zero byte.
    EXPECT_EQ(run("local d = cc.HelperFunc:getFileData('" + binary + "') return #d, d == 'ab\\0cd'"), "5,true");
    std::remove(empty.c_str());
    std::remove(binary.c_str());
}

} // namespace
