#pragma once

#include <cstddef>

// One of LuaSocket's Lua modules, carried as source text in the program.
struct EmbeddedLuaScript {
    const char* moduleName;
    const unsigned char* source;
    std::size_t size;
};

// In preload order: ltn12, mime, socket.ftp, socket.headers, socket.http,
// socket.mbox, socket.smtp, socket.tp, socket.url, socket.
extern const EmbeddedLuaScript g_luasocketScripts[];
extern const std::size_t g_luasocketScriptCount;
