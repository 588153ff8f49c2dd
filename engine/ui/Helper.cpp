/*
 * Searches widget trees, cuts UTF-8 text by character, fits cap insets into a texture and
 * refreshes layout components. The three lookups share one recursive search and differ only in the
 * test they hand it. The refresh obeys a file-wide switch that starts on and holds for all
 * callers.
 */
#include "engine/ui/Helper.h"

#include <functional>

#include "engine/2d/Node.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

namespace {

bool g_layoutSystemActive = true;

// A child that is not a Widget is skipped with everything below it, so widgets under a plain node
// are not found.
Widget* seek(Widget* root, const std::function<bool(Widget*)>& matches) {
    if (!root)
        return nullptr;
    if (matches(root))
        return root;
    for (Node* child : root->getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child))
            if (Widget* found = seek(widget, matches))
                return found;
    return nullptr;
}

// Bytes of the UTF-8 sequence a lead byte starts; a stray continuation
// byte or an invalid lead counts as one character of its own.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    return 1;
}

} // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* widget) { return widget->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek(root, [&name](Widget* widget) { return widget->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* widget) { return widget->getActionTag() == tag; });
}

std::string Helper::getSubStringOfUTF8String(const std::string& text, std::string::size_type start,
                                             std::string::size_type length) {
    std::size_t byte = 0;
    std::string::size_type character = 0;
    std::size_t begin = std::string::npos;
    std::size_t end = text.size();
    // Steps over whole characters while tracking bytes. For "aéb" with start 1 and length 1, begin
    // becomes 1, é moves byte to 3, and there 2 - 1 equals length, so bytes 1 and 2 are returned.
    while (byte < text.size()) {
        if (character == start)
            begin = byte;
        // Checking begin first matters: before start is reached, the unsigned subtraction would
        // wrap around.
        if (begin != std::string::npos && character - start == length) {
            end = byte;
            break;
        }
        const std::size_t next = byte + sequenceLength(static_cast<unsigned char>(text[byte]));
        if (next > text.size()) {
            end = byte;
            break;
        }
        byte = next;
        ++character;
    }
    // Reached when start is at or past the character count, including for empty text.
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, end - begin);
}

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    float x = capInsets.origin.x, y = capInsets.origin.y;
    float width = capInsets.size.width, height = capInsets.size.height;
    // Each axis is judged alone. With a texture 100 wide, x 80 and width 30 reach 110, so x
    // becomes 50 and width 0; a sum of exactly 100 is kept.
    if (x < 0.0f || width < 0.0f || x + width > textureSize.width) {
        x = textureSize.width / 2.0f;
        width = 0.0f;
    }
    if (y < 0.0f || height < 0.0f || y + height > textureSize.height) {
        y = textureSize.height / 2.0f;
        height = 0.0f;
    }
    return Rect(x, y, width, height);
}

void Helper::doLayout(Node* rootNode) {
    if (!g_layoutSystemActive || !rootNode)
        return;
    // Loops over a copy of the list, so a refresh that adds or removes children does not upset the
    // iteration.
    for (Node* child : Vector<Node*>(rootNode->getChildren()))
        if (auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::COMPONENT_NAME)))
            component->refreshLayout();
}

void Helper::changeLayoutSystemActiveState(bool active) { g_layoutSystemActive = active; }

bool Helper::isLayoutSystemActive() { return g_layoutSystemActive; }

} // namespace ui
} // namespace engine
