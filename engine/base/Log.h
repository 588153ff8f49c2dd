#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// The engine's log: every line goes to standard error and to the sinks, its
// NULs shown as \0 and cut past kLogLineLimit bytes (see logText).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

constexpr std::size_t kLogLineLimit = 16384;
constexpr std::size_t kLogTextLimit = 4096;
// Outside text (a path, a title, a server's words) as a log line carries it:
// each NUL as \0 (a %s of the raw text would end there), and a text longer
// than `limit` bytes cut there, with "... [N bytes cut]".
std::string logText(const std::string& text, std::size_t limit = kLogTextLimit);
// The text a printf format makes of its arguments (empty when it makes none).
std::string formatText(const char* format, va_list args);

using LogSink = std::function<void(const std::string& line)>;
// Returns an id for removeLogSink. Tests capture the log through a sink;
// the shell adds one for the debug-log file.
int addLogSink(LogSink sink);
void removeLogSink(int id);

} // namespace engine
