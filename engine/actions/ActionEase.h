#pragma once

// Ease actions: wrap an interval action and reshape its time.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    static ActionEase* create()
    {
        auto* object = new ActionEase();
        object->autorelease();
        return object;
    }
};

class EaseElastic : public ActionEase {
public:
    static EaseElastic* create()
    {
        auto* object = new EaseElastic();
        object->autorelease();
        return object;
    }
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create()
    {
        auto* object = new EaseElasticOut();
        object->autorelease();
        return object;
    }
};

class EaseQuadraticActionInOut : public ActionEase {
public:
    static EaseQuadraticActionInOut* create()
    {
        auto* object = new EaseQuadraticActionInOut();
        object->autorelease();
        return object;
    }
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create()
    {
        auto* object = new EaseBackOut();
        object->autorelease();
        return object;
    }
};

class EaseQuadraticActionOut : public ActionEase {
public:
    static EaseQuadraticActionOut* create()
    {
        auto* object = new EaseQuadraticActionOut();
        object->autorelease();
        return object;
    }
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create()
    {
        auto* object = new EaseSineInOut();
        object->autorelease();
        return object;
    }
};

class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create()
    {
        auto* object = new EaseElasticInOut();
        object->autorelease();
        return object;
    }
};

class EaseBounce : public ActionEase {
public:
    static EaseBounce* create()
    {
        auto* object = new EaseBounce();
        object->autorelease();
        return object;
    }
};

class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create()
    {
        auto* object = new EaseBezierAction();
        object->autorelease();
        return object;
    }
};

class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create()
    {
        auto* object = new EaseRateAction();
        object->autorelease();
        return object;
    }
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create()
    {
        auto* object = new EaseIn();
        object->autorelease();
        return object;
    }
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create()
    {
        auto* object = new EaseExponentialInOut();
        object->autorelease();
        return object;
    }
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create()
    {
        auto* object = new EaseBackInOut();
        object->autorelease();
        return object;
    }
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create()
    {
        auto* object = new EaseExponentialOut();
        object->autorelease();
        return object;
    }
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create()
    {
        auto* object = new EaseElasticIn();
        object->autorelease();
        return object;
    }
};

class EaseCircleActionInOut : public ActionEase {
public:
    static EaseCircleActionInOut* create()
    {
        auto* object = new EaseCircleActionInOut();
        object->autorelease();
        return object;
    }
};

class EaseQuarticActionOut : public ActionEase {
public:
    static EaseQuarticActionOut* create()
    {
        auto* object = new EaseQuarticActionOut();
        object->autorelease();
        return object;
    }
};

class EaseCubicActionIn : public ActionEase {
public:
    static EaseCubicActionIn* create()
    {
        auto* object = new EaseCubicActionIn();
        object->autorelease();
        return object;
    }
};

class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create()
    {
        auto* object = new EaseBounceOut();
        object->autorelease();
        return object;
    }
};

class EaseCircleActionIn : public ActionEase {
public:
    static EaseCircleActionIn* create()
    {
        auto* object = new EaseCircleActionIn();
        object->autorelease();
        return object;
    }
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create()
    {
        auto* object = new EaseSineIn();
        object->autorelease();
        return object;
    }
};

class EaseBounceIn : public EaseBounce {
public:
    static EaseBounceIn* create()
    {
        auto* object = new EaseBounceIn();
        object->autorelease();
        return object;
    }
};

class EaseQuinticActionIn : public ActionEase {
public:
    static EaseQuinticActionIn* create()
    {
        auto* object = new EaseQuinticActionIn();
        object->autorelease();
        return object;
    }
};

class EaseQuinticActionInOut : public ActionEase {
public:
    static EaseQuinticActionInOut* create()
    {
        auto* object = new EaseQuinticActionInOut();
        object->autorelease();
        return object;
    }
};

class EaseQuarticActionInOut : public ActionEase {
public:
    static EaseQuarticActionInOut* create()
    {
        auto* object = new EaseQuarticActionInOut();
        object->autorelease();
        return object;
    }
};

class EaseCircleActionOut : public ActionEase {
public:
    static EaseCircleActionOut* create()
    {
        auto* object = new EaseCircleActionOut();
        object->autorelease();
        return object;
    }
};

class EaseCubicActionInOut : public ActionEase {
public:
    static EaseCubicActionInOut* create()
    {
        auto* object = new EaseCubicActionInOut();
        object->autorelease();
        return object;
    }
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create()
    {
        auto* object = new EaseBackIn();
        object->autorelease();
        return object;
    }
};

class EaseQuarticActionIn : public ActionEase {
public:
    static EaseQuarticActionIn* create()
    {
        auto* object = new EaseQuarticActionIn();
        object->autorelease();
        return object;
    }
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create()
    {
        auto* object = new EaseInOut();
        object->autorelease();
        return object;
    }
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create()
    {
        auto* object = new EaseExponentialIn();
        object->autorelease();
        return object;
    }
};

class EaseQuinticActionOut : public ActionEase {
public:
    static EaseQuinticActionOut* create()
    {
        auto* object = new EaseQuinticActionOut();
        object->autorelease();
        return object;
    }
};

class EaseCubicActionOut : public ActionEase {
public:
    static EaseCubicActionOut* create()
    {
        auto* object = new EaseCubicActionOut();
        object->autorelease();
        return object;
    }
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create()
    {
        auto* object = new EaseOut();
        object->autorelease();
        return object;
    }
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create()
    {
        auto* object = new EaseSineOut();
        object->autorelease();
        return object;
    }
};

class EaseBounceInOut : public EaseBounce {
public:
    static EaseBounceInOut* create()
    {
        auto* object = new EaseBounceInOut();
        object->autorelease();
        return object;
    }
};

class EaseQuadraticActionIn : public ActionEase {
public:
    static EaseQuadraticActionIn* create()
    {
        auto* object = new EaseQuadraticActionIn();
        object->autorelease();
        return object;
    }
};

} // namespace engine
