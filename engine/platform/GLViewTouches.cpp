// The view's touch entry: platform touches become engine touches, kept
// while they are down, and their events go to the event dispatcher.
#include <algorithm>
#include <map>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {

// Current touches by platform id, each retained while it is down.
std::map<intptr_t, Touch*>& touchesDown() {
    // One map serves every view. It is made on first use and never deleted, so it stays valid
    // while other static objects are destroyed.
    static auto* touches = new std::map<intptr_t, Touch*>();
    return *touches;
}

// Sends one event for the whole batch, and none when no touch in it was accepted.
void dispatch(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    if (touches.empty())
        return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
}

} // namespace

GLView::~GLView() = default;

// Undoes the frame zoom, then the viewport margin, then the design scale; y still grows downwards.
// With zoom 0.5, scale 2, a 960x640 screen and a viewport of 960x540 at (0, 50), top is 640 - 50 -
// 540 = 50, and window point (480, 185) becomes (960 / 2, (370 - 50) / 2) = (480, 160).
Vec2 GLView::frameToViewPoint(float x, float y) const {
    const Rect viewport = getViewPortRect();
    // The viewport is centred, so its bottom margin equals its top margin.
    const float sx = _scaleX > 0.0f ? _scaleX : 1.0f;
    // Scales and zoom that are zero or negative count as 1, so the divisions below stay defined.
    const float sy = _scaleY > 0.0f ? _scaleY : 1.0f;
    const float zoom = _frameZoomFactor > 0.0f ? _frameZoomFactor : 1.0f;
    const float top = _screenSize.height - viewport.origin.y - viewport.size.height;
    return Vec2((x / zoom - viewport.origin.x) / sx, (y / zoom - top) / sy);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> began;
    auto& down = touchesDown();
    for (int i = 0; i < num; ++i) {
        if (down.count(ids[i]))
            continue; // already down: a repeated begin is ignored
        // Tested for each touch, because the map grows within the loop and one batch can reach the
        // limit midway.
        if (static_cast<int>(down.size()) >= EventTouch::MAX_TOUCHES) {
            engine::log("GLView: more than %d touches at once; touch %ld ignored", EventTouch::MAX_TOUCHES,
                        static_cast<long>(ids[i]));
            continue;
        }
        // The engine numbers touches by the first free slot.
        int slot = 0;
        // With slots 0 and 2 in use the new touch gets 1. The search ends below MAX_TOUCHES, since
        // fewer touches than that are down.
        while (std::any_of(down.begin(), down.end(), [slot](const auto& e) { return e.second->getID() == slot; }))
            ++slot;
        auto* touch = new Touch();
        const Vec2 point = frameToViewPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        // The map keeps the reference that came from new; finish releases it.
        down[ids[i]] = touch;
        began.push_back(touch);
    }
    dispatch(EventTouch::EventCode::BEGAN, began);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> moved;
    auto& down = touchesDown();
    for (int i = 0; i < num; ++i) {
        auto found = down.find(ids[i]);
        if (found == down.end())
            continue;
        const Vec2 point = frameToViewPoint(xs[i], ys[i]);
        // The slot number stays the same for the life of the touch; only its position changes.
        found->second->setTouchInfo(found->second->getID(), point.x, point.y);
        moved.push_back(found->second);
    }
    dispatch(EventTouch::EventCode::MOVED, moved);
}

namespace {
// Shared by end and cancel, which differ only in the event code. Ids that are not down are
// skipped.
void finish(GLView* view, EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[],
            const float ys[]) {
    std::vector<Touch*> ended;
    auto& down = touchesDown();
    for (int i = 0; i < num; ++i) {
        auto found = down.find(ids[i]);
        if (found == down.end())
            continue;
        const Vec2 point = view->frameToViewPoint(xs[i], ys[i]);
        found->second->setTouchInfo(found->second->getID(), point.x, point.y);
        ended.push_back(found->second);
        // Removed before the dispatch, so listeners calling getAllTouches no longer see this
        // touch, and an id repeated in the batch is not released twice.
        down.erase(found);
    }
    dispatch(code, ended);
    // Released only after the dispatch, because the event's listeners still use these touches.
    for (Touch* touch : ended)
        touch->release();
}
} // namespace

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    finish(this, EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    finish(this, EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

// The pointers are borrowed and come in order of platform id, not slot. Retain one to keep it
// beyond the end of its touch.
std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> touches;
    for (const auto& entry : touchesDown())
        touches.push_back(entry.second);
    return touches;
}

} // namespace engine
