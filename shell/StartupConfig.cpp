#include "shell/StartupConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using rapidjson::Value;

// The member when present; logs and gives null when it has another kind.
const Value* member(const Value& object, const char* key, bool (Value::*isKind)() const, const char* kind,
                    const std::string& source) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return nullptr;
    if (!(found->value.*isKind)()) {
        engine::log("%s: \"%s\" is not %s; ignored", source.c_str(), key, kind);
        return nullptr;
    }
    return &found->value;
}

bool isNonNegativeInt(const Value& value) { return value.IsInt() && value.GetInt() >= 0; }

// A member that must hold a non-negative integer; false when absent or refused.
bool readCount(const Value& object, const char* key, const std::string& source, int& out) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return false;
    if (!isNonNegativeInt(found->value)) {
        engine::log("%s: \"%s\" is not a non-negative integer; ignored", source.c_str(), key);
        return false;
    }
    out = found->value.GetInt();
    return true;
}

} // namespace

StartupConfig* StartupConfig::getInstance() {
    static StartupConfig* instance = nullptr;
    if (!instance) {
        instance = new StartupConfig();
        instance->readConfig("");
    }
    return instance;
}

void StartupConfig::readConfig(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string fullPath = path.empty() ? files->fullPathForFilename("config.json") : path;
    std::string text = files->getStringFromFile(fullPath);
    if (text.empty())
        return;
    applyText(text, fullPath);
}

void StartupConfig::applyText(const std::string& text, const std::string& source) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        engine::log("read json file %s failed because of %s", source.c_str(),
                    rapidjson::GetParseError_En(document.GetParseError()));
        return;
    }
    if (!document.IsObject()) {
        engine::log("%s: the top level is not an object; ignored", source.c_str());
        return;
    }

    if (const Value* init = member(document, "init_cfg", &Value::IsObject, "an object", source)) {
        int width = 0, height = 0;
        bool hasWidth = init->HasMember("width"), hasHeight = init->HasMember("height");
        if (hasWidth && hasHeight && readCount(*init, "width", source, width) &&
            readCount(*init, "height", source, height)) {
            _frameSize = engine::Size(static_cast<float>(std::max(width, height)),
                                      static_cast<float>(std::min(width, height)));
        }
        if (const Value* name = member(*init, "name", &Value::IsString, "a string", source))
            _name.assign(name->GetString(), name->GetStringLength());
        if (const Value* landscape = member(*init, "isLandscape", &Value::IsBool, "a boolean", source))
            _isLandscape = landscape->GetBool();
        if (const Value* entry = member(*init, "entry", &Value::IsString, "a string", source))
            _entry.assign(entry->GetString(), entry->GetStringLength());
        int port = 0;
        if (readCount(*init, "consolePort", source, port) && port > 0)
            _consolePort = port;
        if (readCount(*init, "debugPort", source, port) && port > 0)
            _debugPort = port;
        if (readCount(*init, "uploadPort", source, port) && port > 0)
            _uploadPort = port;
        if (const Value* top = member(*init, "isWindowTop", &Value::IsBool, "a boolean", source))
            _isWindowTop = top->GetBool();
        if (const Value* console = member(*init, "showConsole", &Value::IsBool, "a boolean", source))
            _showConsole = console->GetBool();
    }

    if (const Value* presets = member(document, "simulator_screen_size", &Value::IsArray, "an array", source)) {
        for (const Value& element : presets->GetArray()) {
            if (!element.IsObject() || !element.HasMember("title") || !element.HasMember("width") ||
                !element.HasMember("height")) {
                engine::log("%s: a screen size without title, width and height; ignored", source.c_str());
                continue;
            }
            ScreenPreset preset;
            const Value* title = member(element, "title", &Value::IsString, "a string", source);
            if (!title || !readCount(element, "width", source, preset.width) ||
                !readCount(element, "height", source, preset.height))
                continue;
            preset.title.assign(title->GetString(), title->GetStringLength());
            _screenPresets.push_back(std::move(preset));
        }
    }
}
