#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

namespace engine {

class Node;

namespace ui {
class Widget;
}

namespace studio {

// Builds widget trees from editor files (kind "widget" or "node", whose root
// must be a widget) and keeps the custom-property callbacks of custom widget
// classes.
class GUIReader : public Ref {
public:
    // Receives a custom class's widget with the entry's custom value (a JSON
    // null when the entry has none).
    using ParseCallback =
        std::function<void(const std::string& className, ui::Widget* widget, const rapidjson::Value& customProperties)>;

    static GUIReader* getInstance();
    static void destroyInstance();
    ~GUIReader() override;

    // The folder of the file being read (ending in "/"); set by the loaders,
    // resources are looked up under it first.
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& path) { _filePath = path; }

    // "a.b.c.d", each part a number from 0 to 99, gives
    // a*1000000 + b*10000 + c*100 + d; missing trailing parts count 0;
    // anything else gives 0.
    int getVersionInteger(const char* version);

    ui::Widget* widgetFromJsonFile(const char* fileName);
    // Our container or JSON alike: the content tells which.
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    // A later registration for a class name replaces the earlier one.
    void registerTypeAndCallBack(const std::string& className, Ref* parseObject, ParseCallback callback);
    // Removes the class's callback only when parseObject is the one registered.
    void unregisterTypeAndCallBack(const std::string& className, Ref* parseObject);
    Ref* getParseObject(const std::string& className) const;
    // Hands a widget of a custom class its custom properties; nothing for
    // classes without a callback.
    void parseCustomProperties(const std::string& className, ui::Widget* widget,
                               const rapidjson::Value* customProperties) const;

private:
    GUIReader() = default;
    ui::Widget* widgetFromFile(const char* fileName);

    struct Parser {
        Ref* object = nullptr;
        ParseCallback callback;
    };
    std::string _filePath;
    std::unordered_map<std::string, Parser> _parsers;
};

} // namespace studio
} // namespace engine
