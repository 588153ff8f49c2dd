#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Vector.h"
#include "engine/studio/armature/ArmatureData.h"

namespace engine {
namespace studio {

class Bone;

// One display of a bone: its data and the node made from it.
class DecorativeDisplay : public Ref {
public:
    static DecorativeDisplay* create();
    DecorativeDisplay() = default;
    ~DecorativeDisplay() override;

    void setDisplay(Node* display);
    Node* getDisplay() const { return _display; }
    void setDisplayData(DisplayData* data);
    DisplayData* getDisplayData() const { return _displayData; }

private:
    Node* _display = nullptr;            // held
    DisplayData* _displayData = nullptr; // held
};

// The displays a bone can show and which one it shows. The shown display's
// node is the bone's one child.
class DisplayManager : public Ref {
public:
    static DisplayManager* create(Bone* bone);
    DisplayManager() = default;
    ~DisplayManager() override;

    virtual bool init(Bone* bone);

    // index -1 or past the end appends.
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    const Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    // -1 shows nothing. Without force, a bone whose tween drives the
    // display index keeps the tween's choice.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    int getCurrentDisplayIndex() const { return _displayIndex; }
    Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }

    void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    bool isForceChangeDisplay() const { return _forceChangeDisplay; }
    void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // A point in world coordinates on the shown display's content.
    bool containPoint(const Vec2& point) const;
    bool containPoint(float x, float y) const { return containPoint(Vec2(x, y)); }
    Size getContentSize() const;
    // In the bone's parent space (the armature's).
    Rect getBoundingBox() const;
    Vec2 getAnchorPoint() const;
    Vec2 getAnchorPointInPoints() const;

    // Drops the bone link when the bone goes.
    void detachBone() { _bone = nullptr; }

private:
    Node* makeDisplayNode(DisplayData* data) const;
    void showDisplay(Node* node, int type);

    Bone* _bone = nullptr; // owns this manager
    Vector<DecorativeDisplay*> _decoDisplayList;
    Node* _displayRenderNode = nullptr; // in the list; a child of the bone while shown
    int _displayType = CS_DISPLAY_MAX;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
};

} // namespace studio
} // namespace engine
