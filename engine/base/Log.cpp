/*
 * Formats log lines, cleans and shortens them, then writes them to standard error and hands them
 * to the registered sinks in id order.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {

namespace {
std::map<int, LogSink>& sinks() {
    static std::map<int, LogSink> all;
    return all;
}
int g_nextSinkId = 0;
} // namespace

std::string formatText(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // write.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A negative length means the format failed; the text then stays empty.
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    return text;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatText(format, args);
    va_end(args);
    logLine(line);
}

std::string logText(const std::string& text, std::size_t limit) {
    std::size_t kept = text.size() > limit ? limit : text.size();
    // With limit 2 and a two-byte character at offsets 1 and 2, kept steps back from 2 to 1 and
    // the whole character is cut.
    while (kept > 0 && kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        --kept; // not inside a UTF-8 character
    std::string shown;
    shown.reserve(kept + 32);
    for (std::size_t i = 0; i < kept; ++i) {
        if (text[i] == '\0')
            shown += "\\0";
        else
            shown += text[i];
    }
    if (kept < text.size())
        shown += "... [" + std::to_string(text.size() - kept) + " bytes cut]";
    return shown;
}

void logLine(const std::string& text) {
    const std::string line = logText(text, kLogLineLimit);
    std::fprintf(stderr, "%s\n", line.c_str());
    // A sink may remove itself while running: iterate over a copy.
    auto current = sinks();
    // Because of the copy, a sink removed by an earlier one still gets this line, and a sink added
    // now starts with the next.
    for (auto& entry : current)
        entry.second(line);
}

int addLogSink(LogSink sink) {
    int id = ++g_nextSinkId;
    sinks()[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) { sinks().erase(id); }

} // namespace engine
