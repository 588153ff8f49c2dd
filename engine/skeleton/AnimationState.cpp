/*
 * Plays animations on numbered tracks and turns the result into a skeleton pose. Entries come in
 * through setAnimation or addAnimation; update moves their clocks, calls the listeners and
 * promotes queued entries, and apply then reads the clocks without changing them. Every change of
 * the current entry to a new one goes through begin, which keeps the order of end and start
 * reports and sets up the cross-fade. Entries belong to their track, so a returned pointer lasts
 * only until the entry is dropped.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace spine {

bool AnimationState::trackAllowed(int track) const {
    if (track >= 0 && track < kMaxTracks)
        return true;
    log("Spine: track %d refused: tracks run from 0 to %d", track, kMaxTracks - 1);
    return false;
}

const AnimationData* AnimationState::findOrLog(const std::string& name) const {
    const AnimationData* animation = _data->findAnimation(name);
    if (!animation)
        log("Spine: Animation not found: %s", name.c_str());
    return animation;
}

// Grows the list on demand, which may move the Track objects: do not hold a Track reference across
// a call that can add a track. The entries are allocated separately and stay where they are.
AnimationState::Track& AnimationState::track(int index) {
    if (static_cast<size_t>(index) >= _tracks.size())
        _tracks.resize(static_cast<size_t>(index) + 1);
    return _tracks[static_cast<size_t>(index)];
}

TrackEntry* AnimationState::getCurrent(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _tracks.size())
        return nullptr;
    return _tracks[static_cast<size_t>(index)].current.get();
}

std::unique_ptr<TrackEntry> AnimationState::makeEntry(int track, const AnimationData* animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    entry->trackIndex = track;
    entry->animation = animation;
    entry->loop = loop;
    return entry;
}

// Makes entry current: the one it replaces ends first (still current), and
// stays as the mix source when the pair has a mix duration.
void AnimationState::begin(Track& t, std::unique_ptr<TrackEntry> entry) {
    if (t.current) {
        finish(*t.current);
        entry->mixDuration = getMix(t.current->animation->name, entry->animation->name);
        // The old entry is moved into the new one so that its pose can still be sampled during the
        // fade. Without a mix duration it is destroyed by the assignment to current below.
        if (entry->mixDuration > 0) {
            t.current->mixingFrom.reset(); // one level of mixing is kept
            entry->mixingFrom = std::move(t.current);
        }
    }
    t.current = std::move(entry);
    t.current->started = true;
    if (_listeners.start)
        _listeners.start(t.current->trackIndex);
}

void AnimationState::finish(TrackEntry& entry) {
    // A one-shot entry may already have reported its end in updateTrack and still be current, so
    // the flag stops a second report when it is replaced or cleared.
    if (entry.ended)
        return;
    entry.ended = true;
    if (_listeners.end)
        _listeners.end(entry.trackIndex);
}

TrackEntry* AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    if (!trackAllowed(index))
        return nullptr;
    const AnimationData* animation = findOrLog(name);
    if (!animation)
        return nullptr;
    Track& t = track(index);
    t.queue.clear(); // queued entries that never started report nothing
    begin(t, makeEntry(index, animation, loop));
    return t.current.get();
}

TrackEntry* AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    if (!trackAllowed(index))
        return nullptr;
    const AnimationData* animation = findOrLog(name);
    if (!animation)
        return nullptr;
    Track& t = track(index);
    auto entry = makeEntry(index, animation, loop);
    // The delay is measured from the start of the entry that will play just before this one: the
    // last queued one, or the current one if the queue is empty.
    const TrackEntry* before = !t.queue.empty() ? t.queue.back().get() : t.current.get();
    if (!before && delay <= 0) {
        begin(t, std::move(entry));
        return t.current.get();
    }
    // A delay of 0 or less counts from the end of the entry before it.
    if (before && delay <= 0)
        delay = std::max(0.0f, before->animation->duration + delay);
    entry->delay = delay;
    t.queue.push_back(std::move(entry));
    return t.queue.back().get();
}

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    // The pair is directed: a mix from one animation to another says nothing about the way back.
    // Negative, infinite and NaN durations are stored as 0, meaning an immediate switch.
    _mixes[{from, to}] = std::isfinite(duration) && duration > 0 ? duration : 0;
}

float AnimationState::getMix(const std::string& from, const std::string& to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? 0.0f : it->second;
}

void AnimationState::clearTrack(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _tracks.size())
        return;
    Track& t = _tracks[static_cast<size_t>(index)];
    // Queued entries vanish without a report; only the current one reports its end, while
    // getCurrent can still find it.
    t.queue.clear();
    if (t.current)
        finish(*t.current);
    t.current.reset();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

// Events with times in (from, to], unrolled over loops; the very first update
// of an entry also takes events at time 0.
void AnimationState::fireEvents(TrackEntry& entry, float from, float to) {
    const float duration = entry.animation->duration;
    for (const Timeline& timeline : entry.animation->timelines) {
        if (timeline.kind != TimelineKind::Event)
            continue;
        // With a duration of 1 and a step from 0.8 to 2.3, passes 0 to 2 are searched, and a key
        // at 0.5 fires once, at 1.5. A one-shot entry has only pass 0.
        const float firstLoop = entry.loop && duration > 0 ? std::floor(from / duration) : 0;
        const float lastLoop = entry.loop && duration > 0 ? std::floor(to / duration) : 0;
        for (float loop = firstLoop; loop <= lastLoop; ++loop) {
            for (size_t i = 0; i < timeline.keys.size(); ++i) {
                const float at = timeline.keys[i].time + loop * duration;
                // Leaving out the start and including the end makes an event on a step boundary
                // fire in one step, not in both.
                const bool inside = (at > from || (from == 0 && at == 0)) && at <= to;
                if (inside && (entry.loop || timeline.keys[i].time <= duration) && _listeners.event)
                    _listeners.event(entry.trackIndex, timeline.events[i]);
            }
        }
    }
}

void AnimationState::updateTrack(Track& t, float dt) {
    if (!t.current) {
        if (t.queue.empty())
            return;
        TrackEntry& head = *t.queue.front();
        // On a track with no current entry the head's delay itself counts down. With 0.3 left and
        // a step of 0.5 it reaches -0.2, and the entry starts 0.2 seconds in, so no time is lost
        // to the frame length.
        head.delay -= dt;
        if (head.delay > 0)
            return;
        const float overshoot = -head.delay;
        auto entry = std::move(t.queue.front());
        t.queue.pop_front();
        begin(t, std::move(entry));
        t.current->time = overshoot;
        return;
    }
    TrackEntry& c = *t.current;
    const float before = c.time;
    c.time += dt;
    // The outgoing entry's clock keeps running, so its pose goes on moving while it fades, but its
    // events are no longer fired.
    if (c.mixingFrom) {
        c.mixingFrom->time += dt;
        c.mixTime += dt;
    }
    if (!c.ended) {
        fireEvents(c, before, c.time);
        const float duration = c.animation->duration;
        if (duration > 0) {
            if (c.loop) {
                // Each pass finished in this step is reported separately: with a duration of 1,
                // going from 0.9 to 2.1 reports counts 1 and 2.
                for (int n = static_cast<int>(std::floor(before / duration)) + 1;
                     n <= static_cast<int>(std::floor(c.time / duration)); ++n)
                    if (_listeners.complete)
                        _listeners.complete(c.trackIndex, n);
            } else if (before < duration && c.time >= duration && _listeners.complete) {
                _listeners.complete(c.trackIndex, 1);
            }
        } else if (before == 0 && _listeners.complete) {
            _listeners.complete(c.trackIndex, 1);
        }
    }
    if (!t.queue.empty() && c.time >= t.queue.front()->delay) {
        // The overshoot is read before begin, which may destroy the entry that c refers to; hence
        // also the return, as nothing below may touch c after the switch.
        const float overshoot = c.time - t.queue.front()->delay;
        auto next = std::move(t.queue.front());
        t.queue.pop_front();
        begin(t, std::move(next));
        t.current->time = overshoot;
        return;
    }
    // A one-shot entry with nothing after it ends where it stops; it keeps its last pose.
    if (!c.loop && c.time >= c.animation->duration && t.queue.empty())
        finish(c);
    if (c.mixingFrom && c.mixTime >= c.mixDuration)
        c.mixingFrom.reset();
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0)
        return;
    // The time scale is applied after the check, so the check covers the caller's step alone.
    dt *= _timeScale;
    for (Track& t : _tracks)
        updateTrack(t, dt);
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Bones and colours restart from the setup pose on each call, so blending does not build up
    // from frame to frame. Attachments are not reset here and stay until a key or a caller changes
    // them.
    skeleton.setBonesToSetupPose();
    const SkeletonData& data = skeleton.getData();
    for (size_t i = 0; i < skeleton.slots().size(); ++i)
        skeleton.slots()[i].color = data.slots[i].color;
    // Tracks are applied in index order, so a higher track works on top of what the lower ones
    // left.
    for (const Track& t : _tracks) {
        const TrackEntry* c = t.current.get();
        if (!c)
            continue;
        float alpha = 1;
        if (c->mixingFrom) {
            applyAnimation(*c->mixingFrom->animation, skeleton, c->mixingFrom->time, c->mixingFrom->loop, 1);
            // With 0.1 of a 0.4 second mix gone, alpha is 0.25: the pose is a quarter of the way
            // from the old entry to the new one.
            alpha = c->mixDuration > 0 ? std::min(1.0f, c->mixTime / c->mixDuration) : 1.0f;
        }
        applyAnimation(*c->animation, skeleton, c->time, c->loop, alpha);
    }
    skeleton.updateWorldTransform();
}

} // namespace spine
} // namespace engine
