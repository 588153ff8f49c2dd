/*
 * Samples key-framed bone curves and plays a stretch of them on a sprite's skeleton. Starting an
 * action registers it with the sprite and begins the cross-fade; each step then advances its age,
 * which drives the fades, while update turns progress into animation time. The pose itself is
 * applied later, when addSamplesTo is called with the skeleton and adds weighted samples to its
 * bones. Action and sprite point at each other without ownership, so each side has to tell the
 * other when it goes.
 */
#include "engine/3d/Animate3D.h"

#include <algorithm>
#include <cmath>

#include "engine/3d/Sprite3D.h"
#include "engine/base/Log.h"

namespace engine {

// Shared by all instances and read live, so a change also affects fade-outs already running.
float Animate3D::_transTime = 0.1f;

namespace {

// Needs keys in ascending time and holds the end values outside their range. With keys at 1.0 and
// 3.0, t = 1.5 gives a mix factor of 0.25. Without keys, *out is left untouched.
template <typename T, typename Mix>
bool sampleKeys(const std::vector<std::pair<float, T>>& keys, float t, T* out, Mix mix) {
    if (keys.empty())
        return false;
    if (t <= keys.front().first) {
        *out = keys.front().second;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            const float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
            *out = mix(keys[i - 1].second, keys[i].second, f);
            return true;
        }
    }
    *out = keys.back().second;
    return true;
}

} // namespace

Animation3D* Animation3D::create(const std::string& file, const std::string& animationName) {
    auto model = Sprite3DCache::getInstance()->getModelData(file);
    if (!model)
        return nullptr;
    for (const auto& anim : model->animations) {
        if (animationName.empty() || anim.name == animationName) {
            auto* animation = new Animation3D();
            // The animation takes its own copy of the data and doesn't point into the model.
            animation->_data = anim;
            animation->autorelease();
            return animation;
        }
    }
    log("Animation3D: %s has no animation \"%s\"", file.c_str(), animationName.c_str());
    return nullptr;
}

// The pose starts from the rest pose, so a channel without keys keeps its rest value.
bool Animation3D::sample(const std::string& bone, const BonePose& rest, float t, BonePose* pose) const {
    auto it = _data.bones.find(bone);
    if (it == _data.bones.end())
        return false;
    const BoneCurves& c = it->second;
    *pose = rest;
    auto lerp3 = [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; };
    sampleKeys(c.translation, t, &pose->translation, lerp3);
    sampleKeys(c.scale, t, &pose->scale, lerp3);
    // Rotations go through BonePose::lerp, so they blend between keys as they do between whole
    // poses.
    sampleKeys(c.rotation, t, &pose->rotation, [](const Quaternion& a, const Quaternion& b, float f) {
        BonePose pa, pb;
        pa.rotation = a;
        pb.rotation = b;
        return BonePose::lerp(pa, pb, f).rotation;
    });
    return true;
}

Animate3D* Animate3D::create(Animation3D* animation) {
    return animation ? create(animation, 0, animation->getDuration()) : nullptr;
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    auto* animate = new Animate3D();
    if (!animate->initWith(animation, fromTime, duration)) {
        delete animate;
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

// Frames 30 to 60 at 30 frames a second start at 1 second and last 1 second. An end before the
// start gives a negative length, which initWith clamps to 0.
Animate3D* Animate3D::createWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate) {
    if (frameRate <= 0)
        return nullptr;
    return create(animation, startFrame / frameRate, (endFrame - startFrame) / frameRate);
}

bool Animate3D::initWith(Animation3D* animation, float fromTime, float duration) {
    if (!animation || !std::isfinite(fromTime) || !std::isfinite(duration))
        return false;
    const float total = animation->getDuration();
    _start = std::clamp(fromTime, 0.0f, total);
    // The stretch is cut at the animation's end: from 1.5 for 1 second in a 2 second animation
    // leaves 0.5.
    _last = std::clamp(duration, 0.0f, total - _start);
    _animation = animation;
    // Retained only after the arguments are accepted, so the destructor's release is balanced on
    // failure too.
    _animation->retain();
    _originInterval = _last;
    return initWithDuration(_last);
}

Animate3D::~Animate3D() {
    // Unregisters from the sprite, which would otherwise keep a pointer to a deleted action.
    if (_sprite)
        _sprite->removeAnimate(this);
    if (_animation)
        _animation->release();
}

// Only the magnitude sets the duration: an interval of 2 seconds at speed -4 takes 0.5. The sign
// is used in update. Speed 0 is stored but leaves the duration as it was.
void Animate3D::setSpeed(float speed) {
    _speed = speed;
    if (speed != 0 && std::isfinite(speed))
        _duration = _originInterval / std::fabs(speed);
}

void Animate3D::setOriginInterval(float interval) {
    _originInterval = interval;
    setSpeed(_speed);
}

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _age = 0;
    _fadeOutAt = -1;
    _fadeInFor = 0;
    _sprite = dynamic_cast<Sprite3D*>(target);
    // On any other kind of node the action still runs its time but poses nothing.
    if (!_sprite)
        return;
    // Fade out whatever was playing on the sprite and fade this one in.
    _fadeInFor = _sprite->replaceAnimatesWith(this) ? _transTime : 0;
}

void Animate3D::stop() {
    if (_sprite)
        _sprite->removeAnimate(this);
    _sprite = nullptr;
    ActionInterval::stop();
}

void Animate3D::step(float dt) {
    // Age counts the raw step time, so fades last equally long at any playing speed.
    _age += dt;
    ActionInterval::step(dt);
}

void Animate3D::update(float t) {
    // Negative speeds play the stretch backwards.
    const float f = _speed < 0 ? 1.0f - t : t;
    // With start 1, length 2 and a negative speed, t = 0.25 gives f = 0.75 and time 2.5.
    _animationTime = _start + _last * std::clamp(f, 0.0f, 1.0f);
}

bool Animate3D::isDone() const {
    // A replaced animation ends once its fade is over, even if its own duration isn't.
    if (_fadeOutAt >= 0 && _age - _fadeOutAt >= _transTime)
        return true;
    return ActionInterval::isDone();
}

Animate3D* Animate3D::clone() const {
    auto* copy = create(_animation, _start, _last);
    if (copy) {
        copy->_speed = _speed;
        copy->_weight = _weight;
        // Comes after the speed is copied, because it recomputes the duration from both.
        copy->setOriginInterval(_originInterval);
    }
    return copy;
}

// The fades multiply: weight 0.8, halfway through fading in, gives 0.4, and if it is also halfway
// out, 0.2. A transition time of 0 silences a replaced animation at once.
float Animate3D::getEffectiveWeight() const {
    float w = _weight;
    if (_fadeInFor > 0)
        w *= std::min(1.0f, _age / _fadeInFor);
    if (_fadeOutAt >= 0)
        w *= _transTime > 0 ? std::max(0.0f, 1.0f - (_age - _fadeOutAt) / _transTime) : 0.0f;
    return w;
}

// Only the first call counts; later ones don't restart the fade.
void Animate3D::fadeOut() {
    if (_fadeOutAt < 0)
        _fadeOutAt = _age;
}

void Animate3D::addSamplesTo(Skeleton3D* skeleton) const {
    const float w = getEffectiveWeight();
    if (w <= 0 || !_animation)
        return;
    for (ssize_t i = 0; i < skeleton->getBoneCount(); ++i) {
        Bone3D* bone = skeleton->getBoneByIndex(static_cast<unsigned int>(i));
        BonePose pose;
        // Bones that the animation has no curves for get no sample, leaving them to other
        // animations on the skeleton.
        if (_animation->sample(bone->getName(), bone->getRestPose(), _animationTime, &pose))
            bone->addAnimationSample(pose, w);
    }
}

} // namespace engine
