#pragma once

#include <cstdio>
#include <string>

// Copies every engine log line (the scripts' print and release_print
// included) into a file as well, for players who start the game without a
// terminal. The file is created or emptied when opened.
class DebugLogFile {
public:
    DebugLogFile() = default;
    ~DebugLogFile();
    DebugLogFile(const DebugLogFile&) = delete;
    DebugLogFile& operator=(const DebugLogFile&) = delete;

    // False (with a log line) when the file cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
    int _sinkId = 0;
};
