/*
 * Keeps settings as text in a map and mirrors them to an XML file. Getters parse the text on every
 * read; setters format it and pass through set() and flush(), which either writes at once or
 * leaves _pending raised for writePending(). The first getInstance() loads the file, and
 * destroyInstance() or normal exit writes what is still waiting. The instance, the file path and
 * the write interval live at file scope, so the static functions also work without an instance.
 */
#include "engine/platform/UserDefault.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
UserDefault* g_userDefault = nullptr;
// load() and writeNow() use this as it stands, so it must be filled before an instance loads.
std::string g_filePath;
std::chrono::milliseconds g_writeInterval{UserDefault::kWriteIntervalMs};

const char* const kRoot = "userDefaultRoot";

// Letters, digits, '_', '-', '.'; not starting with a digit, '-', '.' or "xml".
bool isXmlName(const std::string& key) {
    if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '.')
        return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "XmlVersion" is refused
    // like "xmlVersion".
    if (key.size() >= 3 && (key[0] | 0x20) == 'x' && (key[1] | 0x20) == 'm' && (key[2] | 0x20) == 'l')
        return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// The longest "%.17g" text, with sign, point and exponent, is 24 characters, so 40 bytes hold it
// with its terminator.
std::string number(const char* format, double value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

// The exit handler is registered once per process, even if the instance is destroyed and made
// again. With no instance left it does nothing, since writePending() returns on null.
UserDefault* UserDefault::getInstance() {
    if (!g_userDefault) {
        g_filePath = FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
        g_userDefault = new UserDefault();
        g_userDefault->load();
        // A game that ends through exit() still gets its last values written.
        static const bool atExitRegistered = std::atexit([] { writePending(true); }) == 0;
        (void)atExitRegistered;
    }
    return g_userDefault;
}

void UserDefault::destroyInstance() {
    // The values die with the instance, so waiting ones are written before the delete.
    writePending(true);
    delete g_userDefault;
    g_userDefault = nullptr;
    // The next instance follows the writable path of its time.
    g_filePath.clear();
}

const std::string& UserDefault::getXMLFilePath() {
    if (g_filePath.empty())
        g_filePath = FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
    return g_filePath;
}

// Looks at the disk, not at the map: a value that still waits for its first write does not make
// this true.
bool UserDefault::isXMLFileExist() { return FileUtils::getInstance()->isFileExist(getXMLFilePath()); }

// Fills the map directly instead of through set(), so loading asks for no write. A missing file is
// the normal first start and leaves the map empty.
void UserDefault::load() {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLError result = doc.LoadFile(g_filePath.c_str());
    if (result == tinyxml2::XML_ERROR_FILE_NOT_FOUND)
        return;
    const tinyxml2::XMLElement* root = result == tinyxml2::XML_SUCCESS ? doc.FirstChildElement(kRoot) : nullptr;
    if (!root) {
        // Starting from defaults would overwrite it at the next save: keep it for whoever can rescue it.
        const std::string reason =
            result == tinyxml2::XML_SUCCESS ? std::string("no <") + kRoot + "> element" : std::string(doc.ErrorStr());
        const std::string aside = keepFileAside(g_filePath);
        log("UserDefault: cannot read '%s' (%s); %s", g_filePath.c_str(), reason.c_str(),
            aside.empty() ? "it could not be moved aside" : ("kept as '" + aside + "'").c_str());
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // <item key="7">3</item> is stored under "7" and <volume>3</volume> under "volume". If a
        // key occurs twice, the later element wins.
        const char* key = std::strcmp(e->Name(), "item") == 0 && e->Attribute("key") ? e->Attribute("key") : e->Name();
        // GetText() gives null for an element without text, and a std::string must not be assigned
        // from null.
        _values[key] = e->GetText() ? e->GetText() : "";
    }
}

void UserDefault::setWriteInterval(std::chrono::milliseconds interval) { g_writeInterval = interval; }

void UserDefault::writePending(bool now) {
    UserDefault* store = g_userDefault;
    if (!store || !store->_pending)
        return;
    // _written is tested apart from the time because _lastWrite starts at the clock's epoch, which
    // says nothing about an earlier write.
    if (now || !store->_written || std::chrono::steady_clock::now() - store->_lastWrite >= g_writeInterval)
        store->writeNow();
}

// True can also mean that the write was only put off. With a 200 ms interval and a write at 0 ms,
// sets at 50 and 120 ms just leave _pending raised, and the first writePending() from 200 ms on
// writes both.
bool UserDefault::flush() {
    _pending = true;
    if (_written && std::chrono::steady_clock::now() - _lastWrite < g_writeInterval)
        return true;
    return writeNow();
}

bool UserDefault::writeNow() {
    // The state changes before the attempt, so a write that fails also starts a new interval and
    // is not tried again on every frame.
    _pending = false;
    _written = true;
    _lastWrite = std::chrono::steady_clock::now();
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRoot);
    doc.InsertEndChild(root);
    for (const auto& entry : _values) {
        tinyxml2::XMLElement* element;
        // The key "volume" becomes <volume>, while "7 up" becomes <item key="7 up">. A key called
        // "item" takes the second form too, so every <item> written here carries its key.
        if (isXmlName(entry.first) && entry.first != "item") {
            element = doc.NewElement(entry.first.c_str());
        } else {
            element = doc.NewElement("item");
            element->SetAttribute("key", entry.first.c_str());
        }
        element->SetText(entry.second.c_str());
        root->InsertEndChild(element);
    }
    // The default writable folder may not exist yet on a fresh system.
    const auto slash = g_filePath.rfind('/');
    // With the slash at position 0 the folder is the root, which needs no creating.
    if (slash != std::string::npos && slash > 0)
        FileUtils::getInstance()->createDirectory(g_filePath.substr(0, slash));
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    std::string error;
    // CStrSize() counts the terminating null, which must not end up in the file.
    if (!writeFileAtomically(g_filePath, printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1), &error)) {
        log("UserDefault: cannot write '%s': %s", g_filePath.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The pointer leads into the map and holds until that entry is erased. A null key counts as
// absent, so getters answer it with their default.
const std::string* UserDefault::find(const char* key) const {
    if (!key)
        return nullptr;
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

void UserDefault::set(const char* key, const std::string& value) {
    if (!key)
        return;
    auto found = _values.find(key);
    // An unchanged value costs no write. While a write is waiting the call goes on to flush(),
    // which may find that its moment has come.
    if (found != _values.end() && found->second == value && !_pending)
        return;
    _values[key] = value;
    flush();
}

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* value = find(key);
    // The default serves absent keys only: a stored "1" or "TRUE" reads as false.
    return value ? *value == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* value = find(key);
    // Text that does not start with a number gives 0, not the default; "12abc" gives 12.
    return value ? static_cast<int>(std::strtol(value->c_str(), nullptr, 10)) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    const std::string* value = find(key);
    return value ? std::strtof(value->c_str(), nullptr) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* value = find(key);
    return value ? std::strtod(value->c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, std::string()); }

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* value = find(key);
    return value ? *value : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, value ? "true" : "false"); }

void UserDefault::setIntegerForKey(const char* key, int value) { set(key, std::to_string(value)); }

// Nine significant digits bring any finite float back exactly: 0.1f is stored as "0.100000001".
void UserDefault::setFloatForKey(const char* key, float value) { set(key, number("%.9g", value)); }

// A double needs seventeen digits for the same round trip.
void UserDefault::setDoubleForKey(const char* key, double value) { set(key, number("%.17g", value)); }

void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, value); }

void UserDefault::deleteValueForKey(const char* key) {
    // erase() returns how many entries went, so deleting an absent key asks for no write.
    if (key && _values.erase(key))
        flush();
}

} // namespace engine
