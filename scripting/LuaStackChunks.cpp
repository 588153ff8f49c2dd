// Chunks of script: the cipher settings, the chunk loader, script files, the
// package.loaders entry and zip archives of chunks.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ZipFile.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaErrorReport.h"
#include "scripting/LuaStack.h"
#include "scripting/cipher/xxtea.h"

namespace {

// "x.luac.bak" -> "x"; "x.lua" -> "x"; anything else unchanged.
std::string stripScriptExtension(std::string name) {
    std::size_t luac = name.rfind(".luac");
    if (luac != std::string::npos)
        return name.substr(0, luac);
    const std::string lua = ".lua";
    if (name.size() >= lua.size() && name.compare(name.size() - lua.size(), lua.size(), lua) == 0)
        name.resize(name.size() - lua.size());
    return name;
}

// Entry path inside an archive -> module name: cut at the last ".lua", then
// "/" and "\" become ".".
std::string moduleNameOfEntry(std::string entry) {
    // The search for ".lua" also finds ".luac", so both extensions are cut by the same step:
    // "src/app/main.luac" becomes "src/app/main" and then "src.app.main".
    std::size_t lua = entry.rfind(".lua");
    if (lua != std::string::npos)
        entry.resize(lua);
    for (char& c : entry)
        if (c == '/' || c == '\\')
            c = '.';
    return entry;
}

// Frees a malloc'ed block on every way out of a scope, early returns included; a null pointer is
// fine for free. Keep it a plain local: a copy would free the same bytes twice.
struct MallocBuffer {
    unsigned char* bytes = nullptr;
    ~MallocBuffer() { std::free(bytes); }
};

// "@" marks a file: error messages then keep the end of the path (the file
// name and its line) when they shorten it.
std::string fileChunkName(const std::string& path) { return "@" + path; }

// A state that no LuaStack owns falls back to the engine's stack, so that its cipher settings
// still apply to the chunk being loaded.
LuaStack* stackFor(lua_State* L) {
    if (LuaStack* stack = LuaStack::fromState(L))
        return stack;
    return LuaEngine::getInstance()->getLuaStack();
}

} // namespace

// Keeps its own copies of key and sign, so the caller's buffers need not outlive the call. The old
// pair is freed first, which means a refused or failed call ends with the cipher off and not with
// the former key. Both lengths are explicit, so zero bytes inside key or sign are kept.
void LuaStack::setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength) {
    cleanupXXTEAKeyAndSign();
    if (!key || !sign || keyLength <= 0 || signLength <= 0) {
        _xxteaEnabled = false;
        return;
    }
    _xxteaKey = static_cast<unsigned char*>(std::malloc(keyLength));
    _xxteaSign = static_cast<unsigned char*>(std::malloc(signLength));
    // One of the two allocations may have succeeded; the clean-up frees whichever did.
    if (!_xxteaKey || !_xxteaSign) {
        cleanupXXTEAKeyAndSign();
        _xxteaEnabled = false;
        return;
    }
    std::memcpy(_xxteaKey, key, keyLength);
    std::memcpy(_xxteaSign, sign, signLength);
    _xxteaKeyLength = keyLength;
    _xxteaSignLength = signLength;
    // Set last, when both copies and their lengths are in place.
    _xxteaEnabled = true;
}

void LuaStack::cleanupXXTEAKeyAndSign() {
    std::free(_xxteaKey);
    _xxteaKey = nullptr;
    _xxteaKeyLength = 0;
    std::free(_xxteaSign);
    _xxteaSign = nullptr;
    _xxteaSignLength = 0;
}

bool LuaStack::carriesSign(const unsigned char* data, std::size_t size) const {
    // The sign pointer is tested besides the flag because cleanupXXTEAKeyAndSign frees the sign
    // without touching the flag. The size test must precede memcmp, which would otherwise read
    // past the end of short data: 3 bytes against a 4-byte sign give false without a comparison.
    return _xxteaEnabled && _xxteaSign && data && size >= static_cast<std::size_t>(_xxteaSignLength) &&
           std::memcmp(data, _xxteaSign, _xxteaSignLength) == 0;
}

// Call only after carriesSign returned true: the subtraction below relies on size being at least
// the sign's length. The sign is not part of the ciphertext, so a 100-byte chunk with a 4-byte
// sign passes 96 bytes on.
unsigned char* LuaStack::decipher(const unsigned char* data, std::size_t size, std::size_t* plainSize) const {
    uint32_t length = 0;
    unsigned char* plain = xxtea_decrypt(data + _xxteaSignLength, static_cast<uint32_t>(size - _xxteaSignLength),
                                         _xxteaKey, static_cast<uint32_t>(_xxteaKeyLength), &length);
    *plainSize = length;
    return plain;
}

int LuaStack::loadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk);
    // A negative size counts as empty; cast directly it would turn into a huge unsigned length.
    std::size_t size = chunkSize > 0 ? static_cast<std::size_t>(chunkSize) : 0;
    if (!carriesSign(bytes, size))
        return luaL_loadbuffer(L, chunk, size, chunkName);

    std::size_t plainSize = 0;
    MallocBuffer plain;
    plain.bytes = decipher(bytes, size, &plainSize);
    if (!plain.bytes) {
        // Corrupt ciphertext or a wrong key: say so, and load an empty chunk
        // so that the caller still gets a function that does nothing.
        engine::log("[LUA ERROR] cannot decipher script chunk %s", chunkName ? chunkName : "?");
        return luaL_loadbuffer(L, "", 0, chunkName);
    }
    // Lua has finished reading the text when this returns, so the deciphered copy can be freed on
    // leaving the scope.
    return luaL_loadbuffer(L, reinterpret_cast<const char*>(plain.bytes), plainSize, chunkName);
}

int LuaStack::executeScriptFile(const char* filename) {
    if (!filename)
        return 0;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The extension asked for does not decide which file runs: "main.luac" is cut to "main", and
    // main.lua is taken if it exists. When neither form exists, the bare name goes into the path
    // lookup.
    std::string name = stripScriptExtension(filename);
    // Plain text is preferred when both forms exist.
    if (files->isFileExist(name + ".lua"))
        name += ".lua";
    else if (files->isFileExist(name + ".luac"))
        name += ".luac";

    std::string fullPath = files->fullPathForFilename(name);
    ssize_t size = 0;
    MallocBuffer data;
    data.bytes = files->getFileData(fullPath, "rb", &size);
    // The same 0 comes back for an unreadable file, a chunk that does not load, a failed run and a
    // script that returns 0; callers cannot tell them apart by the result.
    if (!data.bytes)
        return 0;
    if (loadBuffer(_state, reinterpret_cast<const char*>(data.bytes), static_cast<int>(size),
                   fileChunkName(fullPath).c_str()) != 0) {
        lua_report_error(_state, -1);
        return 0; // the message stays on the stack; the engine cleans it
    }
    return executeFunction(0);
}

namespace {

// Lies outside the loader's real result counts: 0 for not found, 1 for a chunk on the stack.
const int kRaise = -1;

// The loader's work; kRaise leaves an error message on top, raised once the
// C++ locals here are gone.
int findAndLoadModule(lua_State* L, const char* requested, std::size_t nameLength) {
    // The extension has to go before dots become slashes: "game.main.lua" gives "game.main" and
    // then "game/main", where the other order would give "game/main/lua".
    std::string name = stripScriptExtension(std::string(requested, nameLength));
    for (char& c : name)
        if (c == '.')
            c = '/';

    // Read afresh for each module, so paths added later count at once. The text is copied before
    // the pop, since Lua may collect a string that is no longer on the stack.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* pathText = lua_tostring(L, -1);
    std::string searchPath = pathText ? pathText : "";
    lua_pop(L, 2);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string found;
    std::size_t begin = 0;
    // Tries the entries in order and stops at the first hit. With "./?.lua;src/?.lua" and
    // "game/main" the candidates are game/main.luac, game/main.lua, src/game/main.luac and
    // src/game/main.lua.
    while (found.empty()) {
        std::size_t end = searchPath.find(';', begin);
        std::string entry = searchPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (entry.compare(0, 2, "./") == 0)
            entry.erase(0, 2);
        // Keeps what precedes the pattern; an entry without "?.lua" serves as a prefix whole.
        std::string prefix = entry.substr(0, entry.find("?.lua"));
        // Here the .luac form wins over .lua, the reverse of executeScriptFile.
        for (const char* extension : {".luac", ".lua"}) {
            std::string candidate = prefix + name + extension;
            if (files->isFileExist(candidate)) {
                found = candidate;
                break;
            }
        }
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    // Returning nothing lets require go on to its next loader.
    if (found.empty())
        return 0;

    // A module that is there but does not load is an error of its own, not
    // one more "not found" among require's reasons.
    ssize_t size = 0;
    MallocBuffer data;
    data.bytes = files->getFileData(found, "rb", &size);
    if (!data.bytes) {
        lua_pushfstring(L, "error loading module '%s' from file '%s':\n\tcannot read the file", requested,
                        found.c_str());
        return kRaise;
    }
    // The chunk goes onto L, which may be a coroutine, and not onto the stack's own main state,
    // because require looks for the result on the calling thread.
    if (stackFor(L)->loadBuffer(L, reinterpret_cast<const char*>(data.bytes), static_cast<int>(size),
                                fileChunkName(found).c_str()) != 0) {
        lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", requested, found.c_str(),
                        lua_tostring(L, -1));
        // Drops the original message, now quoted inside the new one, so that a single error value
        // stays on top.
        lua_remove(L, -2);
        return kRaise;
    }
    return 1;
}

} // namespace

int fileutils_lua_loader(lua_State* L) {
    std::size_t nameLength = 0;
    const char* requested = luaL_checklstring(L, 1, &nameLength);
    int results = findAndLoadModule(L, requested, nameLength);
    // lua_error does not return and may jump past destructors; the strings and buffers have
    // already been released inside findAndLoadModule.
    return results == kRaise ? lua_error(L) : results;
}

// Compiles the archive's entries into package.preload without running them; a later require of the
// module name runs the chunk. The script gets true or false, or nothing when it passed no
// argument.
int LuaStack::luaLoadChunksFromZIP(lua_State* L) {
    int argc = lua_gettop(L);
    if (argc < 1)
        return 0;
    // Taking the last argument makes a call with ":" work too, where the table comes first. The
    // path is copied before the stack is emptied.
    std::string archivePath = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string archive, problem;
    if (!files->readFile(archivePath, archive, &problem) || archive.empty()) {
        engine::log("[LUA ERROR] cannot read script archive %s: %s", archivePath.c_str(),
                    problem.empty() ? "empty" : problem.c_str());
        lua_pushboolean(L, 0);
        return 1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
    // Stays null when deciphering fails, so that case shares the error exit below with data that
    // is no archive.
    engine::ZipFile* zip = nullptr;
    if (carriesSign(bytes, archive.size())) {
        std::size_t plainSize = 0;
        MallocBuffer plain;
        plain.bytes = decipher(bytes, archive.size(), &plainSize);
        if (plain.bytes)
            zip = engine::ZipFile::createWithBuffer(plain.bytes, plainSize);
    } else {
        zip = engine::ZipFile::createWithBuffer(bytes, static_cast<unsigned long>(archive.size()));
    }
    if (!zip) {
        engine::log("[LUA ERROR] not a script archive: %s", archivePath.c_str());
        lua_pushboolean(L, 0);
        return 1;
    }

    lua_getglobal(L, "package");
    // The preload table stays on top during the whole loop; each pass must leave the stack as it
    // found it.
    lua_getfield(L, -1, "preload");
    for (std::string entry = zip->getFirstFilename(); !entry.empty(); entry = zip->getNextFilename()) {
        ssize_t entrySize = 0;
        MallocBuffer entryData;
        entryData.bytes = zip->getCurrentFileData(&entrySize);
        // Entries without content, such as directories, define no module.
        if (!entryData.bytes || entrySize == 0)
            continue;
        std::string moduleName = moduleNameOfEntry(entry);
        if (loadBuffer(L, reinterpret_cast<const char*>(entryData.bytes), static_cast<int>(entrySize),
                       moduleName.c_str()) == 0) {
            // Pops the chunk. If two entries give the same module name, as a.lua and a.luac do,
            // the later one in the archive replaces the earlier.
            lua_setfield(L, -2, moduleName.c_str());
        } else {
            // A broken entry costs only its own module: the loop goes on and the script still gets
            // true.
            engine::log("[LUA ERROR] skipped %s in %s: %s", entry.c_str(), archivePath.c_str(), lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
    delete zip;
    lua_pushboolean(L, 1);
    return 1;
}
