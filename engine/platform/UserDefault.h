#pragma once

#include <chrono>
#include <map>
#include <string>

namespace engine {

// Typed settings by key, kept in "UserDefault.xml" in the writable folder.
// Keys that are valid XML names are stored as elements of that name; other
// keys (a number, a space) as <item key="...">.
//
// Saving: every set (and flush) asks for a write. The file is written at once
// when the previous write is at least kWriteIntervalMs old, otherwise on the
// first frame after that moment, and when the game ends; so a game that
// flushes every frame writes the disk at most 1000 / kWriteIntervalMs times a
// second. The file is replaced whole (temporary file, fsync, rename): after a
// crash it holds the last state written, never an empty or cut file, and a
// crash loses at most what was set in the last kWriteIntervalMs and one frame.
// A file that does not parse at start-up is logged and renamed to
// "UserDefault.xml.bad-<n>", never silently replaced.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Asks for a write (see above); false when a write done now failed.
    bool flush();

    static constexpr int kWriteIntervalMs = 200;
    // The least time between two writes; tests shorten or lengthen it.
    static void setWriteInterval(std::chrono::milliseconds interval);
    // Writes what is waiting when its moment has come (the director calls it
    // every frame), or at once with `now` (at the end of the game).
    static void writePending(bool now = false);

private:
    UserDefault() = default;
    void load();
    bool writeNow();
    const std::string* find(const char* key) const;
    void set(const char* key, const std::string& value);

    std::map<std::string, std::string> _values;
    bool _pending = false;
    std::chrono::steady_clock::time_point _lastWrite{};
    bool _written = false;
};

} // namespace engine
