/*
 * Plays the key frames of one timeline by finding the frame in force for a given index, entering
 * it and passing it a tween share. gotoFrame and stepToFrame both end in apply; a jump forgets the
 * current key frame first, while a step compares against it to enter frames it passed. The search
 * relies on _frames being in index order, so adding or inserting a frame sorts again. Any change
 * to the list also resets the current position, which is an index into it.
 */
#include "engine/studio/timeline/Timeline.h"

#include <algorithm>

#include "engine/base/RefOwnership.h"
#include "engine/studio/timeline/ActionTimeline.h"

namespace engine {
namespace studio {
namespace timeline {

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    // A frame may outlive this timeline or have been handed to another one since, so the
    // back-pointer is cleared only where it still points here.
    for (Frame* frame : _frames)
        if (frame->getTimeline() == this)
            frame->setTimeline(nullptr);
    if (_node)
        _node->release();
}

void Timeline::sortFrames() {
    // Works on a copy of the pointers while _frames still holds the frames. The stable sort keeps
    // frames with equal indices in their existing order, so of two frames at 10 the later one ends
    // up in force.
    std::vector<Frame*> sorted(_frames.begin(), _frames.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Frame* a, Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
    Vector<Frame*> frames;
    for (Frame* frame : sorted)
        frames.pushBack(frame);
    _frames = frames;
    // Positions may have shifted, so the remembered one is dropped. The next step then enters the
    // frame in force afresh, without catching up on earlier ones.
    _currentKeyFrame = nullptr;
    _currentKeyFrameIndex = -1;
}

void Timeline::addFrame(Frame* frame) {
    if (!frame)
        return;
    _frames.pushBack(frame);
    frame->setTimeline(this);
    if (_node)
        frame->setNode(_node);
    sortFrames();
}

void Timeline::insertFrame(Frame* frame, int index) {
    if (!frame)
        return;
    // A negative index becomes 0. Since the sort follows, the position given only decides the
    // order among frames with equal frame indices.
    _frames.insert(static_cast<std::size_t>(std::max(0, index)), frame);
    frame->setTimeline(this);
    if (_node)
        frame->setNode(_node);
    sortFrames();
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame || !_frames.contains(frame))
        return;
    // Done before eraseObject, which may drop the last hold on the frame.
    if (frame->getTimeline() == this)
        frame->setTimeline(nullptr);
    _frames.eraseObject(frame);
    _currentKeyFrame = nullptr;
    _currentKeyFrameIndex = -1;
}

void Timeline::setNode(Node* node) {
    // A null node is passed on too, so the frames let go of the old one.
    assignRetained(_node, node);
    for (Frame* frame : _frames)
        frame->setNode(node);
}

Timeline* Timeline::clone() {
    // The copy gets the tag and the frames, but not the node, the action or the playback position;
    // it drives nothing until setNode is called on it.
    auto* timeline = Timeline::create();
    timeline->_actionTag = _actionTag;
    for (Frame* frame : _frames) {
        Frame* copy = frame->clone();
        if (copy)
            timeline->addFrame(copy);
    }
    return timeline;
}

void Timeline::gotoFrame(int frameIndex) {
    // Forgetting the position makes a jump to the same frame apply its value again.
    _currentKeyFrame = nullptr;
    _currentKeyFrameIndex = -1;
    apply(static_cast<unsigned int>(std::max(0, frameIndex)), false);
}

void Timeline::stepToFrame(int frameIndex) { apply(static_cast<unsigned int>(std::max(0, frameIndex)), true); }

void Timeline::enterKeyFrame(std::size_t index, int frameIndex) {
    Frame* frame = _frames.at(index);
    Frame* next = index + 1 < _frames.size() ? _frames.at(index + 1) : nullptr;
    // Recorded before onEnter, so code running from there already sees the new position.
    _currentKeyFrame = frame;
    _currentKeyFrameIndex = static_cast<int>(index);
    frame->onEnter(next, frameIndex);
}

void Timeline::apply(unsigned int frameIndex, bool stepping) {
    if (_frames.empty())
        return;
    // The key frame in force: the last one at or before frameIndex.
    std::size_t index = 0;
    bool before = true;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        if (_frames.at(i)->getFrameIndex() <= frameIndex) {
            index = i;
            before = false;
        } else {
            break;
        }
    }
    if (before)
        return; // nothing is keyed yet
    // With keys at 0, 10, 20 and 30 and the first one current, a step to 25 finds index 2. The
    // loop enters the key at 10, and the key at 20 is entered below. A backward step skips this
    // loop.
    if (stepping && _currentKeyFrameIndex >= 0 && static_cast<int>(index) > _currentKeyFrameIndex + 1) {
        // Key frames passed over in one step still take effect, in order.
        for (auto i = static_cast<std::size_t>(_currentKeyFrameIndex + 1); i < index; ++i)
            enterKeyFrame(i, static_cast<int>(frameIndex));
    }
    Frame* keyFrame = _frames.at(index);
    if (!stepping && keyFrame->isEnterWhenPassed() && keyFrame->getFrameIndex() != frameIndex) {
        // A jump lands past an event frame: the event was not reached.
        _currentKeyFrame = keyFrame;
        _currentKeyFrameIndex = static_cast<int>(index);
    } else if (static_cast<int>(index) != _currentKeyFrameIndex || !stepping) {
        enterKeyFrame(index, static_cast<int>(frameIndex));
    }
    Frame* frame = _frames.at(index);
    // With keys at 10 and 20, frame 14 gives (14 - 10) / (20 - 10) = 0.4. The last key frame has
    // nothing to tween toward.
    if (frame->isTween() && index + 1 < _frames.size()) {
        const unsigned int from = frame->getFrameIndex();
        const unsigned int to = _frames.at(index + 1)->getFrameIndex();
        if (to > from)
            frame->apply(static_cast<float>(frameIndex - from) / static_cast<float>(to - from));
    }
    _lastFrame = static_cast<int>(frameIndex);
}

} // namespace timeline
} // namespace studio
} // namespace engine
