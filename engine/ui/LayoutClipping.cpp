// A clipping layout draws inside a group of its own, between two commands
// that narrow drawing to its rectangle and put the state back; they are
// barriers, so opaque 3D inside, which sorts first, stays inside. An upright
// rectangle (either kind) is scissored, which is exact and cheap; a turned
// or skewed one of the stencil kind is drawn into the stencil first.
#include "engine/base/Director.h"
#include "engine/drawing/DrawPrimitives.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

void Layout::visitClipped(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clipGroup)
        _clipGroup = std::make_unique<GroupCommand>();
    _clipGroup->init(_globalZOrder);
    renderer->addCommand(_clipGroup.get());
    renderer->pushGroup(_clipGroup->getRenderQueueID());
    _beginClipCommand.init(_globalZOrder);
    _beginClipCommand.setBarrier(true);
    _beginClipCommand.func = [this] { beginClipping(); };
    renderer->addCommand(&_beginClipCommand);
    Widget::visit(renderer, parentTransform, parentFlags);
    _endClipCommand.init(_globalZOrder);
    _endClipCommand.setBarrier(true);
    _endClipCommand.func = [this] { endClipping(); };
    renderer->addCommand(&_endClipCommand);
    renderer->popGroup();
}

void Layout::beginClipping() {
    const Rect area(Vec2::ZERO, _contentSize);
    _clippedByStencil = _clippingType == ClippingType::STENCIL && !ScissorClip::staysUpright(area, _modelViewTransform);
    if (!_clippedByStencil) {
        _scissorClip.begin(area, _modelViewTransform);
        return;
    }
    _stencilClip.begin(false);
    Director* director = Director::getInstance();
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    DrawPrimitives::drawSolidRect(Vec2::ZERO, Vec2(_contentSize.width, _contentSize.height),
                                  Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _stencilClip.contentFollows();
}

void Layout::endClipping() {
    if (_clippedByStencil)
        _stencilClip.end();
    else
        _scissorClip.end();
}

} // namespace ui
} // namespace engine
