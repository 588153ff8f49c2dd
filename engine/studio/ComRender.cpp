/*
 * Keeps a retained render node and its place under the owner in step, whether the owner or the
 * node changes. A node that already has a parent is left there.
 */
#include "engine/studio/ComRender.h"

#include "engine/2d/Node.h"
#include "engine/base/RefOwnership.h"

namespace engine {
namespace studio {

ComRender::~ComRender() {
    if (_render)
        _render->release();
}

ComRender* ComRender::create() {
    auto* component = new ComRender();
    component->init();
    component->autorelease();
    return component;
}

ComRender* ComRender::create(Node* node, const char* comName) {
    ComRender* component = create();
    component->setNode(node);
    if (comName)
        component->setName(comName);
    return component;
}

Ref* ComRender::createInstance() { return create(); }

bool ComRender::init() {
    setName("ComRender");
    return true;
}

void ComRender::onAdd() {
    if (_owner && _render && !_render->getParent())
        _owner->addChild(_render);
}

void ComRender::onRemove() {
    // The parent is checked so that a node moved elsewhere meanwhile is not pulled out.
    if (_owner && _render && _render->getParent() == _owner)
        _owner->removeChild(_render, true);
}

void ComRender::setNode(Node* node) {
    if (node == _render)
        return;
    // The old node leaves the owner before assignRetained overwrites the pointer needed to find
    // it.
    if (_owner && _render && _render->getParent() == _owner)
        _owner->removeChild(_render, true);
    assignRetained(_render, node);
    if (_owner && _render && !_render->getParent())
        _owner->addChild(_render);
}

} // namespace studio
} // namespace engine
