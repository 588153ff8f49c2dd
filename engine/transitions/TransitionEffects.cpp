// The transitions that fade, run a grid effect or uncover with a progress timer.

#include "engine/2d/Layer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ReverseTime.h"
#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/drawing/ProgressActions.h"
#include "engine/drawing/ProgressTimer.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/grids/ActionGrid.h"
#include "engine/grids/NodeGrid.h"
#include "engine/sprites/Sprite.h"
#include "engine/transitions/Transition.h"
#include "engine/transitions/TransitionMaking.h"

namespace engine {

namespace {

using transition_making::createTransition;
using transition_making::winSize;

// Tiles of about 12 rows across the window's aspect.
Size tileGridSize() {
    // The cast drops the fraction of the column count. A 960 by 640 window has an aspect of 1.5
    // and gets 18 by 12 tiles; at 1136 by 640 the product is 21.3 and becomes 21. A height of zero
    // counts as a square window, which avoids the division.
    const Size size = winSize();
    const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
    return Size(static_cast<float>(static_cast<int>(12.0f * aspect)), 12.0f);
}

// startActions adds the layer under this name and onExit finds it again by the same name, so no
// pointer to it is kept.
const char* const kFadeLayerName = "TransitionFade.layer";

} // namespace

#define ENGINE_DEFINE_CREATE(Name)                                                                                     \
    Name* Name::create(float t, Scene* scene) { return createTransition<Name>(t, scene); }

// ---- fade ---------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float t, Scene* scene, const Color3B& color) {
    auto* transition = createTransition<TransitionFade>(t, scene);
    // A refused set-up gives null, which is passed on untouched. The colour can be stored after
    // initWithDuration because it is first read in startActions, when the transition is entered.
    if (transition)
        transition->_color = Color4B(color, 0);
    return transition;
}

TransitionFade* TransitionFade::create(float t, Scene* scene) { return create(t, scene, Color3B(0, 0, 0)); }

// With a duration of 1 second the layer takes 0.5 seconds to cover the window, the scenes are
// swapped, and the layer takes another 0.5 seconds to clear. The swap must sit between the two
// fades: there the layer is opaque and hides the sudden change.
void TransitionFade::startActions() {
    LayerColor* layer = LayerColor::create(_color);
    layer->setOpacity(0);
    addChild(layer, 2, kFadeLayerName);
    // The coming scene stays hidden until hideOutShowIn, so it cannot show through the half-opaque
    // layer.
    _inScene->setVisible(false);
    const float half = _duration / 2.0f;
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(FadeIn::create(half));
    steps.pushBack(CallFunc::create([this] { hideOutShowIn(); }));
    steps.pushBack(FadeOut::create(half));
    steps.pushBack(CallFunc::create([this] { finish(); }));
    layer->runAction(Sequence::create(steps));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    removeChildByName(kFadeLayerName, false);
}

// ---- cross fade ---------------------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionCrossFade)

void TransitionCrossFade::startActions() {
    // The leaving scene, on top, fades away over the coming one.
    _outScene->setCascadeOpacityEnabled(true);
    // The opacity is put back here because resetScenes, which finish() calls, restores visibility,
    // position, scale and rotation but not opacity. Without this a leaving scene that is shown
    // again later would stay transparent.
    _outScene->runAction(Sequence::createWithTwoActions(FadeOut::create(_duration), CallFunc::create([this] {
                                                            _outScene->setOpacity(255);
                                                            _outScene->setCascadeOpacityEnabled(false);
                                                            finish();
                                                        })));
}

// ---- grid effects -------------------------------------------------------------------------

TransitionGridBase::~TransitionGridBase() {
    // Balances the retain in runOnScene. The proxy is never added as a child, so the transition
    // itself has to let it go.
    if (_outSceneProxy)
        _outSceneProxy->release();
}

void TransitionGridBase::runOnScene(Scene* scene, ActionInterval* action) {
    if (!_outSceneProxy) {
        _outSceneProxy = NodeGrid::create();
        _outSceneProxy->retain();
    }
    _outSceneProxy->setTarget(scene);
    _outSceneProxy->onEnter();
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(action);
    // Ends the grid effect before finish() resets the scenes and schedules the switch.
    steps.pushBack(StopGrid::create());
    steps.pushBack(CallFunc::create([this] { finish(); }));
    _outSceneProxy->runAction(Sequence::create(steps));
}

// The base draw calls this once for each scene, bottom then top. The scene the proxy targets is
// drawn through the grid and the other one directly. Before the proxy runs and after it is
// stopped, both are drawn directly.
void TransitionGridBase::visitScene(Scene* scene, Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_outSceneProxy && _outSceneProxy->getTarget() == scene && _outSceneProxy->isRunning())
        _outSceneProxy->visit(renderer, transform, flags);
    else
        TransitionScene::visitScene(scene, renderer, transform, flags);
}

// Undoes runOnScene: the proxy's actions stop, it gets the onExit that matches the manual onEnter,
// and it lets go of its target. The isRunning test keeps onExit from being sent to a proxy that
// was not entered.
void TransitionGridBase::onExit() {
    TransitionScene::onExit();
    if (_outSceneProxy) {
        _outSceneProxy->stopAllActions();
        if (_outSceneProxy->isRunning())
            _outSceneProxy->onExit();
        _outSceneProxy->setTarget(nullptr);
    }
}

ENGINE_DEFINE_CREATE(TransitionTurnOffTiles)

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) { return action; }

void TransitionTurnOffTiles::startActions() {
    runOnOutScene(easeActionWithAction(TurnOffTiles::create(_duration, tileGridSize())));
}

ENGINE_DEFINE_CREATE(TransitionSplitCols)
ENGINE_DEFINE_CREATE(TransitionSplitRows)

ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration, 3); }
ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration, 3); }

// The easing slows both the start and the end of the split. A null action stays null instead of
// being wrapped.
ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    return action ? EaseInOut::create(action, 3.0f) : nullptr;
}

void TransitionSplitCols::startActions() { runOnOutScene(easeActionWithAction(action())); }

ENGINE_DEFINE_CREATE(TransitionFadeTR)
ENGINE_DEFINE_CREATE(TransitionFadeBL)
ENGINE_DEFINE_CREATE(TransitionFadeUp)
ENGINE_DEFINE_CREATE(TransitionFadeDown)

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }
ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) { return FadeOutBLTiles::create(_duration, size); }
ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) { return FadeOutUpTiles::create(_duration, size); }
ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) { return action; }

// The fade direction comes from actionWithSize alone, so a variant only has to supply another tile
// action for the same grid.
void TransitionFadeTR::startActions() { runOnOutScene(easeActionWithAction(actionWithSize(tileGridSize()))); }

// ---- page turn ----------------------------------------------------------------------------

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards) {
    auto* transition = new TransitionPageTurn();
    // A refused set-up, such as a null scene or one that is already running, deletes the object
    // and returns null, so callers must check the result.
    if (!transition->initWithDuration(t, scene, backwards)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards) {
    // Set first: the scene order depends on it.
    _back = backwards;
    return TransitionScene::initWithDuration(t, scene);
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& vector) { return PageTurn3D::create(_duration, vector); }

void TransitionPageTurn::startActions() {
    const Size size = winSize();
    // The longer side gets 16 cells: 960 by 640 uses 16 by 12, and 640 by 960 uses 12 by 16. A
    // square window takes the second form.
    const Size grid = size.width > size.height ? Size(16.0f, 12.0f) : Size(12.0f, 16.0f);
    // Backwards the coming scene, on top, turns back in.
    if (_back)
        runOnScene(_inScene, ReverseTime::create(actionWithSize(grid)));
    else
        runOnOutScene(actionWithSize(grid));
}

// ---- progress -----------------------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionProgress)
ENGINE_DEFINE_CREATE(TransitionProgressRadialCCW)
ENGINE_DEFINE_CREATE(TransitionProgressRadialCW)
ENGINE_DEFINE_CREATE(TransitionProgressHorizontal)
ENGINE_DEFINE_CREATE(TransitionProgressVertical)
ENGINE_DEFINE_CREATE(TransitionProgressInOut)
ENGINE_DEFINE_CREATE(TransitionProgressOutIn)

void TransitionProgress::startActions() {
    // The leaving scene is the default, but progressTimerNode may choose the coming one and may
    // also change _from and _to. These members must therefore be set before that call and read
    // after it.
    _sceneToBeModified = _outScene;
    Node* node = progressTimerNode();
    if (!node) {
        // Without a timer node the base version simply waits out the duration and then finishes.
        TransitionScene::startActions();
        return;
    }
    _progressNode = node;
    addChild(node, 2);
    // The picture in the timer now stands in for this scene. Hiding has to come after the
    // snapshot, since visiting an invisible scene draws nothing.
    _sceneToBeModified->setVisible(false);
    node->runAction(Sequence::createWithTwoActions(ProgressFromTo::create(_duration, _from, _to),
                                                   CallFunc::create([this] { finish(); })));
}

Sprite* TransitionProgress::snapshotOf(Scene* scene) {
    const Size size = Director::getInstance()->getWinSizeInPixels();
    // The lower bound of 1 keeps the texture size valid when the window has no area.
    const int w = std::max(1, static_cast<int>(size.width)), h = std::max(1, static_cast<int>(size.height));
    RenderTexture* texture = RenderTexture::create(w, h);
    if (!texture)
        return Sprite::create();
    // The render texture has to outlive this method because its drawing happens later in the
    // frame. _snapshot holds it until onExit.
    assignRetained(_snapshot, texture);
    // Drawn when this frame is rendered, before the transition itself.
    const Color4F& clear = Director::getInstance()->getClearColor();
    // Clearing to the director's own colour makes areas the scene leaves unpainted look as they do
    // in the window.
    texture->beginWithClear(clear.r, clear.g, clear.b, clear.a);
    scene->visit();
    texture->end();
    Sprite* sprite = Sprite::createWithTexture(texture->getSprite()->getTexture());
    // The new sprite shares only the texture, so the vertical flip is copied over to keep the
    // picture upright.
    sprite->setFlippedY(texture->getSprite()->isFlippedY());
    return sprite;
}

// The timer node is missing if startActions fell back to the base version, hence the test. The
// snapshot is dropped after the node that shows it.
void TransitionProgress::onExit() {
    TransitionScene::onExit();
    if (_progressNode) {
        removeChild(_progressNode, true);
        _progressNode = nullptr;
    }
    assignRetained(_snapshot, static_cast<RenderTexture*>(nullptr));
}

// Covers a transition destroyed without an onExit; after one, _snapshot is already null.
TransitionProgress::~TransitionProgress() { assignRetained(_snapshot, static_cast<RenderTexture*>(nullptr)); }

namespace {

// Centres the picture on the window: at 960 by 640 its middle lies at (480, 320).
ProgressTimer* progressTimer(Sprite* picture, ProgressTimer::Type type) {
    ProgressTimer* timer = ProgressTimer::create(picture);
    const Size size = winSize();
    timer->setType(type);
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setPosition(size.width / 2.0f, size.height / 2.0f);
    return timer;
}

} // namespace

Node* TransitionProgressRadialCCW::progressTimerNode() {
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::RADIAL);
    // This flag is the only difference between the two radial kinds.
    timer->setReverseDirection(false);
    return timer;
}

Node* TransitionProgressRadialCW::progressTimerNode() {
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::RADIAL);
    timer->setReverseDirection(true);
    return timer;
}

Node* TransitionProgressHorizontal::progressTimerNode() {
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::BAR);
    // The midpoint pins the bar to the right edge, and the change rate lets only its width follow
    // the percentage; the height stays full.
    timer->setMidpoint(Vec2(1.0f, 0.0f));
    timer->setBarChangeRate(Vec2(1.0f, 0.0f));
    return timer;
}

Node* TransitionProgressVertical::progressTimerNode() {
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::BAR);
    // Pinned to the bottom edge, with only the height following the percentage.
    timer->setMidpoint(Vec2(0.0f, 0.0f));
    timer->setBarChangeRate(Vec2(0.0f, 1.0f));
    return timer;
}

Node* TransitionProgressInOut::progressTimerNode() {
    // The coming scene grows out of the middle over the leaving one.
    _sceneToBeModified = _inScene;
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setBarChangeRate(Vec2(1.0f, 1.0f));
    // The picture is of the coming scene here, so it has to grow from nothing to full.
    // startActions reads both values after this method returns.
    _from = 0.0f;
    _to = 100.0f;
    return timer;
}

// Keeps the leaving scene as the picture; width and height both change about its middle.
Node* TransitionProgressOutIn::progressTimerNode() {
    ProgressTimer* timer = progressTimer(snapshotOf(_sceneToBeModified), ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setBarChangeRate(Vec2(1.0f, 1.0f));
    return timer;
}

} // namespace engine
