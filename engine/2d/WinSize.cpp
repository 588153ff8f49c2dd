/*
 * Asks the director's view anew on each call, so no size is cached.
 */
#include "engine/2d/WinSize.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace engine {

Size currentWinSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getDesignResolutionSize() : Size::ZERO;
}

} // namespace engine
