/*
 * Builds the nodes a bone can display and swaps which one hangs under the bone. Display data
 * passes through makeDisplayNode to become a skin, an armature, a particle system or a plain node,
 * and is stored with that node in one list entry. Selection by index or by name ends in
 * showDisplay, which detaches the old node, attaches the new one and tells the bone about its
 * child armature. The list entries hold the nodes, so an entry on show is taken down before it is
 * replaced or erased. Size, box, anchor and hit queries read the node on show.
 */
#include "engine/studio/armature/DisplayManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/particles/Particles.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureDataManager.h"
#include "engine/studio/armature/Bone.h"
#include "engine/studio/armature/Skin.h"

namespace engine {
namespace studio {

namespace {
// Limits armatures created inside one another: the sixteenth level is still built, the seventeenth
// becomes an empty node.
constexpr int kMaxArmatureNesting = 16;

// The box of a content rectangle under a transform.
Rect transformedBox(const Size& size, const Mat4& transform) {
    // All four corners count, because a rotated or skewed rectangle can have its extremes at any
    // of them. A 10 by 20 size turned 90 degrees counterclockwise has corners (0, 0), (0, 10),
    // (-20, 0) and (-20, 10), which gives origin (-20, 0) and size 20 by 10.
    const Vec3 corners[4] = {Vec3(0, 0, 0), Vec3(size.width, 0, 0), Vec3(0, size.height, 0),
                             Vec3(size.width, size.height, 0)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        transform.transformPoint(corners[i], &p);
        // The first corner seeds all four limits; comparing with the initial zeros would stretch a
        // box lying elsewhere to the origin.
        if (i == 0 || p.x < minX)
            minX = p.x;
        if (i == 0 || p.y < minY)
            minY = p.y;
        if (i == 0 || p.x > maxX)
            maxX = p.x;
        if (i == 0 || p.y > maxY)
            maxY = p.y;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

DecorativeDisplay* DecorativeDisplay::create() {
    auto* display = new DecorativeDisplay();
    display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay() {
    setDisplay(nullptr);
    setDisplayData(nullptr);
}

void DecorativeDisplay::setDisplay(Node* display) {
    // Retaining before releasing keeps the node alive when the same one is set again and this is
    // its last reference.
    if (display)
        display->retain();
    if (_display)
        _display->release();
    _display = display;
}

void DecorativeDisplay::setDisplayData(DisplayData* data) {
    if (data)
        data->retain();
    if (_displayData)
        _displayData->release();
    _displayData = data;
}

DisplayManager* DisplayManager::create(Bone* bone) {
    auto* manager = new DisplayManager();
    manager->init(bone);
    manager->autorelease();
    return manager;
}

DisplayManager::~DisplayManager() = default;

bool DisplayManager::init(Bone* bone) {
    // A plain pointer, since retaining the owner would form a cycle.
    _bone = bone;
    return true;
}

Node* DisplayManager::makeDisplayNode(DisplayData* data) const {
    if (!data)
        return nullptr;
    switch (data->displayType) {
        case CS_DISPLAY_SPRITE: {
            // Tried in order: a cached sprite frame, the display name as an image file, then an
            // empty skin. A sprite entry therefore never yields null.
            const std::string frameName = DisplayData::changeDisplayToTexture(data->displayName);
            Skin* skin = nullptr;
            if (!frameName.empty() && SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
                skin = Skin::createWithSpriteFrameName(frameName);
            if (!skin && !data->displayName.empty())
                skin = Skin::create(data->displayName);
            if (!skin)
                skin = Skin::create(); // an image that is missing shows nothing
            if (auto* sprite = dynamic_cast<SpriteDisplayData*>(data))
                skin->setSkinData(sprite->skinData);
            // The anchor comes from the texture data, not the skin data; without an entry under
            // this name the sprite keeps the anchor it has.
            if (TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(frameName))
                skin->setAnchorPoint(Vec2(texture->pivotX, texture->pivotY));
            skin->setBone(_bone);
            return skin;
        }
        case CS_DISPLAY_ARMATURE: {
            // Armatures that show themselves (directly or around a ring) stop here.
            static int nesting = 0;
            // The counter is shared by all managers and raised only around the create call, so it
            // measures the current depth, not the number of armatures built.
            if (nesting >= kMaxArmatureNesting) {
                log("DisplayManager: armature \"%s\" nests deeper than %d levels", data->displayName.c_str(),
                    kMaxArmatureNesting);
                return Node::create();
            }
            ++nesting;
            Armature* armature = Armature::create(data->displayName, _bone);
            --nesting;
            // addDisplay stores a null result as well, so later entries keep their indices and
            // selecting this one shows nothing.
            if (!armature)
                log("DisplayManager: no armature \"%s\" to show", data->displayName.c_str());
            return armature;
        }
        case CS_DISPLAY_PARTICLE: {
            ParticleSystemQuad* particles =
                data->displayName.empty() ? nullptr : ParticleSystemQuad::create(data->displayName);
            if (particles)
                return particles;
            // A description that cannot be read keeps its place and draws nothing.
            log("DisplayManager: no particle description \"%s\"", data->displayName.c_str());
            return Node::create();
        }
        default:
            return Node::create();
    }
}

void DisplayManager::addDisplay(DisplayData* displayData, int index) {
    if (!displayData)
        return;
    auto* display = DecorativeDisplay::create();
    display->setDisplayData(displayData);
    display->setDisplay(makeDisplayNode(displayData));
    // With three entries, 0 to 2 replace an entry, while -1, 3 or more add a fourth.
    const bool append = index < 0 || static_cast<std::size_t>(index) >= _decoDisplayList.size();
    if (append) {
        _decoDisplayList.pushBack(display);
        return;
    }
    // The shown node belongs to the entry about to be dropped, so it leaves the bone first. Going
    // through -1 also matters for the second call, which would return early if the index had not
    // changed.
    const bool shown = index == _displayIndex;
    if (shown)
        changeDisplayWithIndex(-1, false);
    _decoDisplayList.replace(static_cast<std::size_t>(index), display);
    if (shown)
        changeDisplayWithIndex(index, false);
}

void DisplayManager::addDisplay(Node* display, int index) {
    if (!display)
        return;
    // Data is derived from the node so that entries made by either overload can be read the same
    // way. Skins and armatures pass on their names, which lets changeDisplayWithName find them.
    DisplayData* data = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        auto* sprite = SpriteDisplayData::create();
        sprite->displayName = skin->getDisplayName();
        sprite->skinData.copy(&skin->getSkinData());
        skin->setBone(_bone);
        data = sprite;
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        auto* armatureData = ArmatureDisplayData::create();
        armatureData->displayName = armature->getName();
        data = armatureData;
    } else if (dynamic_cast<ParticleSystem*>(display)) {
        data = ParticleDisplayData::create();
    } else {
        data = DisplayData::create();
    }
    auto* deco = DecorativeDisplay::create();
    deco->setDisplayData(data);
    deco->setDisplay(display);
    const bool append = index < 0 || static_cast<std::size_t>(index) >= _decoDisplayList.size();
    if (append) {
        _decoDisplayList.pushBack(deco);
        return;
    }
    const bool shown = index == _displayIndex;
    if (shown)
        changeDisplayWithIndex(-1, false);
    _decoDisplayList.replace(static_cast<std::size_t>(index), deco);
    if (shown)
        changeDisplayWithIndex(index, false);
}

void DisplayManager::removeDisplay(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _decoDisplayList.size())
        return;
    // Erasing moves later entries down by one. With 3 shown, removing 1 lowers the shown index to
    // 2, still the same node; removing 3 itself clears the display while the list still holds the
    // node.
    if (index == _displayIndex)
        changeDisplayWithIndex(-1, false);
    else if (index < _displayIndex)
        --_displayIndex;
    _decoDisplayList.erase(static_cast<std::size_t>(index));
}

void DisplayManager::showDisplay(Node* node, int type) {
    if (_displayRenderNode == node)
        return;
    // A node that has since been given another parent stays there. No cleanup is requested,
    // because the node remains in the list and may be shown again.
    if (_displayRenderNode && _displayRenderNode->getParent() == _bone)
        _displayRenderNode->removeFromParentAndCleanup(false);
    _displayRenderNode = node;
    _displayType = node ? type : CS_DISPLAY_MAX;
    if (_bone) {
        Armature* armature = dynamic_cast<Armature*>(node);
        // Also runs for other nodes and for null, which clears the armature left by the previous
        // display.
        _bone->setChildArmature(armature);
        if (node && !node->getParent()) {
            _bone->addChild(node);
            // setVisible reaches only the node on show, so one that was off the bone may carry an
            // outdated setting.
            node->setVisible(_visible);
        }
    }
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    // Stored before the early returns, so a call that keeps the index still changes the flag.
    // Tween reads it and leaves the display alone while it is set.
    _forceChangeDisplay = force;
    // An index past the end keeps the current display rather than clearing it.
    if (index >= static_cast<int>(_decoDisplayList.size()))
        return;
    if (index == _displayIndex)
        return;
    if (index < 0) {
        _displayIndex = -1;
        showDisplay(nullptr, CS_DISPLAY_MAX);
        return;
    }
    _displayIndex = index;
    DecorativeDisplay* deco = _decoDisplayList.at(static_cast<std::size_t>(index));
    const DisplayData* data = deco->getDisplayData();
    showDisplay(deco->getDisplay(), data ? data->displayType : CS_DISPLAY_MAX);
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force) {
    // The first match wins; an unknown name changes nothing, not even the force flag.
    for (std::size_t i = 0; i < _decoDisplayList.size(); ++i) {
        const DisplayData* data = _decoDisplayList.at(i)->getDisplayData();
        if (data && data->displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

void DisplayManager::setVisible(bool visible) {
    _visible = visible;
    if (_displayRenderNode)
        _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const Vec2& point) const {
    if (!_visible || !_displayRenderNode)
        return false;
    // An armature is hit where one of its bones is, not anywhere in its box.
    if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode))
        return armature->getBoneAtPoint(point.x, point.y) != nullptr;
    const Size size = _displayRenderNode->getContentSize();
    const Vec2 local = _displayRenderNode->convertToNodeSpace(point);
    // Edges count as inside, so the size checks are what keep a display without area from being
    // hit at its own origin.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height && size.width > 0 &&
           size.height > 0;
}

Size DisplayManager::getContentSize() const {
    return _displayRenderNode ? _displayRenderNode->getContentSize() : Size();
}

Rect DisplayManager::getBoundingBox() const {
    if (!_displayRenderNode || !_bone)
        return Rect();
    if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode)) {
        const Rect box = armature->getBoundingBox();
        // transformedBox starts at (0, 0), but an armature's box need not. The translation
        // restores its origin, so a box at (5, -3) is first shifted by that much and then taken
        // through the bone's transform.
        return transformedBox(
            box.size, _bone->getNodeToArmatureTransform() * [&box] {
                Mat4 t;
                Mat4::createTranslation(box.origin.x, box.origin.y, 0, &t);
                return t;
            }());
    }
    // Read right to left: the node's transform takes its content into the bone's space, then the
    // bone's takes it into the armature's.
    return transformedBox(_displayRenderNode->getContentSize(),
                          _bone->getNodeToArmatureTransform() * _displayRenderNode->getNodeToParentTransform());
}

Vec2 DisplayManager::getAnchorPoint() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : Vec2();
}

Vec2 DisplayManager::getAnchorPointInPoints() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : Vec2();
}

} // namespace studio
} // namespace engine
