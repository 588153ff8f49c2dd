#pragma once

// The layer through which scripts read builder files with an owner, learn
// the script class of a loaded node and tie script functions to loaded
// menu items and controls.

#include <string>

#include "engine/2d/Layer.h"

namespace engine {
namespace builder {
class CCBReader;
}
} // namespace engine

class CCBProxy : public engine::Layer {
public:
    // Null when the layer cannot be set up.
    static CCBProxy* create();
    ~CCBProxy() override;

    // A new autoreleased reader over the shared node-loader library.
    engine::builder::CCBReader* createCCBReader();
    // Null for a null reader or an empty path; the proxy is the owner when setOwner is true.
    engine::Node* readCCBFromFile(const std::string& path, engine::builder::CCBReader* reader, bool setOwner);
    // The script class name for the object (the most specific of a fixed
    // list, "No Support" for others); null for a null object.
    const char* getNodeTypeName(engine::Ref* object);
    // Files the handler under MENU_ITEM_TAP for a menu item, or under kind
    // 7 + i for each bit i (0..8) of the mask for a control. True when it
    // was filed at least once.
    bool setCallback(engine::Node* node, int handler, int controlEvents);
};
