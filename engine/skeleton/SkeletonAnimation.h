#pragma once

// Nodes of the skeletal-animation kit: SkeletonRenderer shows a skeleton in
// its setup (or last) pose; SkeletonAnimation adds an animation state with
// tracks, stepped by the node's scheduled update.

#include <functional>
#include <memory>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/skeleton/AnimationState.h"

namespace engine {
class DrawNode;
namespace spine {

class SkeletonRenderer : public Node, public BlendProtocol {
public:
    // Null (with a log line) when either file cannot be read.
    static SkeletonRenderer* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale = 1);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    // Debug drawing over the skeleton: each slot's region as a green
    // outline; each bone as a red line from its parent's joint with a blue
    // dot at its own.
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }
    void setOpacityModifyRGB(bool value) override { _premultiplied = value; }
    bool isOpacityModifyRGB() const override { return _premultiplied; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    bool setSkin(const std::string& name);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blend = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blend; }

    // Corners of a slot's region in node space (bottom left, bottom right, top
    // right, top left); false for an unknown slot or one showing nothing.
    bool getSlotCorners(const std::string& slotName, Vec2 corners[4]) const;

    // Each shown region as a textured quad in slot order; runs of one atlas
    // page become one quad command.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    SkeletonRenderer() = default;
    ~SkeletonRenderer() override;
    bool initWithData(std::shared_ptr<const SkeletonData> data);

    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    float _timeScale = 1;
    bool _debugSlots = false;
    bool _debugBones = false;
    bool _premultiplied = true;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<QuadCommand> _commands;
    DrawNode* _debugNode = nullptr; // held; made when debug drawing is first on

private:
    void drawDebug(Renderer* renderer, const Mat4& transform, uint32_t flags);
};

class SkeletonAnimation : public SkeletonRenderer {
public:
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1);

    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    void clearTracks();
    void clearTrack(int track = 0);
    AnimationState* getState() const { return _state.get(); }

    // An empty callable removes the listener.
    void setStartListener(const std::function<void(int)>& listener);
    void setEndListener(const std::function<void(int)>& listener);
    void setCompleteListener(const std::function<void(int, int)>& listener);
    void setEventListener(const std::function<void(int, const EventData&)>& listener);

    void update(float dt) override;
    void onEnter() override;

protected:
    SkeletonAnimation() = default;
    bool initAnimation(std::shared_ptr<const SkeletonData> data);

    std::unique_ptr<AnimationState> _state;

public:
    // For subclasses that make their objects themselves (the script one).
    static bool initNode(SkeletonAnimation* node, const std::string& skeletonFile, const std::string& atlasFile,
                         float scale);
};

} // namespace spine
} // namespace engine
