#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace studio {

// Taken on (as a secondary base) by nodes that hand out the callbacks named
// by the widgets of a loaded file. An empty callable means "no such callback".
class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;
    virtual ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callBackName) = 0;
    virtual ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& callBackName) = 0;
};

} // namespace studio
} // namespace engine
