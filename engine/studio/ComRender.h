#pragma once

#include "engine/2d/Component.h"

namespace engine {
namespace studio {

// Shows a node as part of its owner: while attached, the render node is a
// child of the owner; it is retained for as long as the component has it.
class ComRender : public Component {
public:
    ~ComRender() override;
    static ComRender* create();
    static ComRender* create(Node* node, const char* comName);
    static Ref* createInstance();
    bool init() override;

    void onAdd() override;
    void onRemove() override;

    Node* getNode() const { return _render; }
    void setNode(Node* node);

private:
    Node* _render = nullptr;
};

} // namespace studio
} // namespace engine
