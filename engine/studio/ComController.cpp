/*
 * Makes components that carry only the name "ComController", which the constructor sets too, so a
 * subclass that skips this init() still has it.
 */
#include "engine/studio/ComController.h"

namespace engine {
namespace studio {

ComController::ComController() { setName("ComController"); }

ComController* ComController::create() {
    auto* component = new ComController();
    component->init();
    component->autorelease();
    return component;
}

Ref* ComController::createInstance() { return create(); }

bool ComController::init() {
    setName("ComController");
    return true;
}

} // namespace studio
} // namespace engine
