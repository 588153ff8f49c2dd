#pragma once

#include <string>

#include "engine/math/Geometry.h"

namespace engine {

class Node;

namespace ui {

class Widget;

// Widget utilities: finding widgets in a tree, cutting UTF-8 text, fitting
// cap insets into a texture, refreshing layout components.
class Helper {
public:
    // Depth first, the root included; null when nothing matches.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);

    // `length` characters from character `start`; never reads past the
    // text, and a character cut short by the end of the text is left out.
    static std::string getSubStringOfUTF8String(const std::string& text, std::string::size_type start,
                                                std::string::size_type length);

    // The insets, made to fit a texture of the given size: an axis whose
    // stretchable part does not lie inside the texture collapses to its
    // middle line.
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);

    // Refreshes the layout component of each child of the node.
    static void doLayout(Node* rootNode);
    // doLayout does nothing while the layout system is off.
    static void changeLayoutSystemActiveState(bool active);
    static bool isLayoutSystemActive();
};

} // namespace ui
} // namespace engine
