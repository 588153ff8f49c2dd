/*
 * Holds the pose of one skeleton and computes it from shared, read-only data. Setup values or
 * applyAnimation fill the local bone values and the slots, then updateWorldTransform turns the
 * local values into world affines, which getAttachmentCorners uses to place a region. World values
 * are therefore stale after any change to a bone until updateWorldTransform runs. The skin and
 * attachment pointers point into the shared data, which the skeleton keeps alive.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {
namespace spine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The difference a -> b the short way round, in (-180, 180].
float shortAngle(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, which becomes 20.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180)
        delta -= 360;
    else if (delta <= -180)
        delta += 360;
    return delta;
}

// Values of a timeline at time t: before the first key the first, after the
// last the last; between keys linear, or the earlier key for a stepped one.
// Rotation interpolates the short way.
int sample(const Timeline& timeline, float t, float out[4]) {
    const auto& keys = timeline.keys;
    // The result is the index of the key in force, which callers use to look up per-key names; -1
    // means no keys, and out is then left unwritten.
    if (keys.empty())
        return -1;
    // The scan relies on keys sorted by time. It stops at the first key later than t, so of
    // several keys at the same time the last one wins.
    size_t next = 0;
    while (next < keys.size() && keys[next].time <= t)
        ++next;
    if (next == 0) {
        std::copy(keys[0].values, keys[0].values + 4, out);
        return 0;
    }
    const Key& before = keys[next - 1];
    if (next == keys.size() || before.stepped) {
        std::copy(before.values, before.values + 4, out);
        return static_cast<int>(next - 1);
    }
    const Key& after = keys[next];
    const float span = after.time - before.time;
    // Between keys at 1 and 3 seconds, t = 1.5 gives 0.25. For a rotation from 170 to -170 the
    // short difference is 20, so the result is 175 and does not swing back through 0.
    const float f = span > 0 ? (t - before.time) / span : 1.0f;
    for (int i = 0; i < 4; ++i) {
        const float delta = timeline.kind == TimelineKind::Rotate && i == 0
                                ? shortAngle(before.values[0], after.values[0])
                                : after.values[i] - before.values[i];
        out[i] = before.values[i] + delta * f;
    }
    return static_cast<int>(next - 1);
}

} // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.resize(_data->bones.size());
    _slots.resize(_data->slots.size());
    // The skin must be chosen before the setup pose is set, because setAttachment searches it.
    // Without a "default" skin the pointer stays null and the setup attachments are not found.
    auto it = _data->skins.find("default");
    _skin = it != _data->skins.end() ? &it->second : nullptr;
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        const BoneData& d = _data->bones[i];
        Bone& b = _bones[i];
        b.x = d.x, b.y = d.y, b.rotation = d.rotation, b.scaleX = d.scaleX, b.scaleY = d.scaleY;
        b.shearX = d.shearX, b.shearY = d.shearY;
    }
}

// Attachments are looked up by name again, so they follow the skin selected at the time of the
// call.
void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].color = _data->slots[i].color;
        setAttachment(static_cast<int>(i), _data->slots[i].attachment);
    }
}

bool Skeleton::setSkin(const std::string& name) {
    auto it = _data->skins.find(name);
    if (it == _data->skins.end())
        return false;
    _skin = &it->second;
    // Resetting the slots replaces attachments taken from the previous skin. It also puts slot
    // colours back to their setup values.
    setSlotsToSetupPose();
    return true;
}

void Skeleton::setAttachment(int slot, const std::string& name) {
    if (slot < 0 || static_cast<size_t>(slot) >= _slots.size())
        return;
    // Cleared before the search, so a name found in neither skin leaves the slot empty, with its
    // former attachment gone. A slot index out of range changes nothing.
    _slots[slot].attachment = nullptr;
    if (name.empty())
        return;
    auto defaultSkin = _data->skins.find("default");
    // The selected skin comes first, so its attachment hides one of the same name and slot in
    // "default".
    for (const Skin* skin : {_skin, defaultSkin != _data->skins.end() ? &defaultSkin->second : nullptr}) {
        if (!skin)
            continue;
        auto bySlot = skin->find(slot);
        if (bySlot == skin->end())
            continue;
        auto attachment = bySlot->second.find(name);
        if (attachment != bySlot->second.end()) {
            _slots[slot].attachment = &attachment->second;
            return;
        }
    }
}

void Skeleton::updateWorldTransform() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& b = _bones[i];
        // The pair (la, lc) is the bone's x axis and (lb, ld) its y axis, each turned by its own
        // shear and stretched by its own scale. A rotation of 90 without shear or scale gives
        // about (0, 1) and (-1, 0).
        const float la = std::cos((b.rotation + b.shearX) * kDegrees) * b.scaleX;
        const float lc = std::sin((b.rotation + b.shearX) * kDegrees) * b.scaleX;
        const float lb = std::cos((b.rotation + 90 + b.shearY) * kDegrees) * b.scaleY;
        const float ld = std::sin((b.rotation + 90 + b.shearY) * kDegrees) * b.scaleY;
        const int parent = _data->bones[i].parent;
        if (parent < 0) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld, b.worldX = b.x, b.worldY = b.y;
            continue;
        }
        // The parent's world values are used as they stand, so a parent has to come before its
        // children in the bone list. Under a root at the origin turned by 90, a child at (10, 0)
        // lands at about (0, 10).
        const Bone& p = _bones[static_cast<size_t>(parent)];
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

bool Skeleton::getAttachmentCorners(int slot, Vec2 corners[4]) const {
    if (slot < 0 || static_cast<size_t>(slot) >= _slots.size() || !_slots[slot].attachment)
        return false;
    const RegionAttachment& r = *_slots[slot].attachment;
    const Bone& bone = _bones[static_cast<size_t>(_data->slots[slot].bone)];
    // The region is scaled about its own centre, then turned and offset within the bone, and
    // finally carried by the bone's world affine. Changing this order would move or distort the
    // corners.
    const float hw = r.width * r.scaleX / 2, hh = r.height * r.scaleY / 2;
    const float cosR = std::cos(r.rotation * kDegrees), sinR = std::sin(r.rotation * kDegrees);
    const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        const float x = r.x + local[i].x * cosR - local[i].y * sinR;
        const float y = r.y + local[i].x * sinR + local[i].y * cosR;
        corners[i] = Vec2(bone.a * x + bone.b * y + bone.worldX, bone.c * x + bone.d * y + bone.worldY);
    }
    return true;
}

void applyAnimation(const AnimationData& animation, Skeleton& skeleton, float time, bool loop, float alpha) {
    // Time wraps into one pass: 5 seconds into a 2 second loop samples at 1, and an exact multiple
    // samples at 0. A one-shot animation past its end holds its last keys.
    if (loop && animation.duration > 0)
        time = std::fmod(time, animation.duration);
    const SkeletonData& data = skeleton.getData();
    for (const Timeline& timeline : animation.timelines) {
        float v[4];
        const int key = sample(timeline, time, v);
        if (key < 0 || timeline.kind == TimelineKind::Event)
            continue;
        if (timeline.kind == TimelineKind::Color || timeline.kind == TimelineKind::Attachment) {
            Slot& slot = skeleton.slots()[static_cast<size_t>(timeline.target)];
            if (timeline.kind == TimelineKind::Attachment) {
                // Before its first key an attachment timeline leaves the slot alone.
                if (alpha >= 0.5f && time >= timeline.keys.front().time)
                    skeleton.setAttachment(timeline.target, timeline.names[static_cast<size_t>(key)]);
                continue;
            }
            // Colour keys are absolute, unlike the bone keys below. A channel at 1 with a key of 0
            // and alpha 0.25 becomes 0.75.
            slot.color.r += (v[0] - slot.color.r) * alpha;
            slot.color.g += (v[1] - slot.color.g) * alpha;
            slot.color.b += (v[2] - slot.color.b) * alpha;
            slot.color.a += (v[3] - slot.color.a) * alpha;
            continue;
        }
        Bone& bone = skeleton.bones()[static_cast<size_t>(timeline.target)];
        const BoneData& setup = data.bones[static_cast<size_t>(timeline.target)];
        switch (timeline.kind) {
            case TimelineKind::Rotate:
                // Rotation, translation and shear keys are offsets from the setup pose. With setup
                // 30 and key 20 the target is 50, so a bone now at 40 with alpha 0.5 turns to 45.
                bone.rotation += shortAngle(bone.rotation, setup.rotation + v[0]) * alpha;
                break;
            case TimelineKind::Translate:
                bone.x += (setup.x + v[0] - bone.x) * alpha;
                bone.y += (setup.y + v[1] - bone.y) * alpha;
                break;
            case TimelineKind::Scale:
                // Scale keys multiply the setup scale: setup 2 and key 1.5 aim at 3, and a key of
                // 1 means the setup size.
                bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
                bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
                break;
            case TimelineKind::Shear:
                bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
                bone.shearY += (setup.shearY + v[1] - bone.shearY) * alpha;
                break;
            default:
                break;
        }
    }
}

} // namespace spine
} // namespace engine
