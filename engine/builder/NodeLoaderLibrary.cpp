/*
 * Turns a class name and its property map into a node. Registration fills a map from name to maker
 * function; a caller looks up the maker with getNodeLoader and calls it with the properties, which
 * the maker reads through small helpers that supply a default for a missing key. One shared
 * library is made on first use and lasts until destroyInstance; others can be made beside it, each
 * with its own map.
 */
#include "engine/builder/NodeLoaderLibrary.h"

#include "engine/2d/Layer.h"
#include "engine/base/RefOwnership.h"
#include "engine/extension/ControlButton.h"
#include "engine/label/Label.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace builder {

namespace {

NodeLoaderLibrary* g_sharedNodeLoaderLibrary = nullptr;

// The fallback covers only a missing key: a fontName given as empty text is passed on as empty,
// not as Arial.
std::string builderPropText(const ValueMap& props, const char* key, const std::string& fallback = {}) {
    auto it = props.find(key);
    return it == props.end() ? fallback : it->second.asString();
}

float builderPropNumber(const ValueMap& props, const char* key, float fallback) {
    auto it = props.find(key);
    return it == props.end() ? fallback : it->second.asFloat();
}

Color4B builderPropColor(const ValueMap& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end())
        return Color4B(255, 255, 255, 255);
    // The list needs at least three entries, as they are read by index; a fourth is ignored, since
    // alpha is fixed at 255.
    const ValueVector& c = it->second.asValueVector();
    return Color4B(c[0].asByte(), c[1].asByte(), c[2].asByte(), 255);
}

// "enabled" for the classes that have it.
template <class T>
T* builderWithEnabled(T* node, const ValueMap& props) {
    // T stays the concrete class because setEnabled is called on it directly. A null node passes
    // through, and without the key the class keeps its own default.
    auto it = props.find("enabled");
    if (node && it != props.end())
        node->setEnabled(it->second.asBool());
    return node;
}

Node* makeBuilderSprite(const ValueMap& props) {
    const std::string texture = builderPropText(props, "texture");
    return texture.empty() ? Sprite::create() : Sprite::create(texture);
}

Node* makeBuilderScale9Sprite(const ValueMap& props) {
    const std::string texture = builderPropText(props, "texture");
    return texture.empty() ? ui::Scale9Sprite::create() : ui::Scale9Sprite::create(texture);
}

// Anchored at its bottom left unless the document gives an anchor, as builder labels always were.
Node* makeBuilderLabel(const ValueMap& props) {
    Label* label =
        Label::createWithSystemFont(builderPropText(props, "text"), builderPropText(props, "fontName", "Arial"),
                                    builderPropNumber(props, "fontSize", 12.0f));
    if (label)
        label->setAnchorPoint(Vec2::ZERO);
    return label;
}

Node* makeBuilderMenuItemImage(const ValueMap& props) {
    const std::string normal = builderPropText(props, "normal");
    // Without a normal image the selected and disabled names are not read at all.
    MenuItemImage* item = normal.empty() ? MenuItemImage::create()
                                         : MenuItemImage::create(normal, builderPropText(props, "selected"),
                                                                 builderPropText(props, "disabled"));
    return builderWithEnabled(item, props);
}

Node* makeBuilderControlButton(const ValueMap& props) {
    auto* button =
        extension::ControlButton::create(builderPropText(props, "title"), builderPropText(props, "fontName", "Arial"),
                                         builderPropNumber(props, "fontSize", 12.0f));
    return builderWithEnabled(button, props);
}

} // namespace

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    if (!g_sharedNodeLoaderLibrary) {
        g_sharedNodeLoaderLibrary = new NodeLoaderLibrary();
        g_sharedNodeLoaderLibrary->registerDefaultNodeLoaders();
    }
    return g_sharedNodeLoaderLibrary;
}

// Drops the creation reference only, so a holder that retained the library keeps it. The next
// getInstance builds a fresh one with the built-in classes, without any loaders registered since.
void NodeLoaderLibrary::destroyInstance() {
    if (g_sharedNodeLoaderLibrary)
        g_sharedNodeLoaderLibrary->release();
    g_sharedNodeLoaderLibrary = nullptr;
}

// The library comes back with the built-in classes already registered; retain it to keep it past
// the pool's next clearing.
NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    auto* library = new NodeLoaderLibrary();
    library->registerDefaultNodeLoaders();
    return autoreleased(library);
}

// Run on a library in use, this puts the built-in makers back and leaves other names alone.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", [](const ValueMap&) -> Node* { return Node::create(); });
    registerNodeLoader("Layer", [](const ValueMap&) -> Node* { return Layer::create(); });
    registerNodeLoader("LayerColor", [](const ValueMap&) -> Node* { return LayerColor::create(); });
    registerNodeLoader("LayerGradient", [](const ValueMap& props) -> Node* {
        return LayerGradient::create(builderPropColor(props, "startColor"), builderPropColor(props, "endColor"));
    });
    registerNodeLoader("Sprite", makeBuilderSprite);
    registerNodeLoader("Scale9Sprite", makeBuilderScale9Sprite);
    registerNodeLoader("Label", makeBuilderLabel);
    registerNodeLoader("Menu", [](const ValueMap&) -> Node* { return Menu::create(); });
    registerNodeLoader("MenuItemImage", makeBuilderMenuItemImage);
    registerNodeLoader("ControlButton", makeBuilderControlButton);
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeMaker maker) {
    _makers[className] = std::move(maker);
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) { _makers.erase(className); }

// Points into the map, so it stays valid while other classes are added or removed, but not after
// this class is unregistered or the library is freed.
const NodeLoaderLibrary::NodeMaker* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = _makers.find(className);
    return it == _makers.end() ? nullptr : &it->second;
}

} // namespace builder
} // namespace engine
