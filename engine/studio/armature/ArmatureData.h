#pragma once

// The parsed content of armature files: armatures and their bones with the
// displays each bone can show, movements with per-bone key frames, and the
// texture records (pivot and contours) of the images the skins use.

#include <string>
#include <vector>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Mat4.h"

namespace engine {
namespace studio {

enum DisplayType : int { CS_DISPLAY_SPRITE = 0, CS_DISPLAY_ARMATURE = 1, CS_DISPLAY_PARTICLE = 2, CS_DISPLAY_MAX = 3 };

// Easing of a key frame toward the next one. TWEEN_EASING_NEXT (the
// default of a movement) means: take the key frame's own easing.
enum TweenType : int {
    TWEEN_EASING_NEXT = -2,
    LINEAR = 0,
    SINE_EASEIN,
    SINE_EASEOUT,
    SINE_EASEINOUT,
    QUAD_EASEIN,
    QUAD_EASEOUT,
    QUAD_EASEINOUT,
    CUBIC_EASEIN,
    CUBIC_EASEOUT,
    CUBIC_EASEINOUT,
    BACK_EASEIN,
    BACK_EASEOUT,
    BACK_EASEINOUT,
    BOUNCE_EASEIN,
    BOUNCE_EASEOUT,
    BOUNCE_EASEINOUT,
    ELASTIC_EASEIN,
    ELASTIC_EASEOUT,
    ELASTIC_EASEINOUT,
    TWEEN_EASING_MAX
};

// Eased progress of t in [0, 1] for a TweenType (linear for unknown ones).
float tweenEase(int tweenType, float t);

// The fields of a bone pose as a plain value: a tween steps every bone every
// frame, so it works on these rather than on reference-counted data.
struct TweenPose {
    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenRotate = 0.0f;
    bool isUseColorInfo = false;
    int a = 255, r = 255, g = 255, b = 255;
};

// A bone pose: position, skew (rotation) in radians, scale, z-order and a
// colour. Key frames hold offsets from the bone's bind pose in this form.
class BaseData : public Ref, public TweenPose {
public:
    static BaseData* create();
    BaseData() = default;

    virtual void copy(const BaseData* other);
    // this = to - from; a skew difference is brought into (-pi, pi] when
    // limit is set, so tweens take the short way round.
    virtual void subtract(BaseData* from, BaseData* to, bool limit);

    virtual void setColor(const Color4B& color);
    virtual Color4B getColor() const;
};

// One key frame of one bone in one movement.
class FrameData : public BaseData {
public:
    static FrameData* create();
    FrameData() = default;

    void copy(const BaseData* other) override;

    int frameID = 0;  // the frame index the key frame starts at
    int duration = 1; // frames until the next key frame
    int tweenEasing = LINEAR;
    std::vector<float> easingParams;
    bool isTween = true;
    int displayIndex = 0;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::string strEvent;
    std::string strMovement;
    std::string strSound;
    std::string strSoundEffect;
};

class DisplayData : public Ref {
public:
    static DisplayData* create();
    DisplayData() = default;

    // "a/b.png" -> "b.png": the sprite-frame name a display path stands for.
    static std::string changeDisplayToTexture(const std::string& displayName);
    virtual void copy(DisplayData* displayData);

    DisplayType displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }

    void copy(DisplayData* displayData) override;

    BaseData skinData; // the skin's offset from its bone
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
};

// A bone of an armature: its bind pose, parent and displays.
class BoneData : public BaseData {
public:
    static BoneData* create();
    BoneData() = default;
    virtual bool init() { return true; }

    void addDisplayData(DisplayData* displayData);
    DisplayData* getDisplayData(int index) const;

    std::string name;
    std::string parentName;
    Vector<DisplayData*> displayDataList;
};

class ArmatureData : public Ref {
public:
    static ArmatureData* create();
    ArmatureData() = default;
    virtual bool init() { return true; }

    void addBoneData(BoneData* boneData);
    BoneData* getBoneData(const std::string& boneName) const;

    std::string name;
    Map<std::string, BoneData*> boneDataDic;
    // Bone names in file order: parents come before their children.
    std::vector<std::string> boneOrder;
    float dataVersion = 1.0f;
};

// The key frames of one bone in one movement.
class MovementBoneData : public Ref {
public:
    static MovementBoneData* create();
    MovementBoneData() = default;
    virtual bool init() { return true; }

    void addFrameData(FrameData* frameData);
    FrameData* getFrameData(int index) const;

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    Vector<FrameData*> frameList;
};

class MovementData : public Ref {
public:
    static MovementData* create();
    MovementData() = default;

    void addMovementBoneData(MovementBoneData* movBoneData);
    MovementBoneData* getMovementBoneData(const std::string& boneName) const;

    std::string name;
    int duration = 0;        // frames in one pass
    float scale = 1.0f;      // speed factor of this movement
    float frameRate = 60.0f; // frames per second at speed 1
    int durationTo = 0;      // frames to blend from the current pose
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = LINEAR;
    Map<std::string, MovementBoneData*> movBoneDataDic;
};

class AnimationData : public Ref {
public:
    static AnimationData* create();
    AnimationData() = default;

    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName) const;
    ssize_t getMovementCount() const { return static_cast<ssize_t>(movementDataDic.size()); }

    std::string name;
    Map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames; // in the order added
};

// A collision outline of a texture, in the texture's own space.
class ContourData : public Ref {
public:
    static ContourData* create();
    ContourData() = default;
    virtual bool init() { return true; }

    void addVertex(const Vec2& vertex) { vertexList.push_back(vertex); }

    std::vector<Vec2> vertexList;
};

class TextureData : public Ref {
public:
    static TextureData* create();
    TextureData() = default;
    virtual bool init() { return true; }

    void addContourData(ContourData* contourData);
    ContourData* getContourData(int index) const;

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    Vector<ContourData*> contourDataList;
};

// The affine matrix of a pose: scale, then skew (rotation), then translation.
Mat4 poseToMatrix(const BaseData& pose);

} // namespace studio
} // namespace engine
