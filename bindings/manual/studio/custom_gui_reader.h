#pragma once
// A widget class that a script adds to the GUI reader: the reader meets the
// class name in a file, the script's create function makes the widget, and
// the script's set-properties function receives the entry's custom
// properties as compact JSON text.

#include <string>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

namespace engine {
namespace ui {
class Widget;
}
namespace studio {

class CustomGUIReader : public Ref {
public:
    // Not autoreleased: the reader stays until released by hand.
    static CustomGUIReader* create(const std::string& className, int createFunc, int setPropsFunc);
    ~CustomGUIReader() override;

    // Stores the class name and handlers and registers with the object
    // factory and the GUI reader, replacing an earlier reader of the name.
    void init(const std::string& className, int createFunc, int setPropsFunc);
    // The object factory's creation function: the script's widget, or null
    // (logged) when it gives anything but a live widget.
    Ref* createInstance();
    void parseCustomProperties(const std::string& className, ui::Widget* widget, const rapidjson::Value& customOptions);

    const std::string& getClassName() const { return _className; }

private:
    std::string _className;
    int _createFunc = 0;
    int _setPropsFunc = 0;
};

} // namespace studio
} // namespace engine

#include <lua.hpp>

int lua_engine_studio_registerClass_CustomGUIReader(lua_State* L);
