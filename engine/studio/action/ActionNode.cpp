/*
 * Plays key frames on one node. Frames are kept in one list per frame type; buildAction chains
 * each list into a sequence and runs the sequences side by side. The target is either set directly
 * or found under the root by its action tag and then remembered. playAction and
 * updateActionToTimeLine both stop the running action and build a new one, so frame edits take
 * effect at the next call.
 */
#include "engine/studio/action/ActionNode.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefOwnership.h"
#include "engine/studio/timeline/ActionTimeline.h"

namespace engine {
namespace studio {

namespace {
Node* findByActionTag(Node* root, int tag) {
    // Works as a stack, so the search goes depth first and takes the last child first; that
    // decides which node wins when a tag occurs twice. A null root simply ends in null.
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (timeline::actionTagOf(node) == tag)
            return node;
        for (Node* child : node->getChildren())
            pending.push_back(child);
    }
    return nullptr;
}
} // namespace

ActionNode::~ActionNode() {
    // Comes first because it still needs _node to stop the action.
    stopAction();
    assignRetained(_root, nullptr);
    assignRetained(_node, nullptr);
}

// A node already found is kept; the new root matters only while _node is null.
void ActionNode::setRoot(Node* root) { assignRetained(_root, root); }

void ActionNode::setActionNode(Node* node) { assignRetained(_node, node); }

Node* ActionNode::getActionNode() {
    if (!_node && _root)
        assignRetained(_node, findByActionTag(_root, _actionTag));
    return _node;
}

void ActionNode::insertFrame(int index, ActionFrame* frame) {
    if (!frame || frame->getFrameType() < 0 || frame->getFrameType() >= kKeyframeMax)
        return;
    auto& frames = _frames[frame->getFrameType()];
    // The index is a place in the list of this type, not a frame index. Nothing is sorted here, so
    // the caller has to keep the frame indexes rising.
    frames.insert(static_cast<std::size_t>(std::max(0, index)), frame);
}

void ActionNode::addFrame(ActionFrame* frame) {
    if (!frame || frame->getFrameType() < 0 || frame->getFrameType() >= kKeyframeMax)
        return;
    auto& frames = _frames[frame->getFrameType()];
    // Kept in frame-index order.
    std::size_t at = frames.size();
    // Equal indexes do not move the position, so a new frame goes after those with its index:
    // adding 10 to 0, 10, 20 puts it between 10 and 20.
    while (at > 0 && frames.at(at - 1)->getFrameIndex() > frame->getFrameIndex())
        --at;
    frames.insert(at, frame);
}

void ActionNode::deleteFrame(ActionFrame* frame) {
    if (!frame || frame->getFrameType() < 0 || frame->getFrameType() >= kKeyframeMax)
        return;
    _frames[frame->getFrameType()].eraseObject(frame);
}

void ActionNode::clearAllFrame() {
    for (auto& frames : _frames)
        frames.clear();
}

// Looks only at the head of each list, relying on their order. Without frames the result is 0,
// whereas getLastFrameIndex gives -1.
int ActionNode::getFirstFrameIndex() const {
    int first = -1;
    for (const auto& frames : _frames)
        if (!frames.empty() && (first < 0 || frames.at(0)->getFrameIndex() < first))
            first = frames.at(0)->getFrameIndex();
    return first < 0 ? 0 : first;
}

int ActionNode::getLastFrameIndex() const {
    int last = -1;
    for (const auto& frames : _frames)
        if (!frames.empty())
            last = std::max(last, frames.at(frames.size() - 1)->getFrameIndex());
    return last;
}

// With a unit time of 0.1, frames at 10 and 30 give a delay of 1 second, a step of no length to
// the first value, and a step of 2 seconds to the second.
ActionInterval* ActionNode::buildAction() {
    Vector<FiniteTimeAction*> sequences;
    for (auto& frames : _frames) {
        if (frames.empty())
            continue;
        Vector<FiniteTimeAction*> steps;
        ActionFrame* previous = nullptr;
        for (ActionFrame* frame : frames) {
            ActionInterval* step = nullptr;
            if (!previous) {
                // Wait for the first key frame, then take its value at once.
                if (frame->getFrameIndex() > 0)
                    steps.pushBack(DelayTime::create(static_cast<float>(frame->getFrameIndex()) * _unitTime));
                step = frame->getAction(0.0f);
            } else {
                const float duration =
                    static_cast<float>(frame->getFrameIndex() - previous->getFrameIndex()) * _unitTime;
                // A frame that lies before its predecessor gets duration 0 instead of a negative
                // one.
                step = frame->getAction(std::max(0.0f, duration), previous);
            }
            if (step)
                steps.pushBack(step);
            previous = frame;
        }
        if (!steps.empty())
            sequences.pushBack(steps.size() == 1 ? steps.at(0) : Sequence::create(steps));
    }
    if (sequences.empty())
        return nullptr;
    if (sequences.size() == 1)
        return dynamic_cast<ActionInterval*>(sequences.at(0));
    return Spawn::create(sequences);
}

void ActionNode::playAction() {
    Node* node = getActionNode();
    if (!node)
        return;
    stopAction();
    ActionInterval* action = buildAction();
    if (!action)
        return;
    // Our own reference keeps the pointer valid for stopAction and isActionDoneOnce after the
    // action has finished.
    action->retain();
    _action = action;
    node->runAction(action);
}

void ActionNode::stopAction() {
    if (!_action)
        return;
    // An action without a target is not running on the node, so only the reference is left to
    // drop.
    if (_node && _action->getTarget())
        _node->stopAction(_action);
    _action->release();
    _action = nullptr;
}

// True as well when nothing was played or the action was stopped.
bool ActionNode::isActionDoneOnce() const { return !_action || _action->isDone(); }

bool ActionNode::updateActionToTimeLine(float time) {
    Node* node = getActionNode();
    if (!node)
        return false;
    stopAction();
    ActionInterval* action = buildAction();
    if (!action)
        return false;
    // Run the built action against the node up to the given time.
    action->startWithTarget(node);
    const float total = action->getDuration();
    // update takes a fraction from 0 to 1: time 1 of a total of 4 gives 0.25, and time 9 gives 1.
    // A total of 0 goes straight to the end, which also avoids dividing by zero.
    action->update(total > 0.0f ? std::min(1.0f, std::max(0.0f, time / total)) : 1.0f);
    action->stop();
    return true;
}

} // namespace studio
} // namespace engine
