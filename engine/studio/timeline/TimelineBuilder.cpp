/*
 * Turns the plain records of a timeline section into a playable action. buildActionTimeline copies
 * duration, speed and named ranges, then makes one Timeline per record and fills it with frames
 * from makeFrame, which picks the frame class by property name. No node is attached here: each
 * timeline carries only the action tag of the node it is meant for.
 */
#include "engine/studio/timeline/ActionTimeline.h"
#include "engine/studio/timeline/TimelineReader.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
// Copies only the fields its property uses; the rest of the record is ignored. Frame index and
// tween flag are common to the kinds and left to the caller. An unknown property gives null.
Frame* makeFrame(const std::string& property, const TimelineFrameRecord& f) {
    if (property == "position") {
        auto* frame = PositionFrame::create();
        frame->setPosition(Vec2(f.x, f.y));
        return frame;
    }
    if (property == "scale") {
        auto* frame = ScaleFrame::create();
        frame->setScaleX(f.x);
        frame->setScaleY(f.y);
        return frame;
    }
    if (property == "rotation") {
        auto* frame = RotationFrame::create();
        frame->setRotation(f.rotation);
        return frame;
    }
    if (property == "skew" || property == "rotationSkew") {
        SkewFrame* frame = property == "skew" ? SkewFrame::create() : RotationSkewFrame::create();
        frame->setSkewX(f.x);
        frame->setSkewY(f.y);
        return frame;
    }
    if (property == "anchor") {
        auto* frame = AnchorPointFrame::create();
        frame->setAnchorPoint(Vec2(f.x, f.y));
        return frame;
    }
    if (property == "color") {
        auto* frame = ColorFrame::create();
        // The casts keep only the low byte, so 256 would turn into 0. The reader asks for values
        // from 0 to 255; a record filled by other code has to keep to that range itself.
        frame->setColor(Color3B(static_cast<uint8_t>(f.color[0]), static_cast<uint8_t>(f.color[1]),
                                static_cast<uint8_t>(f.color[2])));
        return frame;
    }
    if (property == "alpha") {
        auto* frame = AlphaFrame::create();
        frame->setAlpha(static_cast<uint8_t>(f.alpha));
        return frame;
    }
    if (property == "visible") {
        auto* frame = VisibleFrame::create();
        frame->setVisible(f.visible);
        return frame;
    }
    if (property == "texture") {
        auto* frame = TextureFrame::create();
        frame->setTextureName(f.text);
        return frame;
    }
    if (property == "zOrder") {
        auto* frame = ZOrderFrame::create();
        frame->setZOrder(f.zOrder);
        return frame;
    }
    if (property == "event") {
        auto* frame = EventFrame::create();
        frame->setEvent(f.text);
        return frame;
    }
    if (property == "innerAction") {
        auto* frame = InnerActionFrame::create();
        // Relies on the record's 0, 1 and 2 matching the enum's values.
        frame->setInnerActionType(static_cast<InnerActionType>(f.innerType));
        frame->setStartFrameIndex(f.start);
        frame->setEndFrameIndex(f.end);
        frame->setSingleFrameIndex(f.single);
        frame->setAnimationName(f.animation);
        // A non-empty name selects entry by name. The start and end indices are stored either way.
        frame->setEnterWithName(!f.animation.empty());
        return frame;
    }
    return nullptr;
}
} // namespace

ActionTimeline* buildActionTimeline(const TimelineSectionRecord& record) {
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(record.duration);
    action->setTimeSpeed(record.speed);
    for (const auto& a : record.animations)
        action->addAnimationInfo(AnimationInfo(a.name, a.start, a.end));
    for (const auto& t : record.timelines) {
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(t.actionTag);
        for (const auto& f : t.frames) {
            Frame* frame = makeFrame(t.property, f);
            if (!frame)
                continue;
            // Must come before addFrame, which sorts by this index. The reader passes 0 as the
            // lower limit; a negative number would become a huge unsigned index that playback does
            // not reach.
            frame->setFrameIndex(static_cast<unsigned int>(f.frame));
            // Only the tweening kinds take the flag; the others apply once.
            if (t.property != "event" && t.property != "innerAction")
                frame->setTween(f.tween);
            timeline->addFrame(frame);
        }
        // Added even when it ended up with no frames; Timeline::apply returns at once for an empty
        // list.
        action->addTimeline(timeline);
    }
    return action;
}

} // namespace timeline
} // namespace studio
} // namespace engine
