#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// The engine's log: every line goes to standard error and to the sinks.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// The text a printf format makes of its arguments (empty when it makes none).
std::string formatText(const char* format, va_list args);

using LogSink = std::function<void(const std::string& line)>;
// Returns an id for removeLogSink. Tests capture the log through a sink;
// the shell adds one for the debug-log file.
int addLogSink(LogSink sink);
void removeLogSink(int id);

} // namespace engine
