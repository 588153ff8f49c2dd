/*
 * Turns the "actions" section of a widget file into live action objects. The section is first read
 * into plain records, and from these the action, its nodes and their frames are built from the
 * outside in, each handed to its owner once it is filled. Nodes get a tag and the common root, not
 * a widget, so the widget is looked up later by the node itself. The finished actions go to the
 * manager under the file's name.
 */
#include "engine/studio/action/ActionManagerEx.h"
#include "engine/studio/action/UIActionReader.h"

namespace engine {
namespace studio {

namespace {
// Builds the frame class that fits the record's type and then sets what all types share: index,
// easing and easing parameters.
ActionFrame* makeUIFrame(const UIActionFrameRecord& f) {
    ActionFrame* frame = nullptr;
    switch (f.type) {
        case kKeyframeMove: {
            auto* move = new ActionMoveFrame();
            move->setPosition(Vec2(f.x, f.y));
            frame = move;
            break;
        }
        case kKeyframeScale: {
            auto* scale = new ActionScaleFrame();
            scale->setScaleX(f.scaleX);
            scale->setScaleY(f.scaleY);
            frame = scale;
            break;
        }
        case kKeyframeRotate: {
            auto* rotation = new ActionRotationFrame();
            rotation->setRotation(f.rotation);
            frame = rotation;
            break;
        }
        case kKeyframeFade: {
            auto* fade = new ActionFadeFrame();
            fade->setOpacity(f.opacity);
            frame = fade;
            break;
        }
        case kKeyframeTint: {
            auto* tint = new ActionTintFrame();
            tint->setColor(Color3B(static_cast<uint8_t>(f.color[0]), static_cast<uint8_t>(f.color[1]),
                                   static_cast<uint8_t>(f.color[2])));
            frame = tint;
            break;
        }
        // No object has been created yet on this path, so there is nothing to free; the caller
        // skips the frame.
        default:
            return nullptr;
    }
    frame->autorelease();
    frame->setFrameIndex(f.frame);
    frame->setEasingType(f.easing);
    // The record is const, so the setter gets a local copy.
    std::vector<float> params = f.easingParams;
    frame->setEasingParameter(params);
    return frame;
}
} // namespace

void loadUIActions(const std::string& fileName, const rapidjson::Value& document, Node* root) {
    // FindMember may only be called on a JSON object.
    if (!document.IsObject())
        return;
    auto it = document.FindMember("actions");
    if (it == document.MemberEnd())
        return;
    std::vector<UIActionRecord> records;
    if (!readUIActionSection(it->value, fileName, records))
        return;
    ActionManagerEx* manager = ActionManagerEx::getInstance();
    for (const auto& a : records) {
        auto* action = new ActionObject();
        action->autorelease();
        action->setName(a.name.c_str());
        action->setLoop(a.loop);
        action->setUnitTime(a.unitTime);
        for (const auto& n : a.nodes) {
            auto* node = new ActionNode();
            node->autorelease();
            node->setActionTag(n.actionTag);
            node->setRoot(root);
            // A node whose frames were all skipped is still added, just without frames.
            for (const auto& f : n.frames)
                if (ActionFrame* frame = makeUIFrame(f))
                    node->addFrame(frame);
            action->addActionNode(node);
        }
        manager->addActionObject(fileName, action);
    }
}

} // namespace studio
} // namespace engine
