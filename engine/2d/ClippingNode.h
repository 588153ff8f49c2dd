#pragma once

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/StencilClip.h"

namespace engine {

// Draws its children only where its stencil node draws (or, inverted,
// where it does not). The stencil is held, not a child, but enters and
// leaves the scene with the clipping node.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // Whether there is anything to clip.
    bool hasContent() const { return !_children.empty(); }
    // Stencil pixels with alpha above the threshold count; 1 keeps all.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    // Stencil-buffer steps run by the renderer.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;
    StencilClip _stencilClip;
};

} // namespace engine
