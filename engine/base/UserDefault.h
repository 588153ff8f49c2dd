#pragma once

#include <map>
#include <string>

namespace engine {

// Typed settings by key, kept in "UserDefault.xml" in the writable folder.
// Every set writes the file, so values survive a crash or a restart; flush
// writes it again. Keys that are valid XML names are stored as elements of
// that name; other keys (a number, a space) as <item key="...">.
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

    // Writes the file; false when it cannot be written.
    bool flush();

private:
    UserDefault() = default;
    void load();
    const std::string* find(const char* key) const;
    void set(const char* key, const std::string& value);

    std::map<std::string, std::string> _values;
};

} // namespace engine
