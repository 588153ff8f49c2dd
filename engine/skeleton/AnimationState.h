#pragma once

// Tracks of playing animations over one skeleton. Each track has a current
// entry and a queue; an update moves time on and reports, per track and in
// this order, the events passed, completed loops, the end of an entry being
// replaced (while it is still current) and the start of its successor.
// Replacing an entry cross-fades the pose over the mix duration of the pair.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace spine {

struct TrackEntry {
    int trackIndex = 0;
    const AnimationData* animation = nullptr;
    bool loop = false;
    float delay = 0; // queued: seconds after the entry before it started
    float time = 0;  // seconds played
    bool started = false;
    bool ended = false; // its end was reported
    float mixDuration = 0;
    float mixTime = 0;
    std::unique_ptr<TrackEntry> mixingFrom;
};

class AnimationState {
public:
    // A track index outside [0, kMaxTracks) is refused with a log line.
    static constexpr int kMaxTracks = 64;

    struct Listeners {
        std::function<void(int track)> start;
        std::function<void(int track)> end;
        std::function<void(int track, int loopCount)> complete;
        std::function<void(int track, const EventData& event)> event;
    };

    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

    // Null (with "Spine: Animation not found: <name>" logged) for an unknown
    // animation or a refused track.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;
    void clearTrack(int track);
    void clearTracks();

    int getTrackCount() const { return static_cast<int>(_tracks.size()); }
    TrackEntry* getCurrent(int track) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    Listeners& listeners() { return _listeners; }

    void update(float dt);
    // Poses the skeleton: setup pose, then each track (its previous entry
    // fully, then the current one weighted by how far the mix has come).
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
    };
    bool trackAllowed(int track) const;
    const AnimationData* findOrLog(const std::string& name) const;
    Track& track(int index);
    std::unique_ptr<TrackEntry> makeEntry(int track, const AnimationData* animation, bool loop);
    void begin(Track& track, std::unique_ptr<TrackEntry> entry);
    void finish(TrackEntry& entry);
    void fireEvents(TrackEntry& entry, float from, float to);
    void updateTrack(Track& track, float dt);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    Listeners _listeners;
    float _timeScale = 1;
};

} // namespace spine
} // namespace engine
