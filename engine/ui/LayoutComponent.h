#pragma once

#include "engine/2d/Component.h"
#include "engine/math/Geometry.h"
#include "engine/ui/UIEnums.h"

namespace engine {

class Node;

namespace ui {

// A component that places and sizes its owner inside the owner's parent:
// along each axis by an edge and its margin (left / right / centre,
// bottom / top / centre), by a position percent, by a size percent, or
// stretched between both margins. refreshLayout applies it; the setters of
// position and size also keep the margins and percents in step.
class LayoutComponent : public Component {
public:
    using HorizontalEdge = ui::HorizontalEdge;
    using VerticalEdge = ui::VerticalEdge;

    static constexpr const char* COMPONENT_NAME = "__ui_layout";

    LayoutComponent();
    static LayoutComponent* create();
    // The node's layout component, added first when it has none; null for no node.
    static LayoutComponent* bindLayoutComponent(Node* node);

    void setUsingPercentContentSize(bool enable) { _usingPercentContentSize = enable; }
    bool getUsingPercentContentSize() const { return _usingPercentContentSize; }
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setPercentContentSize(const Vec2& percent);

    const Vec2& getAnchorPosition() const;
    void setAnchorPosition(const Vec2& point);
    const Vec2& getPosition() const;
    void setPosition(const Vec2& position);

    bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
    void setPositionPercentXEnabled(bool enable) { _usingPositionPercentX = enable; }
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentX(float percent);
    bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
    void setPositionPercentYEnabled(bool enable) { _usingPositionPercentY = enable; }
    float getPositionPercentY() const { return _positionPercentY; }
    void setPositionPercentY(float percent);

    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setHorizontalEdge(HorizontalEdge edge) { _horizontalEdge = edge; }
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setVerticalEdge(VerticalEdge edge) { _verticalEdge = edge; }

    float getLeftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getTopMargin() const { return _topMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }

    const Size& getSize() const;
    void setSize(const Size& size);
    bool isPercentWidthEnabled() const { return _usingPercentWidth; }
    void setPercentWidthEnabled(bool enable) { _usingPercentWidth = enable; }
    float getSizeWidth() const { return getSize().width; }
    void setSizeWidth(float width);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentWidth(float percent);
    bool isPercentHeightEnabled() const { return _usingPercentHeight; }
    void setPercentHeightEnabled(bool enable) { _usingPercentHeight = enable; }
    float getSizeHeight() const { return getSize().height; }
    void setSizeHeight(float height);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentHeight(float percent);
    // Both size percents on or off at once.
    void setPercentOnlyEnabled(bool enable);

    bool isStretchWidthEnabled() const { return _isStretchWidth; }
    void setStretchWidthEnabled(bool enable) { _isStretchWidth = enable; }
    bool isStretchHeightEnabled() const { return _isStretchHeight; }
    void setStretchHeightEnabled(bool enable) { _isStretchHeight = enable; }

    // An inactive component leaves its owner alone.
    void setActiveEnabled(bool enable) { _actived = enable; }
    bool isActiveEnabled() const { return _actived; }

    // Places and sizes the owner by the settings above; nothing without a parent.
    void refreshLayout();

private:
    Node* ownerParent() const;
    // Margins and percents from the owner's present position and size.
    void refreshMarginsAndPercents();

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _usingPositionPercentX = false;
    float _positionPercentX = 0.0f;
    bool _usingPositionPercentY = false;
    float _positionPercentY = 0.0f;
    bool _usingPercentWidth = false;
    float _percentWidth = 0.0f;
    bool _usingPercentHeight = false;
    float _percentHeight = 0.0f;
    bool _usingPercentContentSize = false;
    bool _isStretchWidth = false;
    bool _isStretchHeight = false;
    bool _actived = true;
};

} // namespace ui
} // namespace engine
