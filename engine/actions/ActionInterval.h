#pragma once

// Interval actions: moves, rotations, scales, fades, tints, splines and sequences.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/actions/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    static ActionInterval* create()
    {
        auto* object = new ActionInterval();
        object->autorelease();
        return object;
    }
};

class ActionCamera : public ActionInterval {
public:
    static ActionCamera* create()
    {
        auto* object = new ActionCamera();
        object->autorelease();
        return object;
    }
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create()
    {
        auto* object = new ProgressFromTo();
        object->autorelease();
        return object;
    }
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create()
    {
        auto* object = new MoveBy();
        object->autorelease();
        return object;
    }
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create()
    {
        auto* object = new MoveTo();
        object->autorelease();
        return object;
    }
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create()
    {
        auto* object = new JumpBy();
        object->autorelease();
        return object;
    }
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create()
    {
        auto* object = new SkewTo();
        object->autorelease();
        return object;
    }
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create()
    {
        auto* object = new SkewBy();
        object->autorelease();
        return object;
    }
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create()
    {
        auto* object = new FadeTo();
        object->autorelease();
        return object;
    }
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create()
    {
        auto* object = new FadeIn();
        object->autorelease();
        return object;
    }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create()
    {
        auto* object = new FadeOut();
        object->autorelease();
        return object;
    }
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create()
    {
        auto* object = new DelayTime();
        object->autorelease();
        return object;
    }
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create()
    {
        auto* object = new ActionTween();
        object->autorelease();
        return object;
    }
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create()
    {
        auto* object = new RepeatForever();
        object->autorelease();
        return object;
    }
};

class TintBy : public ActionInterval {
public:
    static TintBy* create()
    {
        auto* object = new TintBy();
        object->autorelease();
        return object;
    }
};

class Blink : public ActionInterval {
public:
    static Blink* create()
    {
        auto* object = new Blink();
        object->autorelease();
        return object;
    }
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create()
    {
        auto* object = new JumpTo();
        object->autorelease();
        return object;
    }
};

class Repeat : public ActionInterval {
public:
    static Repeat* create()
    {
        auto* object = new Repeat();
        object->autorelease();
        return object;
    }
};

class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create()
    {
        auto* object = new CardinalSplineTo();
        object->autorelease();
        return object;
    }
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create()
    {
        auto* object = new CardinalSplineBy();
        object->autorelease();
        return object;
    }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create()
    {
        auto* object = new TintTo();
        object->autorelease();
        return object;
    }
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create()
    {
        auto* object = new CatmullRomTo();
        object->autorelease();
        return object;
    }
};

class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create()
    {
        auto* object = new TargetedAction();
        object->autorelease();
        return object;
    }
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create()
    {
        auto* object = new RotateTo();
        object->autorelease();
        return object;
    }
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create()
    {
        auto* object = new BezierBy();
        object->autorelease();
        return object;
    }
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create()
    {
        auto* object = new BezierTo();
        object->autorelease();
        return object;
    }
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create()
    {
        auto* object = new ScaleTo();
        object->autorelease();
        return object;
    }
};

class Spawn : public ActionInterval {
public:
    static Spawn* create()
    {
        auto* object = new Spawn();
        object->autorelease();
        return object;
    }
};

class Animate : public ActionInterval {
public:
    static Animate* create()
    {
        auto* object = new Animate();
        object->autorelease();
        return object;
    }
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create()
    {
        auto* object = new ScaleBy();
        object->autorelease();
        return object;
    }
};

class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create()
    {
        auto* object = new OrbitCamera();
        object->autorelease();
        return object;
    }
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create()
    {
        auto* object = new RotateBy();
        object->autorelease();
        return object;
    }
};

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create()
    {
        auto* object = new ProgressTo();
        object->autorelease();
        return object;
    }
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create()
    {
        auto* object = new CatmullRomBy();
        object->autorelease();
        return object;
    }
};

class Sequence : public ActionInterval {
public:
    static Sequence* create()
    {
        auto* object = new Sequence();
        object->autorelease();
        return object;
    }
};

} // namespace engine
