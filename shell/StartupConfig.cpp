/*
 * Turns the project's config.json into settings, keeping the current value of whatever is absent
 * or refused. getInstance makes the shared object and reads at once; readConfig fetches and
 * remembers the text, and applyText parses it and takes the members one by one through member and
 * readCount, which check presence and kind. One bad member therefore does not spoil the others.
 * Problems carries the source name and the decision to log into these helpers, so a text read
 * twice in a row is applied again but reported once.
 */
#include "shell/StartupConfig.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using rapidjson::Value;

// Log lines about one config.json text; silent when that text was already
// reported (the shell reads the same file twice at start).
struct Problems {
    // A reference, so a Problems object must not outlive the string it was made from.
    const std::string& source;
    bool report;

    // The hidden this counts as argument 1, so the format is argument 2 and its values start at 3.
    [[gnu::format(printf, 2, 3)]] void note(const char* format, ...) const {
        if (!report)
            return;
        va_list args;
        va_start(args, format);
        const std::string text = engine::formatText(format, args);
        va_end(args);
        engine::log("%s: %s", source.c_str(), text.c_str());
    }
};

// The member when present; logs and gives null when it has another kind.
const Value* member(const Value& object, const char* key, bool (Value::*isKind)() const, const char* kind,
                    const Problems& problems) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return nullptr;
    if (!(found->value.*isKind)()) {
        problems.note("\"%s\" is not %s; ignored", key, kind);
        return nullptr;
    }
    return &found->value;
}

// IsInt is false for 1.5 and for numbers beyond int, such as 3000000000, so GetInt is reached only
// when it can answer.
bool isNonNegativeInt(const Value& value) { return value.IsInt() && value.GetInt() >= 0; }

// A member that must hold a non-negative integer; false when absent or refused.
bool readCount(const Value& object, const char* key, const Problems& problems, int& out) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return false;
    if (!isNonNegativeInt(found->value)) {
        problems.note("\"%s\" is not a non-negative integer; ignored", key);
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
    // Compared with the last text alone, and before _lastText is replaced; a repeated text skips
    // only the log lines.
    bool seenBefore = text == _lastText;
    _lastText = text;
    applyText(text, fullPath, !seenBefore);
}

void StartupConfig::applyText(const std::string& text, const std::string& source, bool reportProblems) {
    const Problems problems{source, reportProblems};
    rapidjson::Document document;
    engine::JsonTextError parsing;
    if (!engine::parseJsonText(document, text, parsing)) {
        if (reportProblems)
            engine::log("read json file %s failed because of %s (at byte offset %zu)", source.c_str(),
                        parsing.reason.c_str(), parsing.offset);
        return;
    }
    if (!document.IsObject()) {
        problems.note("the top level is not an object; ignored");
        return;
    }

    if (const Value* init = member(document, "init_cfg", &Value::IsObject, "an object", problems)) {
        int width = 0, height = 0;
        bool hasWidth = init->HasMember("width"), hasHeight = init->HasMember("height");
        // Both sides must be good before the size changes, and the longer one becomes the width:
        // 640 and 960 give 960 x 640. Zero passes here, but ProjectLaunchConfig::setFrameSize
        // later refuses it.
        if (hasWidth && hasHeight && readCount(*init, "width", problems, width) &&
            readCount(*init, "height", problems, height)) {
            _frameSize =
                engine::Size(static_cast<float>(std::max(width, height)), static_cast<float>(std::min(width, height)));
        }
        // Assigned with its length, so a zero character inside the JSON string does not cut the
        // name short.
        if (const Value* name = member(*init, "name", &Value::IsString, "a string", problems))
            _name.assign(name->GetString(), name->GetStringLength());
        if (const Value* landscape = member(*init, "isLandscape", &Value::IsBool, "a boolean", problems))
            _isLandscape = landscape->GetBool();
        if (const Value* entry = member(*init, "entry", &Value::IsString, "a string", problems))
            _entry.assign(entry->GetString(), entry->GetStringLength());
        int port = 0;
        // readCount lets 0 through, so the extra test keeps the earlier port when the file gives
        // 0.
        if (readCount(*init, "consolePort", problems, port) && port > 0)
            _consolePort = port;
        if (readCount(*init, "debugPort", problems, port) && port > 0)
            _debugPort = port;
        if (readCount(*init, "uploadPort", problems, port) && port > 0)
            _uploadPort = port;
        if (const Value* top = member(*init, "isWindowTop", &Value::IsBool, "a boolean", problems))
            _isWindowTop = top->GetBool();
        if (const Value* console = member(*init, "showConsole", &Value::IsBool, "a boolean", problems))
            _showConsole = console->GetBool();
    }

    if (const Value* presets = member(document, "simulator_screen_size", &Value::IsArray, "an array", problems)) {
        for (const Value& element : presets->GetArray()) {
            // The keys are tested together first, so an element lacking several of them gets one
            // log line.
            if (!element.IsObject() || !element.HasMember("title") || !element.HasMember("width") ||
                !element.HasMember("height")) {
                problems.note("a screen size without title, width and height; ignored");
                continue;
            }
            ScreenPreset preset;
            const Value* title = member(element, "title", &Value::IsString, "a string", problems);
            // The first bad member ends the check and is the one reported; the preset joins the
            // list only when all three were read.
            if (!title || !readCount(element, "width", problems, preset.width) ||
                !readCount(element, "height", problems, preset.height))
                continue;
            preset.title.assign(title->GetString(), title->GetStringLength());
            _screenPresets.push_back(std::move(preset));
        }
    }
}
