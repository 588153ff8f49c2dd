#pragma once

// Scene transitions: a scene that shows the leaving scene and the coming one
// while actions of its kind run on them, then hands the coming scene to the
// director. The two scenes are held, not children: they keep their own
// life cycle, which the transition drives (see TransitionScene.cpp).

#include "engine/2d/Scene.h"
#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

namespace engine {

class ActionInterval;
class NodeGrid;
class RenderTexture;
class Sprite;

class TransitionScene : public Scene {
public:
    // Which way the oriented transitions turn.
    enum class Orientation { LEFT_OVER = 0, RIGHT_OVER = 1, UP_OVER = 0, DOWN_OVER = 1 };

    // Null without a scene.
    static TransitionScene* create(float t, Scene* scene);

    virtual bool initWithDuration(float t, Scene* scene);

    // Called by the kind's actions at their end: puts both scenes back as
    // they were and hands the coming scene to the director next frame.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // True once finish() ran (or the director cut the transition short).
    bool isFinished() const { return _finished; }
    // Stops the kind's actions and finishes at once; the director then hands over.
    void finishNow();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionScene() = default;

protected:
    ~TransitionScene() override;

    // The kind's actions; the base kind only waits its duration.
    virtual void startActions();
    virtual void sceneOrder() { _isInSceneOnTop = true; }
    // Draws one of the two scenes (the grid kinds draw theirs through the grid).
    virtual void visitScene(Scene* scene, Renderer* renderer, const Mat4& transform, uint32_t flags);
    void resetScenes();
    void setNewScene();

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = false;
    bool _finished = false;
    bool _handedOver = false;
};

// Interface of the transitions whose motion can be eased; reached by
// static_cast from the concrete class, never through a box of its own.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float t, Scene* scene, Orientation orientation);
    virtual bool initWithDuration(float t, Scene* scene, Orientation orientation);
    using TransitionScene::initWithDuration;

    TransitionSceneOriented() = default;

protected:
    Orientation _orientation = Orientation::LEFT_OVER;
};

// Declares the create(t, scene) of a kind with nothing of its own.
#define ENGINE_TRANSITION_CREATE(Name)                                                                                 \
public:                                                                                                                \
    static Name* create(float t, Scene* scene);                                                                        \
    Name() = default;                                                                                                  \
                                                                                                                       \
protected:

class TransitionRotoZoom : public TransitionScene {
    ENGINE_TRANSITION_CREATE(TransitionRotoZoom)
    void startActions() override;
};

class TransitionJumpZoom : public TransitionScene {
    ENGINE_TRANSITION_CREATE(TransitionJumpZoom)
    void startActions() override;
};

// The coming scene moves in from a side over the leaving one.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionMoveInL)
public:
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    // Where the coming scene starts.
    virtual Vec2 initialPosition() const;
    void startActions() override;
};

class TransitionMoveInR : public TransitionMoveInL {
    ENGINE_TRANSITION_CREATE(TransitionMoveInR)
    Vec2 initialPosition() const override;
};

class TransitionMoveInT : public TransitionMoveInL {
    ENGINE_TRANSITION_CREATE(TransitionMoveInT)
    Vec2 initialPosition() const override;
};

class TransitionMoveInB : public TransitionMoveInL {
    ENGINE_TRANSITION_CREATE(TransitionMoveInB)
    Vec2 initialPosition() const override;
};

// Both scenes slide together; the coming one pushes the leaving one out.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionSlideInL)
public:
    // The move both scenes make.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    virtual Vec2 initialPosition() const;
    virtual Vec2 slideBy() const;
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

class TransitionSlideInR : public TransitionSlideInL {
    ENGINE_TRANSITION_CREATE(TransitionSlideInR)
    Vec2 initialPosition() const override;
    Vec2 slideBy() const override;
    void sceneOrder() override { _isInSceneOnTop = true; }
};

class TransitionSlideInT : public TransitionSlideInL {
    ENGINE_TRANSITION_CREATE(TransitionSlideInT)
    Vec2 initialPosition() const override;
    Vec2 slideBy() const override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

class TransitionSlideInB : public TransitionSlideInL {
    ENGINE_TRANSITION_CREATE(TransitionSlideInB)
    Vec2 initialPosition() const override;
    Vec2 slideBy() const override;
    void sceneOrder() override { _isInSceneOnTop = true; }
};

class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionShrinkGrow)
public:
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startActions() override;
};

// Flips around an axis: the leaving scene turns away in the first half,
// the coming one turns in during the second.
class TransitionFlipBase : public TransitionSceneOriented {
protected:
    TransitionFlipBase() = default;
    enum class Axis { X, Y, ANGULAR };
    void startFlip(Axis axis, bool zoom);
};

#define ENGINE_FLIP_TRANSITION(Name)                                                                                   \
    class Name : public TransitionFlipBase {                                                                           \
    public:                                                                                                            \
        static Name* create(float t, Scene* scene, Orientation orientation);                                           \
        static Name* create(float t, Scene* scene);                                                                    \
        Name() = default;                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        void startActions() override;                                                                                  \
    };

ENGINE_FLIP_TRANSITION(TransitionFlipX)
ENGINE_FLIP_TRANSITION(TransitionFlipY)
ENGINE_FLIP_TRANSITION(TransitionFlipAngular)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipX)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipY)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipAngular)
#undef ENGINE_FLIP_TRANSITION

// A colour layer fades in over the leaving scene and out over the coming one.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float t, Scene* scene, const Color3B& color);
    static TransitionFade* create(float t, Scene* scene);
    const Color4B& getFadeColor() const { return _color; }

    TransitionFade() = default;

protected:
    void startActions() override;
    void onExit() override;
    Color4B _color = Color4B::BLACK;
};

// The leaving scene fades out over the coming one.
class TransitionCrossFade : public TransitionScene {
    ENGINE_TRANSITION_CREATE(TransitionCrossFade)
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

// Kinds that run a grid effect on a grid node standing for one of the
// scenes (the leaving one, but for the backward page turn): that scene is
// drawn through the grid node.
class TransitionGridBase : public TransitionScene {
public:
    NodeGrid* getOutSceneProxy() const { return _outSceneProxy; }

protected:
    TransitionGridBase() = default;
    ~TransitionGridBase() override;
    void runOnOutScene(ActionInterval* action) { runOnScene(_outScene, action); }
    void runOnScene(Scene* scene, ActionInterval* action);
    void visitScene(Scene* scene, Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onExit() override;
    NodeGrid* _outSceneProxy = nullptr;
};

class TransitionTurnOffTiles : public TransitionGridBase, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionTurnOffTiles)
public:
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

class TransitionSplitCols : public TransitionGridBase, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionSplitCols)
public:
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

class TransitionSplitRows : public TransitionSplitCols {
    ENGINE_TRANSITION_CREATE(TransitionSplitRows)
public:
    ActionInterval* action() override;
};

class TransitionFadeTR : public TransitionGridBase, public TransitionEaseScene {
    ENGINE_TRANSITION_CREATE(TransitionFadeTR)
public:
    virtual ActionInterval* actionWithSize(const Size& size);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = false; }
};

class TransitionFadeBL : public TransitionFadeTR {
    ENGINE_TRANSITION_CREATE(TransitionFadeBL)
public:
    ActionInterval* actionWithSize(const Size& size) override;
};

class TransitionFadeUp : public TransitionFadeTR {
    ENGINE_TRANSITION_CREATE(TransitionFadeUp)
public:
    ActionInterval* actionWithSize(const Size& size) override;
};

class TransitionFadeDown : public TransitionFadeTR {
    ENGINE_TRANSITION_CREATE(TransitionFadeDown)
public:
    ActionInterval* actionWithSize(const Size& size) override;
};

// Turns the page of the leaving scene (or, backwards, of the coming one).
class TransitionPageTurn : public TransitionGridBase {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);
    virtual bool initWithDuration(float t, Scene* scene, bool backwards);
    using TransitionScene::initWithDuration;
    ActionInterval* actionWithSize(const Size& vector);
    bool isBackwards() const { return _back; }

    TransitionPageTurn() = default;

protected:
    void startActions() override;
    void sceneOrder() override { _isInSceneOnTop = _back; }
    bool _back = false;
};

// The leaving scene, drawn once into a texture, is uncovered by a progress
// timer of the kind's shape showing that texture (the in-out kind grows the
// coming scene over the leaving one instead).
class TransitionProgress : public TransitionScene {
    ENGINE_TRANSITION_CREATE(TransitionProgress)
public:
    // The timer node while the transition runs (null before and after).
    Node* getProgressNode() const { return _progressNode; }

    ~TransitionProgress() override;

protected:
    void startActions() override;
    void onExit() override;
    // Null for the base kind, which only waits.
    virtual Node* progressTimerNode() { return nullptr; }
    // The picture of the scene the timer shows, as a sprite of the window's size.
    Sprite* snapshotOf(Scene* scene);
    void sceneOrder() override { _isInSceneOnTop = false; }
    float _from = 100.0f;
    float _to = 0.0f;
    Node* _progressNode = nullptr; // a child while running
    // The scene the timer stands for; hidden while it runs.
    Scene* _sceneToBeModified = nullptr;
    RenderTexture* _snapshot = nullptr; // held while running
};

#define ENGINE_PROGRESS_TRANSITION(Name)                                                                               \
    class Name : public TransitionProgress {                                                                           \
        ENGINE_TRANSITION_CREATE(Name)                                                                                 \
        Node* progressTimerNode() override;                                                                            \
    };

ENGINE_PROGRESS_TRANSITION(TransitionProgressRadialCCW)
ENGINE_PROGRESS_TRANSITION(TransitionProgressRadialCW)
ENGINE_PROGRESS_TRANSITION(TransitionProgressHorizontal)
ENGINE_PROGRESS_TRANSITION(TransitionProgressVertical)
ENGINE_PROGRESS_TRANSITION(TransitionProgressInOut)
ENGINE_PROGRESS_TRANSITION(TransitionProgressOutIn)
#undef ENGINE_PROGRESS_TRANSITION

#undef ENGINE_TRANSITION_CREATE

} // namespace engine
