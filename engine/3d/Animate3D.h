#pragma once

// 3D skeletal animation: Animation3D holds the key frames of one named
// animation of a model; Animate3D plays a stretch of it on a Sprite3D's
// skeleton through the scheduler, with a speed, a weight, and a cross-fade
// of transition time from the animation running before it on the same sprite.

#include <memory>

#include "engine/3d/Bone3D.h"
#include "engine/3d/ModelData.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

class Sprite3D;

class Animation3D : public Ref {
public:
    // The named animation of the model file (the first one for an empty
    // name); null with a log line when the file or animation is missing.
    static Animation3D* create(const std::string& file, const std::string& animationName = "");
    float getDuration() const { return _data.duration; }
    const std::string& getName() const { return _data.name; }
    // The pose of a bone at time t (seconds), or false when the animation does not move it.
    bool sample(const std::string& bone, const BonePose& rest, float t, BonePose* pose) const;

private:
    AnimationData _data;
};

class Animate3D : public ActionInterval {
public:
    static Animate3D* create(Animation3D* animation);
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    static Animate3D* createWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate = 30);
    ~Animate3D() override;

    void setSpeed(float speed);
    float getSpeed() const { return _speed; }
    void setWeight(float weight) { _weight = weight < 0 ? 0 : weight; }
    float getWeight() const { return _weight; }
    void setOriginInterval(float interval);
    float getOriginInterval() const { return _originInterval; }

    // Seconds over which a newly started animation fades in and the one it
    // replaces on the same sprite fades out.
    static float _transTime;
    static float getTransitionTime() { return _transTime; }
    static void setTransitionTime(float time) {
        if (time >= 0)
            _transTime = time;
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    Animate3D* clone() const override;

    // Called by the sprite when it poses its skeleton.
    void addSamplesTo(Skeleton3D* skeleton) const;
    void forgetSprite() { _sprite = nullptr; }
    // Starts fading this animation out (a newer one took over its sprite).
    void fadeOut();
    // The weight this frame, after the fades.
    float getEffectiveWeight() const;

private:
    Animate3D() = default;
    bool initWith(Animation3D* animation, float fromTime, float duration);

    Animation3D* _animation = nullptr;
    Sprite3D* _sprite = nullptr; // weak: the sprite tells us when it dies
    float _start = 0;            // seconds into the animation
    float _last = 0;             // length of the stretch played, seconds of animation time
    float _originInterval = 0;
    float _speed = 1;
    float _weight = 1;
    float _animationTime = 0;
    float _age = 0; // seconds since start
    float _fadeInFor = 0;
    float _fadeOutAt = -1; // age at which another animation replaced this one
};

} // namespace engine
