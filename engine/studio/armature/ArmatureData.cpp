/*
 * Creates, fills and copies the records that hold parsed armature content, and does the pose
 * arithmetic on them: differences, easing and matrices. A record comes from create(), gets its
 * fields, and is then added to its owner, such as a bone to an armature or a movement to an
 * animation. Where the owner files records by name, the name must be set before the add call.
 * Lookups by index or name give null for an entry that is absent.
 */
#include "engine/studio/armature/ArmatureData.h"

#include <cmath>

#include "engine/actions/Easing.h"

namespace engine {
namespace studio {

namespace {
// new leaves the object with one reference and autorelease hands that one to the pool, so whoever
// keeps the object beyond the pool's next drain has to hold a reference of its own.
template <typename T>
T* autoreleasedData() {
    auto* object = new T();
    object->autorelease();
    return object;
}

constexpr float kArmaturePi = 3.14159265358979f;

// Brings an angle into (-pi, pi] by whole turns: 3.5 becomes 3.5 - 6.283 = -2.783, and exactly -pi
// becomes pi because the second loop includes its bound.
float shortestTurn(float angle) {
    while (angle > kArmaturePi)
        angle -= 2.0f * kArmaturePi;
    while (angle <= -kArmaturePi)
        angle += 2.0f * kArmaturePi;
    return angle;
}
} // namespace

float tweenEase(int tweenType, float t) {
    using namespace engine::easing;
    switch (tweenType) {
        case SINE_EASEIN:
            return sineIn(t);
        case SINE_EASEOUT:
            return sineOut(t);
        case SINE_EASEINOUT:
            return sineInOut(t);
        case QUAD_EASEIN:
            return quadraticIn(t);
        case QUAD_EASEOUT:
            return quadraticOut(t);
        case QUAD_EASEINOUT:
            return quadraticInOut(t);
        case CUBIC_EASEIN:
            return cubicIn(t);
        case CUBIC_EASEOUT:
            return cubicOut(t);
        case CUBIC_EASEINOUT:
            return cubicInOut(t);
        case BACK_EASEIN:
            return backIn(t);
        case BACK_EASEOUT:
            return backOut(t);
        case BACK_EASEINOUT:
            return backInOut(t);
        case BOUNCE_EASEIN:
            return bounceIn(t);
        case BOUNCE_EASEOUT:
            return bounceOut(t);
        case BOUNCE_EASEINOUT:
            return bounceInOut(t);
        case ELASTIC_EASEIN:
            return elasticIn(t, 0.3f);
        case ELASTIC_EASEOUT:
            return elasticOut(t, 0.3f);
        case ELASTIC_EASEINOUT:
            return elasticInOut(t, 0.3f);
        // LINEAR ends here, and so do TWEEN_EASING_NEXT and numbers outside the enum. A caller
        // that wants the key frame's own curve has to pass that frame's easing, not the "next"
        // marker.
        default:
            return t;
    }
}

BaseData* BaseData::create() { return autoreleasedData<BaseData>(); }

void BaseData::copy(const BaseData* other) {
    if (!other || other == this)
        return;
    // Assigns just the TweenPose part: z-order, colour and tweenRotate come along, while the
    // reference count in the Ref part stays this object's own.
    static_cast<TweenPose&>(*this) = *other;
}

// A null on either side leaves this object as it was. zOrder and tweenRotate are not written and
// keep their earlier values.
void BaseData::subtract(BaseData* from, BaseData* to, bool limit) {
    if (!from || !to)
        return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // Going from 3.0 to -3.0 differs by -6.0, which becomes 0.283 here: the bone crosses pi
    // instead of swinging back through almost a full turn.
    if (limit) {
        skewX = shortestTurn(skewX);
        skewY = shortestTurn(skewY);
    }
    // One side with colour is enough. The other still supplies its channels, 255 by default, so
    // going from a default alpha to 100 gives -155; differences are signed.
    if (from->isUseColorInfo || to->isUseColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    } else {
        a = r = g = b = 0;
        isUseColorInfo = false;
    }
    // Whole extra turns go on after the limit step, which would otherwise strip them off again.
    // With tweenRotate 1, a difference of 0.5 becomes 6.783.
    if (to->tweenRotate != 0.0f) {
        skewX += to->tweenRotate * 2.0f * kArmaturePi;
        skewY += to->tweenRotate * 2.0f * kArmaturePi;
    }
}

void BaseData::setColor(const Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

// The casts keep the low eight bits, so this suits a pose with channels in 0 to 255; a difference
// of -155 from subtract would read as 101.
Color4B BaseData::getColor() const {
    return Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a));
}

FrameData* FrameData::create() { return autoreleasedData<FrameData>(); }

void FrameData::copy(const BaseData* other) {
    BaseData::copy(other);
    // A source that is a plain BaseData, or null, fails this cast and gives no key frame settings.
    // Even from a FrameData, frameID and the event, movement and sound strings are not taken over.
    if (auto* frame = dynamic_cast<const FrameData*>(other)) {
        if (frame == this)
            return;
        duration = frame->duration;
        displayIndex = frame->displayIndex;
        tweenEasing = frame->tweenEasing;
        easingParams = frame->easingParams;
        isTween = frame->isTween;
        blendFunc = frame->blendFunc;
    }
}

DisplayData* DisplayData::create() { return autoreleasedData<DisplayData>(); }

std::string DisplayData::changeDisplayToTexture(const std::string& displayName) {
    const auto slash = displayName.find_last_of('/');
    return slash == std::string::npos ? displayName : displayName.substr(slash + 1);
}

void DisplayData::copy(DisplayData* displayData) {
    if (!displayData || displayData == this)
        return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

SpriteDisplayData* SpriteDisplayData::create() { return autoreleasedData<SpriteDisplayData>(); }

void SpriteDisplayData::copy(DisplayData* displayData) {
    DisplayData::copy(displayData);
    // A source of another display kind has no skin, so skinData then stays as it was.
    if (auto* sprite = dynamic_cast<SpriteDisplayData*>(displayData))
        skinData.copy(&sprite->skinData);
}

ArmatureDisplayData* ArmatureDisplayData::create() { return autoreleasedData<ArmatureDisplayData>(); }
ParticleDisplayData* ParticleDisplayData::create() { return autoreleasedData<ParticleDisplayData>(); }

BoneData* BoneData::create() { return autoreleasedData<BoneData>(); }

void BoneData::addDisplayData(DisplayData* displayData) {
    if (displayData)
        displayDataList.pushBack(displayData);
}

DisplayData* BoneData::getDisplayData(int index) const {
    // Index -1 gives null, just as one past the end does, so callers can pass an index unchecked
    // but must test the result.
    if (index < 0 || static_cast<std::size_t>(index) >= displayDataList.size())
        return nullptr;
    return displayDataList.at(static_cast<std::size_t>(index));
}

ArmatureData* ArmatureData::create() { return autoreleasedData<ArmatureData>(); }

void ArmatureData::addBoneData(BoneData* boneData) {
    if (!boneData)
        return;
    // Tested before the insert, which would make the name look known. A repeated name keeps its
    // first place in boneOrder and is not listed twice.
    if (!boneDataDic.at(boneData->name))
        boneOrder.push_back(boneData->name);
    boneDataDic.insert(boneData->name, boneData);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) const { return boneDataDic.at(boneName); }

MovementBoneData* MovementBoneData::create() { return autoreleasedData<MovementBoneData>(); }

// Appends without sorting by frameID, so the list is in time order only if the frames are added
// that way.
void MovementBoneData::addFrameData(FrameData* frameData) {
    if (frameData)
        frameList.pushBack(frameData);
}

FrameData* MovementBoneData::getFrameData(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= frameList.size())
        return nullptr;
    return frameList.at(static_cast<std::size_t>(index));
}

MovementData* MovementData::create() { return autoreleasedData<MovementData>(); }

void MovementData::addMovementBoneData(MovementBoneData* movBoneData) {
    if (movBoneData)
        movBoneDataDic.insert(movBoneData->name, movBoneData);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName) const {
    return movBoneDataDic.at(boneName);
}

AnimationData* AnimationData::create() { return autoreleasedData<AnimationData>(); }

void AnimationData::addMovement(MovementData* movData) {
    if (!movData)
        return;
    // As with bones, a repeated name keeps its first position, so indexes into movementNames stay
    // put.
    if (!movementDataDic.at(movData->name))
        movementNames.push_back(movData->name);
    movementDataDic.insert(movData->name, movData);
}

MovementData* AnimationData::getMovement(const std::string& movementName) const {
    return movementDataDic.at(movementName);
}

ContourData* ContourData::create() { return autoreleasedData<ContourData>(); }

TextureData* TextureData::create() { return autoreleasedData<TextureData>(); }

void TextureData::addContourData(ContourData* contourData) {
    if (contourData)
        contourDataList.pushBack(contourData);
}

ContourData* TextureData::getContourData(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= contourDataList.size())
        return nullptr;
    return contourDataList.at(static_cast<std::size_t>(index));
}

// Equal skews make a plain rotation. With both at pi/2, scaleX 2 and scaleY 1, the x axis maps to
// (0, 2) and the y axis to (-1, 0); x and y are then added unscaled.
Mat4 poseToMatrix(const BaseData& pose) {
    Mat4 m; // identity
    m.m[0] = pose.scaleX * std::cos(pose.skewY);
    m.m[1] = pose.scaleX * std::sin(pose.skewY);
    m.m[4] = -pose.scaleY * std::sin(pose.skewX);
    m.m[5] = pose.scaleY * std::cos(pose.skewX);
    m.m[12] = pose.x;
    m.m[13] = pose.y;
    return m;
}

} // namespace studio
} // namespace engine
