/*
 * Loads builder node graphs, names the script class of a loaded object and files script handlers
 * for loaded nodes. Naming walks a fixed table of type tests, while filing sorts nodes into menu
 * items and controls by dynamic cast. Handler ids go to the shared ScriptHandlerMgr; a false
 * result tells the caller that the id was not taken and is still its own to release.
 */
#include "bindings/manual/builder/ccb_proxy_native.h"

#include "engine/base/RefOwnership.h"
#include "engine/builder/CCBReader.h"
#include "engine/extension/ControlButton.h"
#include "engine/label/Label.h"
#include "engine/legacy/String.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/particles/Particles.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

// Gives each dynamic cast the same signature, so the table can hold it as a plain function
// pointer.
template <class T>
bool isA(engine::Ref* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// Every class comes before its engine bases, so the first match is the most specific.
struct NodeTypeName {
    bool (*test)(engine::Ref*);
    const char* name;
};
// A gradient layer, for instance, would also pass the LayerColor and Layer tests, and gets its own
// name only because its row is reached first.
const NodeTypeName kNodeTypeNames[] = {
    {isA<engine::Label>, "cc.Label"},
    {isA<engine::Sprite>, "cc.Sprite"},
    {isA<engine::extension::ControlButton>, "cc.ControlButton"},
    {isA<engine::LayerGradient>, "cc.LayerGradient"},
    {isA<engine::LayerColor>, "cc.LayerColor"},
    {isA<engine::ui::Scale9Sprite>, "ccui.Scale9Sprite"},
    {isA<engine::Menu>, "cc.Menu"},
    {isA<engine::MenuItemAtlasFont>, "cc.MenuItemAtlasFont"},
    {isA<engine::MenuItemFont>, "cc.MenuItemFont"},
    {isA<engine::MenuItemLabel>, "cc.MenuItemLabel"},
    {isA<engine::MenuItemImage>, "cc.MenuItemImage"},
    {isA<engine::MenuItemToggle>, "cc.MenuItemToggle"},
    {isA<engine::MenuItemSprite>, "cc.MenuItemSprite"},
    {isA<engine::MenuItem>, "cc.MenuItem"},
    {isA<engine::Layer>, "cc.Layer"},
    {isA<engine::__String>, "cc.String"},
    {isA<engine::ParticleSystemQuad>, "cc.ParticleSystemQuad"},
};

} // namespace

CCBProxy* CCBProxy::create() {
    auto* proxy = new CCBProxy();
    if (!proxy->init()) {
        // Deleted directly, as the proxy has not yet been handed to the autorelease pool.
        delete proxy;
        return nullptr;
    }
    return engine::autoreleased(proxy);
}

CCBProxy::~CCBProxy() = default;

engine::builder::CCBReader* CCBProxy::createCCBReader() {
    return engine::autoreleased(new engine::builder::CCBReader(engine::builder::NodeLoaderLibrary::getInstance()));
}

engine::Node* CCBProxy::readCCBFromFile(const std::string& path, engine::builder::CCBReader* reader, bool setOwner) {
    if (!reader || path.empty())
        return nullptr;
    // Without ownership the overload that takes no owner is used.
    return setOwner ? reader->readNodeGraphFromFile(path, this) : reader->readNodeGraphFromFile(path);
}

const char* CCBProxy::getNodeTypeName(engine::Ref* object) {
    if (!object)
        return nullptr;
    for (const NodeTypeName& entry : kNodeTypeNames)
        if (entry.test(object))
            return entry.name;
    return "No Support";
}

bool CCBProxy::setCallback(engine::Node* node, int handler, int controlEvents) {
    using HandlerType = ScriptHandlerMgr::HandlerType;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    if (!node)
        return false;
    // A menu item has a single tap event, so the mask is ignored.
    if (dynamic_cast<engine::MenuItem*>(node)) {
        handlers->addObjectHandler(node, handler, HandlerType::MENU_ITEM_TAP);
        return true;
    }
    if (!dynamic_cast<engine::extension::Control*>(node))
        return false;
    bool filed = false;
    // One id may be filed under several kinds: mask 5 has bits 0 and 2, giving CONTROL_EVENT_0 and
    // the kind two after it. This needs the control kinds to be consecutive.
    for (int bit = 0; bit < engine::extension::Control::kEventBits; ++bit) {
        if (controlEvents & (1 << bit)) {
            handlers->addObjectHandler(node, handler,
                                       static_cast<HandlerType>(static_cast<int>(HandlerType::CONTROL_EVENT_0) + bit));
            filed = true;
        }
    }
    // Stays false when the mask has no bit in range.
    return filed;
}
