/*
 * Copies engine log lines to a file through a log sink that is registered from a successful open()
 * until close() or destruction.
 */
#include "shell/DebugLogFile.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

DebugLogFile::~DebugLogFile() { close(); }

bool DebugLogFile::open(const std::string& path) {
    // Ends any earlier log first, so a second open() leaves no old sink behind, even if the new
    // file cannot be opened.
    close();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        engine::log("cannot write the debug log %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::FILE* file = _file;
    _sinkId = engine::addLogSink([file](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        // Flushed per line: the log is most wanted after a crash.
        std::fflush(file);
    });
    return true;
}

void DebugLogFile::close() {
    // The sink holds the raw FILE pointer, so it is removed before the file is closed. Resetting
    // both members makes a repeated close() do nothing.
    if (_sinkId)
        engine::removeLogSink(_sinkId);
    _sinkId = 0;
    if (_file)
        std::fclose(_file);
    _file = nullptr;
}
