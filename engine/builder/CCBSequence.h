#pragma once

// A builder file's timelines: a sequence (id, name, duration, the sequence
// chained after it) with its callback and sound channels, and the keyframes
// of one animated property.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {
namespace builder {

// One keyframe: its time in the sequence and its value (the property's
// value; a callback's name; a sound's [file, pitch, pan, gain]).
struct CCBKeyframe {
    float time = 0.0f;
    Value value;
};

class CCBSequenceProperty : public Ref {
public:
    static CCBSequenceProperty* create(const std::string& name);

    const std::string& getName() const { return _name; }
    const std::vector<CCBKeyframe>& getKeyframes() const { return _keyframes; }
    void addKeyframe(float time, const Value& value) { _keyframes.push_back({time, value}); }

private:
    std::string _name;
    std::vector<CCBKeyframe> _keyframes;
};

class CCBSequence : public Ref {
public:
    static CCBSequence* create(int id, const std::string& name, float duration, int chainedId);
    ~CCBSequence() override;

    int getSequenceId() const { return _id; }
    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    // -1 when nothing follows.
    int getChainedSequenceId() const { return _chainedId; }

    // Keyframes whose value is a callback name, and sound keyframes; null when none.
    CCBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* channel);
    CCBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel);

private:
    int _id = 0;
    std::string _name;
    float _duration = 0.0f;
    int _chainedId = -1;
    CCBSequenceProperty* _callbackChannel = nullptr;
    CCBSequenceProperty* _soundChannel = nullptr;
};

} // namespace builder
} // namespace engine
