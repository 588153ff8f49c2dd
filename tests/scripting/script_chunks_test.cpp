// Script chunks: the cipher, enciphered chunks, script files, the module
// loader's candidates and zip archives of chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <zip.h>

#include "engine/platform/FileUtils.h"
#include "scripthost_fixture.h"
#include "scripting/cipher/cipher_settings.h"
#include "scripting/cipher/xxtea.h"

using scripthost_test::globalString;
using scripthost_test::LogCapture;
using scripthost_test::runLua;
using scripthost_test::StackTest;
using scripthost_test::TempDir;

namespace {

// Ten bytes. Tests below pass its length as the literal 10, and the first hex value in the framing
// test depends on its bytes, so a changed key means changing those too.
const std::string kKey = "dastorfump";
// Seven bytes, passed below with the literal length 7. The short-sign case uses its first three
// characters.
const std::string kSign = "qqxxujf";

// The cipher hands back a malloc'ed buffer and reports its size through length. The result is
// binary and may hold zero bytes, so it is copied by length, then released with free.
std::string encrypt(const std::string& plain, const std::string& key) {
    uint32_t length = 0;
    unsigned char* out =
        xxtea_encrypt(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<uint32_t>(plain.size()),
                      reinterpret_cast<const unsigned char*>(key.data()), static_cast<uint32_t>(key.size()), &length);
    std::string cipher(reinterpret_cast<char*>(out), length);
    std::free(out);
    return cipher;
}

// Deciphered text, or "<none>" when there is no result.
std::string decrypt(const std::string& cipher, const std::string& key) {
    // A non-zero start value, so the check on failure proves that the decipher call itself set the
    // length to 0.
    uint32_t length = 12345;
    unsigned char* out =
        xxtea_decrypt(reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<uint32_t>(cipher.size()),
                      reinterpret_cast<const unsigned char*>(key.data()), static_cast<uint32_t>(key.size()), &length);
    if (!out) {
        EXPECT_EQ(0u, length);
        return "<none>";
    }
    // This reads one byte past the reported length, so the buffer must be at least length + 1
    // bytes long.
    EXPECT_EQ(0, out[length]) << "the result carries a trailing zero byte";
    std::string plain(reinterpret_cast<char*>(out), length);
    std::free(out);
    return plain;
}

// Two lowercase digits per byte, high half first, so 0xda gives "da". The loop variable is
// unsigned because a negative char would index outside the digit table.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The sign stays in plain bytes in front, and only what follows it is enciphered. That lets a
// loader recognise the chunk before deciphering anything.
std::string signedChunk(const std::string& plain) { return kSign + encrypt(plain, kKey); }

// A zip archive of (name, content) entries, deflated, written with minizip.
std::string makeZip(const TempDir& dir, const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    // Writing an empty file first yields the full path; zipOpen then creates the archive over it.
    std::string path = dir.write(name, "");
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(nullptr, zip);
    for (const auto& entry : entries) {
        zip_fileinfo info;
        // Zeroed because minizip reads the date and attribute fields from it, which would
        // otherwise be uninitialised.
        std::memset(&info, 0, sizeof info);
        EXPECT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                              Z_DEFLATED, Z_DEFAULT_COMPRESSION));
        EXPECT_EQ(ZIP_OK, zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())));
        EXPECT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    // Closing writes the central directory, without which the archive cannot be opened, so it has
    // to happen before the path is handed to a reader.
    EXPECT_EQ(ZIP_OK, zipClose(zip, nullptr));
    return path;
}

std::string readFile(const std::string& path) { return engine::FileUtils::getInstance()->getStringFromFile(path); }

} // namespace

// ---- the cipher ---------------------------------------------------------------

TEST(XxteaTest, BlockCipherMatchesPublishedVectors) {
    // All-zero key, two zero words: the published XXTEA test vector.
    uint32_t words[2] = {0, 0};
    const uint32_t zeroKey[4] = {0, 0, 0, 0};
    xxtea_encipher_words(words, 2, zeroKey);
    EXPECT_EQ(0x053704abu, words[0]);
    EXPECT_EQ(0x575d8c80u, words[1]);
    // Both word functions work in place, so deciphering the result just checked must bring back
    // the two starting words.
    xxtea_decipher_words(words, 2, zeroKey);
    EXPECT_EQ(0u, words[0]);
    EXPECT_EQ(0u, words[1]);

    // Three words under a key with distinct words (odd n exercises the key index).
    uint32_t three[3] = {0x01020304, 0x05060708, 0x090a0b0c};
    const uint32_t key[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    xxtea_encipher_words(three, 3, key);
    EXPECT_EQ(0xcf6af441u, three[0]);
    EXPECT_EQ(0x76b0a8f3u, three[1]);
    EXPECT_EQ(0x9f39c489u, three[2]);

    // XXTEA mixes each word with its neighbours and needs at least two, so a single word must come
    // back unchanged.
    uint32_t single[1] = {0xdeadbeef};
    xxtea_encipher_words(single, 1, key);
    EXPECT_EQ(0xdeadbeefu, single[0]);
}

// The text print("hi") is 11 bytes, padded to 12, which makes three words. The length word makes
// four, hence 16 bytes or 32 hex digits. The single letter "a" takes one word plus the length
// word, so 16 digits.
TEST(XxteaTest, FramingPadsTheKeyAndStoresTheLength) {
    // Ten-byte key padded with six zero bytes; the length word follows the data.
    EXPECT_EQ("da26127932324dcd01d4f4e55619d86a", hex(encrypt("print(\"hi\")", kKey)));
    EXPECT_EQ(encrypt("print(\"hi\")", kKey), encrypt("print(\"hi\")", kKey + std::string(6, '\0')));
    // Keys longer than 16 bytes use their first 16.
    EXPECT_EQ("5b218b7473eeecb6", hex(encrypt("a", "0123456789abcdefXYZ")));
    EXPECT_EQ(encrypt("a", "0123456789abcdef"), encrypt("a", "0123456789abcdefXYZ"));
}

TEST(XxteaTest, RoundTripsAndRefusesCiphertextThatDoesNotFit) {
    // The sizes lie below, on and above the four-byte word boundary, where padding changes.
    for (std::size_t size : {1u, 3u, 4u, 5u, 8u, 1000u}) {
        std::string plain(size, '\0');
        // The pattern wraps around at 256 and so includes zero bytes in the longest text, for
        // example at index 83, where 83 * 37 + 1 = 3072. A cipher that stopped at a zero byte
        // would fail here.
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<char>(i * 37 + 1);
        std::string cipher = encrypt(plain, kKey);
        // Data rounded up to whole words plus one length word: 5 bytes give 4 * (2 + 1) = 12, and
        // 4 bytes give 4 * (1 + 1) = 8.
        EXPECT_EQ(4 * ((size + 3) / 4 + 1), cipher.size());
        EXPECT_EQ(plain, decrypt(cipher, kKey)) << size;
    }
    EXPECT_EQ("<none>", decrypt("", kKey));
    EXPECT_EQ("<none>", decrypt("abcd", kKey)); // one word can hold no fitting length
    std::string cipher = encrypt("return 1", kKey);
    // There is no separate checksum. A wrong key is noticed because the deciphered length word
    // does not fit the number of words.
    EXPECT_EQ("<none>", decrypt(cipher, "another key"));
    // Changing one ciphertext byte disturbs the whole block, the length word included, so the
    // result is refused in the same way.
    cipher[cipher.size() - 1] ^= 0x5a;
    EXPECT_EQ("<none>", decrypt(cipher, kKey));
    // Starts non-zero to show that the call with no data resets it.
    uint32_t length = 7;
    EXPECT_EQ(nullptr, xxtea_encrypt(nullptr, 0, nullptr, 0, &length));
    EXPECT_EQ(0u, length);
}

TEST(XxteaTest, BuildDefaultsAreTheDelegatesSettings) {
    // Ties the built-in defaults to the constants used here, so a change on either side alone
    // fails.
    EXPECT_EQ(kKey, defaultScriptCipherKey());
    EXPECT_EQ(kSign, defaultScriptCipherSign());
}

// ---- chunks -----------------------------------------------------------------

using ScriptChunkTest = StackTest;

TEST_F(ScriptChunkTest, LoadBufferDeciphersOnlySignedChunksWithTheCipherOn) {
    std::string chunk = signedChunk("loaded = 'deciphered'");
    // Cipher off: the signed bytes go to Lua unchanged and do not compile.
    EXPECT_NE(0, stack->loadBuffer(L, chunk.data(), static_cast<int>(chunk.size()), "c"));
    // A failed load leaves its error message on the stack; without this pop the depth check at the
    // end would fail.
    lua_pop(L, 1);

    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    EXPECT_TRUE(stack->isXXTEAEnabled());
    ASSERT_EQ(0, stack->loadBuffer(L, chunk.data(), static_cast<int>(chunk.size()), "c"));
    EXPECT_EQ(0, stack->executeFunction(0));
    EXPECT_EQ("deciphered", globalString(L, "loaded"));

    // Plain text loads unchanged; a prefix of the sign shorter than the sign is plain.
    std::string plain = "loaded = 'plain'";
    ASSERT_EQ(0, stack->loadBuffer(L, plain.data(), static_cast<int>(plain.size()), "p"));
    stack->executeFunction(0);
    EXPECT_EQ("plain", globalString(L, "loaded"));
    // Three bytes cannot hold the seven-byte sign, so even with the cipher on they reach the Lua
    // compiler, which rejects a lone name.
    std::string shortSign = "qqx";
    EXPECT_NE(0, stack->loadBuffer(L, shortSign.data(), 3, "s")); // compiled as Lua text
    lua_pop(L, 1);

    // An empty or null key turns the cipher off.
    stack->setXXTEAKeyAndSign(kKey.data(), 0, kSign.data(), 7);
    EXPECT_FALSE(stack->isXXTEAEnabled());
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptChunkTest, CorruptCiphertextLoadsAnEmptyChunkAndSaysSo) {
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    LogCapture log;
    // Three kinds of damage: nothing after the sign, three bytes that do not fill a word, and four
    // whole words that decipher to no fitting length. Each must still load as a chunk that runs
    // and returns nothing.
    for (std::string chunk : {kSign, kSign + "abc", kSign + "0123456789abcdef"}) {
        ASSERT_EQ(0, stack->loadBuffer(L, chunk.data(), static_cast<int>(chunk.size()), "bad.luac"));
        EXPECT_EQ(0, stack->executeFunction(0));
    }
    EXPECT_TRUE(log.contains("cannot decipher script chunk bad.luac"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptChunkTest, ScriptFilesPreferPlainTextAndStripExtensions) {
    TempDir dir;
    dir.write("a.lua", "ran = 'a.lua' return 1");
    dir.write("a.luac", "ran = 'a.luac' return 2");
    dir.write("b.luac", "ran = 'b.luac' return 3");
    dir.write("x.lua", "ran = 'x.lua' return 4");
    // Each script returns its own number, which executeScriptFile passes back, and also sets ran,
    // so both show which file was chosen. Asking for a.luac still runs a.lua, while b.lua falls
    // back to b.luac. A directory or a missing file gives 0 and runs nothing.
    struct Case {
        const char* name;
        int result;
        const char* ran;
    } cases[] = {
        {"a.luac", 1, "a.lua"},     {"a", 1, "a.lua"},          {"b.lua", 3, "b.luac"},
        {"b", 3, "b.luac"},         {"x.luac.bak", 4, "x.lua"}, {dir.path().c_str(), 0, "none"},
        {"missing.lua", 0, "none"},
    };
    for (const Case& c : cases) {
        // Reset for each case, or a name that runs nothing would still show the previous script's
        // value.
        runLua(L, "ran = 'none'");
        EXPECT_EQ(c.result, stack->executeScriptFile(c.name)) << c.name;
        EXPECT_EQ(c.ran, globalString(L, "ran")) << c.name;
        EXPECT_EQ(0, lua_gettop(L));
    }
    // A file that does not compile is not run; its message is left for the engine to clean.
    dir.write("broken.lua", "this is not lua");
    EXPECT_EQ(0, stack->executeScriptFile("broken.lua"));
    lua_settop(L, 0);
}

TEST_F(ScriptChunkTest, EncipheredScriptFilesRun) {
    TempDir dir;
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    dir.write("secret.luac", signedChunk("secret = 'open' return 9"));
    EXPECT_EQ(9, stack->executeScriptFile("secret.luac"));
    EXPECT_EQ("open", globalString(L, "secret"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptChunkTest, RequireTriesLuacBeforeLuaAlongThePath) {
    TempDir dir;
    // With an empty cpath, only Lua files can satisfy these requires.
    runLua(L, "package.path = 'src/?.lua;./res/?.lua'; package.cpath = ''");
    // require returns the cached value from package.loaded when there is one, so the entry is
    // cleared first to force a new search.
    auto requireFresh = [&](const char* module) {
        runLua(L, std::string("package.loaded['") + module + "'] = nil; which = require('" + module + "')");
        return globalString(L, "which");
    };
    // Each file added from here on outranks those before it, so every step changes the answer. The
    // path order counts before the extension: src/app/main.lua wins over res/app/main.luac, and
    // .luac wins only within the same path entry.
    dir.write("res/app/main.lua", "return 'res/app/main.lua'");
    EXPECT_EQ("res/app/main.lua", requireFresh("app.main"));
    dir.write("res/app/main.luac", "return 'res/app/main.luac'");
    EXPECT_EQ("res/app/main.luac", requireFresh("app.main"));
    dir.write("src/app/main.lua", "return 'src/app/main.lua'");
    EXPECT_EQ("src/app/main.lua", requireFresh("app.main"));
    dir.write("src/app/main.luac", "return 'src/app/main.luac'");
    EXPECT_EQ("src/app/main.luac", requireFresh("app.main"));
    // Extensions in the module name are cut as for script files.
    EXPECT_EQ("src/app/main.luac", requireFresh("app.main.luac.bak"));

    // A module that does not compile reports the loader's message through require.
    dir.write("src/bad.lua", "this is not lua");
    runLua(L, "ok, message = pcall(require, 'bad'); message = tostring(message)");
    EXPECT_NE(std::string::npos, globalString(L, "message").find("src/bad.lua"));
    runLua(L, "ok, message = pcall(require, 'nowhere'); message = tostring(message)");
    EXPECT_NE(std::string::npos, globalString(L, "message").find("nowhere"));
}

TEST_F(ScriptChunkTest, AModuleThatIsThereButDoesNotCompileIsNotReportedAsMissing) {
    TempDir dir;
    runLua(L, "package.path = 'src/?.lua'; package.cpath = ''");
    dir.write("src/game/syntax.lua", "local ok = true\nlocal = 1\n");
    runLua(L, "ok, message = pcall(require, 'game.syntax'); message = tostring(message)");
    EXPECT_EQ("error loading module 'game.syntax' from file 'src/game/syntax.lua':\n\t"
              "src/game/syntax.lua:2: '<name>' expected near '='",
              globalString(L, "message"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptChunkTest, RequireDeciphersSignedModules) {
    TempDir dir;
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    runLua(L, "package.path = 'src/?.lua'");
    // The chunk joins its text with its first argument. The loader passes the module name there,
    // so the result is "hidden hidden".
    dir.write("src/hidden.luac", signedChunk("return 'hidden ' .. ..."));
    runLua(L, "v = require 'hidden'");
    EXPECT_EQ("hidden hidden", globalString(L, "v"));
}

// ---- zip archives -------------------------------------------------------------

TEST_F(ScriptChunkTest, ZipEntriesBecomePreloadedModules) {
    TempDir dir;
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    // Entry names become module names by dropping the extension and turning either kind of slash
    // into a dot, so res\cfg.luac is required as res.cfg. A signed entry may sit in an unsigned
    // archive. Empty or uncompilable entries are left out of package.preload without failing the
    // archive.
    makeZip(dir, "game.zip",
            {{"app/views/Main.lua", "return 'main view'"},
             {"res\\cfg.luac", signedChunk("return 'config'")},
             {"empty.lua", ""},
             {"broken.lua", "this is not lua"}});
    LogCapture log;
    lua_pushstring(L, "ignored first argument");
    lua_pushstring(L, "game.zip");
    ASSERT_EQ(1, stack->luaLoadChunksFromZIP(L));
    // The two arguments are gone and just the boolean result remains.
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);

    runLua(L, R"(
        a = require 'app.views.Main'
        b = require 'res.cfg'
        c = tostring(package.preload.empty) .. ',' .. tostring(package.preload.broken)
    )");
    EXPECT_EQ("main view", globalString(L, "a"));
    EXPECT_EQ("config", globalString(L, "b"));
    EXPECT_EQ("nil,nil", globalString(L, "c"));
    EXPECT_TRUE(log.contains("broken.lua"));
}

TEST_F(ScriptChunkTest, SignedArchivesAreDecipheredWhole) {
    TempDir dir;
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    // The finished archive is read back as bytes so that all of it can be enciphered; its entry is
    // not signed itself. Deciphering therefore has to come before unzipping.
    std::string plainZip = readFile(makeZip(dir, "plain.zip", {{"whole.lua", "return 'whole'"}}));
    dir.write("signed.zip", signedChunk(plainZip));
    lua_pushstring(L, "signed.zip");
    ASSERT_EQ(1, stack->luaLoadChunksFromZIP(L));
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    runLua(L, "w = require 'whole'");
    EXPECT_EQ("whole", globalString(L, "w"));
}

TEST_F(ScriptChunkTest, UnreadableOrCorruptArchivesGiveFalse) {
    TempDir dir;
    stack->setXXTEAKeyAndSign(kKey.data(), 10, kSign.data(), 7);
    std::string zip = readFile(makeZip(dir, "ok.zip", {{"m.lua", "return 1"}}));
    dir.write("garbage.zip", "PK\x03\x04 certainly not an archive");
    // Half of the file is missing, including the central directory at its end, which is needed to
    // find the entries.
    dir.write("truncated.zip", zip.substr(0, zip.size() / 2));
    dir.write("badsign.zip", kSign + "0123456789abcdef");
    LogCapture log;
    for (const char* name : {"missing.zip", "garbage.zip", "truncated.zip", "badsign.zip"}) {
        lua_pushstring(L, name);
        // Failure is still one result, a false on the stack, not a Lua error.
        ASSERT_EQ(1, stack->luaLoadChunksFromZIP(L)) << name;
        EXPECT_EQ(1, lua_gettop(L));
        EXPECT_FALSE(lua_toboolean(L, -1)) << name;
        lua_settop(L, 0);
    }
    EXPECT_TRUE(log.contains("missing.zip"));
    EXPECT_TRUE(log.contains("garbage.zip"));
    EXPECT_EQ(0, stack->luaLoadChunksFromZIP(L)); // no argument, no result
    EXPECT_EQ(0, lua_gettop(L));
}
