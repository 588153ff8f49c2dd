#pragma once

// Scene transitions.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/2d/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create()
    {
        auto* object = new TransitionScene();
        object->autorelease();
        return object;
    }
};

class ActionInterval;

// Interface of the transitions whose motion can be eased.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) { return action; }
};

class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create()
    {
        auto* object = new TransitionMoveInL();
        object->autorelease();
        return object;
    }
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create()
    {
        auto* object = new TransitionMoveInB();
        object->autorelease();
        return object;
    }
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create()
    {
        auto* object = new TransitionMoveInT();
        object->autorelease();
        return object;
    }
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create()
    {
        auto* object = new TransitionMoveInR();
        object->autorelease();
        return object;
    }
};

class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create()
    {
        auto* object = new TransitionRotoZoom();
        object->autorelease();
        return object;
    }
};

class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create()
    {
        auto* object = new TransitionSceneOriented();
        object->autorelease();
        return object;
    }
};

class TransitionFlipX : public TransitionSceneOriented {
public:
    static TransitionFlipX* create()
    {
        auto* object = new TransitionFlipX();
        object->autorelease();
        return object;
    }
};

class TransitionProgress : public TransitionScene {
public:
    static TransitionProgress* create()
    {
        auto* object = new TransitionProgress();
        object->autorelease();
        return object;
    }
};

class TransitionProgressVertical : public TransitionProgress {
public:
    static TransitionProgressVertical* create()
    {
        auto* object = new TransitionProgressVertical();
        object->autorelease();
        return object;
    }
};

class TransitionFlipAngular : public TransitionSceneOriented {
public:
    static TransitionFlipAngular* create()
    {
        auto* object = new TransitionFlipAngular();
        object->autorelease();
        return object;
    }
};

class TransitionZoomFlipAngular : public TransitionSceneOriented {
public:
    static TransitionZoomFlipAngular* create()
    {
        auto* object = new TransitionZoomFlipAngular();
        object->autorelease();
        return object;
    }
};

class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create()
    {
        auto* object = new TransitionFadeTR();
        object->autorelease();
        return object;
    }
};

class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create()
    {
        auto* object = new TransitionFadeDown();
        object->autorelease();
        return object;
    }
};

class TransitionProgressHorizontal : public TransitionProgress {
public:
    static TransitionProgressHorizontal* create()
    {
        auto* object = new TransitionProgressHorizontal();
        object->autorelease();
        return object;
    }
};

class TransitionSplitCols : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create()
    {
        auto* object = new TransitionSplitCols();
        object->autorelease();
        return object;
    }
};

class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create()
    {
        auto* object = new TransitionShrinkGrow();
        object->autorelease();
        return object;
    }
};

class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create()
    {
        auto* object = new TransitionJumpZoom();
        object->autorelease();
        return object;
    }
};

class TransitionFlipY : public TransitionSceneOriented {
public:
    static TransitionFlipY* create()
    {
        auto* object = new TransitionFlipY();
        object->autorelease();
        return object;
    }
};

class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create()
    {
        auto* object = new TransitionFadeBL();
        object->autorelease();
        return object;
    }
};

class TransitionTurnOffTiles : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionTurnOffTiles* create()
    {
        auto* object = new TransitionTurnOffTiles();
        object->autorelease();
        return object;
    }
};

class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create()
    {
        auto* object = new TransitionSplitRows();
        object->autorelease();
        return object;
    }
};

class TransitionProgressRadialCCW : public TransitionProgress {
public:
    static TransitionProgressRadialCCW* create()
    {
        auto* object = new TransitionProgressRadialCCW();
        object->autorelease();
        return object;
    }
};

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create()
    {
        auto* object = new TransitionPageTurn();
        object->autorelease();
        return object;
    }
};

class TransitionZoomFlipX : public TransitionSceneOriented {
public:
    static TransitionZoomFlipX* create()
    {
        auto* object = new TransitionZoomFlipX();
        object->autorelease();
        return object;
    }
};

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create()
    {
        auto* object = new TransitionCrossFade();
        object->autorelease();
        return object;
    }
};

class TransitionProgressInOut : public TransitionProgress {
public:
    static TransitionProgressInOut* create()
    {
        auto* object = new TransitionProgressInOut();
        object->autorelease();
        return object;
    }
};

class TransitionZoomFlipY : public TransitionSceneOriented {
public:
    static TransitionZoomFlipY* create()
    {
        auto* object = new TransitionZoomFlipY();
        object->autorelease();
        return object;
    }
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create()
    {
        auto* object = new TransitionFade();
        object->autorelease();
        return object;
    }
};

class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create()
    {
        auto* object = new TransitionSlideInL();
        object->autorelease();
        return object;
    }
};

class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create()
    {
        auto* object = new TransitionFadeUp();
        object->autorelease();
        return object;
    }
};

class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create()
    {
        auto* object = new TransitionSlideInT();
        object->autorelease();
        return object;
    }
};

class TransitionProgressOutIn : public TransitionProgress {
public:
    static TransitionProgressOutIn* create()
    {
        auto* object = new TransitionProgressOutIn();
        object->autorelease();
        return object;
    }
};

class TransitionProgressRadialCW : public TransitionProgress {
public:
    static TransitionProgressRadialCW* create()
    {
        auto* object = new TransitionProgressRadialCW();
        object->autorelease();
        return object;
    }
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create()
    {
        auto* object = new TransitionSlideInR();
        object->autorelease();
        return object;
    }
};

class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create()
    {
        auto* object = new TransitionSlideInB();
        object->autorelease();
        return object;
    }
};

} // namespace engine
