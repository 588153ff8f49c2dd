// Builds engine node trees from read editor entries, with a work list (the
// reader capped the depth; no recursion over the tree is needed).

#include "engine/studio/EditorBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/base/Vector.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/studio/GUIReader.h"
#include "engine/studio/ObjectFactory.h"
#include "engine/studio/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextWidgets.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace studio {

namespace {

// Tries the resource folder first: with "ui/" and "btn.png" it answers "ui/btn.png" if that file
// exists, else "btn.png". Empty names and those starting with a slash are answered unchanged.
// Nothing is put between the two parts, so the folder must end in a slash.
std::string editorResource(const EditorBuild& build, const std::string& name) {
    if (!build.resourceDir.empty() && !name.empty() && name[0] != '/') {
        const std::string under = build.resourceDir + name;
        if (FileUtils::getInstance()->isFileExist(under))
            return under;
    }
    return name;
}

Color3B editorRgb(const std::array<uint8_t, 3>& c) { return Color3B(c[0], c[1], c[2]); }

// Applies just the properties the entry sets, so the others keep what the class's own create()
// gave the node.
void applyEditorCommon(Node* node, const EditorNode& e) {
    if (e.name.set)
        node->setName(e.name.value);
    if (e.tag.set)
        node->setTag(e.tag.value);
    if (e.size.set)
        node->setContentSize(Size(e.size.value[0], e.size.value[1]));
    if (e.anchor.set)
        node->setAnchorPoint(Vec2(e.anchor.value[0], e.anchor.value[1]));
    if (e.position.set)
        node->setPosition(Vec2(e.position.value[0], e.position.value[1]));
    if (e.scale.set)
        node->setScale(e.scale.value[0], e.scale.value[1]);
    if (e.rotation.set)
        node->setRotation(e.rotation.value);
    if (e.skew.set) {
        node->setSkewX(e.skew.value[0]);
        node->setSkewY(e.skew.value[1]);
    }
    // buildEditorTree reads this order back from the node when it adds it to its parent.
    if (e.zOrder.set)
        node->setLocalZOrder(e.zOrder.value);
    if (e.visible.set)
        node->setVisible(e.visible.value);
    if (e.opacity.set)
        node->setOpacity(static_cast<uint8_t>(e.opacity.value));
    if (e.color.set)
        node->setColor(editorRgb(e.color.value));
}

// The first matching text class takes the string. A button's text is its title and is set in
// applyEditorTextures.
void applyEditorText(Node* node, const EditorProps& p) {
    if (!p.text.set)
        return;
    if (auto* text = dynamic_cast<ui::Text*>(node))
        text->setString(p.text.value);
    else if (auto* field = dynamic_cast<ui::TextField*>(node))
        field->setString(p.text.value);
    else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node))
        atlas->setString(p.text.value);
    else if (auto* bmFont = dynamic_cast<ui::TextBMFont*>(node))
        bmFont->setString(p.text.value);
}

// Font sizes are clamped before they become integers.
int editorFontSize(float size) { return static_cast<int>(std::min(4096.0f, std::max(0.0f, size))); }

// Picks the texture and font calls by widget class. Texture names go through editorResource, while
// font names are passed on as the file gives them.
void applyEditorTextures(ui::Widget* widget, const EditorProps& p, const EditorBuild& build) {
    if (auto* button = dynamic_cast<ui::Button*>(widget)) {
        if (p.texture.set)
            button->loadTextureNormal(editorResource(build, p.texture.value));
        if (p.pressed.set)
            button->loadTexturePressed(editorResource(build, p.pressed.value));
        if (p.disabled.set)
            button->loadTextureDisabled(editorResource(build, p.disabled.value));
        if (p.text.set)
            button->setTitleText(p.text.value);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(widget)) {
        if (p.texture.set)
            image->loadTexture(editorResource(build, p.texture.value));
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        if (p.texture.set)
            bar->loadTexture(editorResource(build, p.texture.value));
    } else if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        if (p.fontName.set)
            text->setFontName(p.fontName.value);
        // The size is cut to a whole number within 0 to 4096: 12.8 becomes 12, -3 becomes 0 and
        // 9000 becomes 4096.
        if (p.fontSize.set)
            text->setFontSize(editorFontSize(p.fontSize.value));
    } else if (auto* field = dynamic_cast<ui::TextField*>(widget)) {
        if (p.placeHolder.set)
            field->setPlaceHolder(p.placeHolder.value);
        if (p.fontName.set)
            field->setFontName(p.fontName.value);
        if (p.fontSize.set)
            field->setFontSize(editorFontSize(p.fontSize.value));
    }
}

void applyEditorWidget(ui::Widget* widget, const EditorNode& e) {
    const EditorProps& p = e.props;
    if (e.actionTag.set)
        widget->setActionTag(e.actionTag.value);
    if (p.touchEnabled.set)
        widget->setTouchEnabled(p.touchEnabled.value);
    if (p.enabled.set)
        widget->setEnabled(p.enabled.value);
    // The name and type are only stored on the widget here; CSLoader wires them to the root after
    // the whole tree is built.
    if (p.callbackName.set)
        widget->setCallbackName(p.callbackName.value);
    if (p.callbackType.set)
        widget->setCallbackType(p.callbackType.value);
    applyEditorText(widget, p);
    if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) {
        if (p.selected.set)
            box->setSelected(p.selected.value);
    } else if (auto* slider = dynamic_cast<ui::Slider*>(widget)) {
        // Clamped before the conversion: a float beyond int's range has no int value.
        if (p.percent.set)
            slider->setPercent(static_cast<int>(std::min(100.0f, std::max(0.0f, p.percent.value))));
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        if (p.percent.set)
            bar->setPercent(p.percent.value);
    } else if (auto* layout = dynamic_cast<ui::Layout*>(widget)) {
        if (p.clipping.set)
            layout->setClippingEnabled(p.clipping.value);
        // A colour in the entry also switches the layout to a solid background; an opacity alone
        // leaves the background type as it is.
        if (p.backgroundColor.set) {
            layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            layout->setBackGroundColor(editorRgb(p.backgroundColor.value));
        }
        if (p.backgroundOpacity.set)
            layout->setBackGroundColorOpacity(static_cast<uint8_t>(p.backgroundOpacity.value));
    }
}

// Makes the entry's node; null (logged) for an unknown class.
Node* makeEditorNode(const EditorNode& e, const EditorBuild& build) {
    Ref* object = ObjectFactory::getInstance()->createObject(e.cls);
    // Casting null gives null, so a class the factory answers null for and one that makes
    // something other than a node both end in the branch below.
    auto* node = dynamic_cast<Node*>(object);
    if (!node) {
        log("editor file \"%s\": %s has class \"%s\", which makes no node, skipped", build.label.c_str(),
            e.path.c_str(), e.cls.c_str());
        return nullptr;
    }
    // Properties come before place, so its callback sees them set, though the node has no parent
    // or children yet. A null from place makes buildEditorTree drop the entry with its children.
    applyEditorProperties(node, e, build);
    return build.place ? build.place(e, node) : node;
}

} // namespace

// Common properties go first, then those of the class. For widgets the custom properties are
// handed to GUIReader last, when the standard ones and the textures are already set.
void applyEditorProperties(Node* node, const EditorNode& e, const EditorBuild& build) {
    applyEditorCommon(node, e);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (e.props.texture.set)
            sprite->setTexture(editorResource(build, e.props.texture.value));
    }
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        applyEditorWidget(widget, e);
        applyEditorTextures(widget, e.props, build);
        GUIReader::getInstance()->parseCustomProperties(e.cls, widget, e.custom);
    } else if (e.actionTag.set && !node->getUserObject()) {
        // Timelines find plain nodes by the action tag kept as their user object.
        node->setUserObject(timeline::ActionTimelineData::create(e.actionTag.value));
    }
}

// Walks the entries depth first, each parent before its children, with a stack of entries paired
// with the node they go under. For a root with children A (holding A1) and B, the stack starts as
// B, A; A is popped and pushes A1, so nodes are made in the order A, A1, B, as in the file.
Node* buildEditorTree(const EditorNode& entry, const EditorBuild& build) {
    Node* root = makeEditorNode(entry, build);
    if (!root)
        return nullptr;
    // Custom classes run scripts while the tree is built: every node made is
    // held until the end, so none goes away under the work list.
    Vector<Node*> made;
    made.pushBack(root);
    std::vector<std::pair<const EditorNode*, Node*>> work;
    // Pushed in reverse because the last pair pushed is popped first; siblings are thus added in
    // file order.
    for (auto it = entry.children.rbegin(); it != entry.children.rend(); ++it)
        work.emplace_back(it->get(), root);
    while (!work.empty()) {
        auto [e, parent] = work.back();
        work.pop_back();
        Node* node = makeEditorNode(*e, build);
        // The children were not pushed yet, so skipping here drops the entry's whole subtree while
        // its siblings go on.
        if (!node)
            continue;
        made.pushBack(node);
        // The z-order is read from the node that place answered, so a change made there counts.
        parent->addChild(node, node->getLocalZOrder());
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it)
            work.emplace_back(it->get(), node);
    }
    // The holding list lets go on return; children stay with their parents, but the autoreleased
    // root must be retained by a caller that wants to keep it.
    return root;
}

} // namespace studio
} // namespace engine
