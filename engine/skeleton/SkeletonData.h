#pragma once

// Skeleton data as read from our skeleton JSON and atlas text formats
// (docs/formats/skeleton.md): bones in a hierarchy, slots with a colour and
// an attachment, skins of region attachments, event definitions and
// animations made of timelines.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace spine {

struct BoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::string attachment; // shown in the setup pose; "" for none
};

// Where a region sits in its atlas page, in pixels.
struct AtlasRegion {
    std::string name;
    std::string page; // the page's image file, resolved next to the atlas
    int x = 0, y = 0, width = 0, height = 0;
};

// A textured rectangle placed relative to its slot's bone.
struct RegionAttachment {
    std::string name;
    const AtlasRegion* region = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

// slot index -> attachment name -> attachment
using Skin = std::map<int, std::map<std::string, RegionAttachment>>;

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

// One key frame; `stepped` holds the value until the next key.
struct Key {
    float time = 0;
    float values[4] = {0, 0, 0, 0};
    bool stepped = false;
};

enum class TimelineKind { Rotate, Translate, Scale, Shear, Color, Attachment, Event };

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0; // bone or slot index
    std::vector<Key> keys;
    std::vector<std::string> names; // attachment keys: the attachment shown ("" hides)
    std::vector<EventData> events;  // event keys: the fired event with its values
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::map<std::string, Skin> skins;
    std::map<std::string, EventData> events;
    std::vector<AnimationData> animations;
    std::vector<std::unique_ptr<AtlasRegion>> regions;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
};

// Reads an atlas text and a skeleton JSON text; null with a log line naming
// the source and the reason when either is malformed. `scale` multiplies
// every length of the skeleton.
std::shared_ptr<const SkeletonData> parseSkeleton(const std::string& skeletonJson, const std::string& atlasText,
                                                  const std::string& atlasFolder, float scale,
                                                  const std::string& source);
// The same from files found through the file utilities.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale);

} // namespace spine
} // namespace engine
