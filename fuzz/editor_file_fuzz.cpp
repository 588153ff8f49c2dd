// The editor file reader on arbitrary bytes, as JSON and behind a valid
// container header: it must refuse or read, never crash or read past its
// input. What it reads also goes through the readers of the sections read
// apart from the node tree: armatures, the timeline and the UI actions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/studio/EditorData.h"
#include "engine/studio/action/UIActionReader.h"
#include "engine/studio/armature/ArmatureFileReader.h"
#include "engine/studio/timeline/TimelineReader.h"

namespace {
void readSections(const engine::studio::EditorDocument& document) {
    if (!document.json || !document.json->IsObject())
        return;
    const rapidjson::Value& json = *document.json;
    engine::studio::ArmatureFileRecord armature;
    engine::studio::readArmatureFile(json, "fuzz", armature);
    auto timeline = json.FindMember("timeline");
    if (timeline != json.MemberEnd()) {
        engine::studio::timeline::TimelineSectionRecord record;
        engine::studio::timeline::readTimelineSection(timeline->value, "fuzz", record);
    }
    auto actions = json.FindMember("actions");
    if (actions != json.MemberEnd()) {
        std::vector<engine::studio::UIActionRecord> records;
        engine::studio::readUIActionSection(actions->value, "fuzz", records);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::studio::EditorDocument plain;
    if (engine::studio::readEditorBytes(bytes, "fuzz", plain))
        readSections(plain);
    engine::studio::EditorDocument packed;
    engine::studio::readEditorBytes(engine::studio::packEditorContainer(bytes), "fuzz", packed);
    return 0;
}
