#pragma once

#include "engine/2d/Node.h"
#include "engine/base/Vector.h"
#include "engine/studio/timeline/Frame.h"

namespace engine {
namespace studio {
namespace timeline {

class ActionTimeline;

// The key frames of one property kind for the node with one action tag.
class Timeline : public Ref {
public:
    static Timeline* create();
    Timeline() = default;
    ~Timeline() override;

    // Jumps: enters the key frame at frameIndex and applies its tween share.
    virtual void gotoFrame(int frameIndex);
    // Steps forward: enters each key frame reached since the last step.
    virtual void stepToFrame(int frameIndex);

    const Vector<Frame*>& getFrames() const { return _frames; }
    // Kept in frame-index order; a null frame is ignored.
    virtual void addFrame(Frame* frame);
    virtual void insertFrame(Frame* frame, int index);
    virtual void removeFrame(Frame* frame);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The node driven (held); every frame follows it.
    virtual void setNode(Node* node);
    virtual Node* getNode() const { return _node; }
    void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    virtual Timeline* clone();

private:
    void apply(unsigned int frameIndex, bool stepping);
    void enterKeyFrame(std::size_t index, int frameIndex);
    void sortFrames();

    Vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr; // in _frames
    int _currentKeyFrameIndex = -1;
    int _lastFrame = -1;
    int _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr; // the action holds its timelines
    Node* _node = nullptr;                     // held
};

} // namespace timeline
} // namespace studio
} // namespace engine
