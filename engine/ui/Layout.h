#pragma once

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/ScissorClip.h"
#include "engine/renderer/StencilClip.h"
#include "engine/ui/Widget.h"

namespace engine {

class LayerColor;
class LayerGradient;
class Sprite;

namespace ui {

class Scale9Sprite;

// A container widget: an optional background (solid colour, gradient or
// image, each an ordinary node kept as a protected child), optional clipping
// of what it draws and of its children's touches to its rectangle, and a
// layout of its child widgets by type (absolute, vertical, horizontal,
// relative), run before the frame's visit whenever something changed and on
// forceDoLayout.
class Layout : public Widget {
public:
    using Type = LayoutType;
    using ClippingType = LayoutClippingType;
    using BackGroundColorType = LayoutBackGroundColorType;

    Layout();
    ~Layout() override;
    static Layout* create();

    // ---- children ------------------------------------------------------
    using Widget::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Widget::removeAllChildren;

    // ---- background ----------------------------------------------------
    void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    // The image stretches in nine slices over the whole layout when on.
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    const std::string& getBackGroundImageFile() const { return _backGroundImageFileName; }
    Scale9Sprite* getBackGroundImageRenderer() const { return _backGroundImage; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return _cColor; }
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    // The node that shows the colour or gradient, or null.
    Node* getBackGroundColorRenderer() const;

    // ---- clipping ------------------------------------------------------
    // Scissor clips to the rectangle's upright bounding box; stencil to the
    // rectangle itself, turned or skewed as the layout is.
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }

    // ---- layout --------------------------------------------------------
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    // The next visit lays the children out again.
    void requestDoLayout() { _doLayoutDirty = true; }
    virtual void forceDoLayout();
    bool isLayoutDirty() const { return _doLayoutDirty; }
    // The size the layout places children in.
    virtual Size getLayoutContentSize() const { return _contentSize; }

    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Widget::visit;

protected:
    virtual void doLayout();
    // Render commands around the drawing of a clipping layout (LayoutClipping.cpp).
    void visitClipped(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void beginClipping();
    void endClipping();
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void updateBackGroundRenderers();

    Type _layoutType = Type::ABSOLUTE;
    bool _doLayoutDirty = true;
    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    std::unique_ptr<GroupCommand> _clipGroup; // made when first drawn clipped
    CustomCommand _beginClipCommand;
    CustomCommand _endClipCommand;
    ScissorClip _scissorClip;
    StencilClip _stencilClip;
    bool _clippedByStencil = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;

    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    uint8_t _cOpacity = 255;

    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Rect _backGroundImageCapInsets;
    bool _backGroundScale9Enabled = false;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
};

// Layouts that start vertical, horizontal or relative.
class HBox : public Layout {
public:
    HBox() { _layoutType = Type::HORIZONTAL; }
    static HBox* create();
    static HBox* create(const Size& size);

protected:
    Widget* createCloneInstance() override;
};

class VBox : public Layout {
public:
    VBox() { _layoutType = Type::VERTICAL; }
    static VBox* create();
    static VBox* create(const Size& size);

protected:
    Widget* createCloneInstance() override;
};

class RelativeBox : public Layout {
public:
    RelativeBox() { _layoutType = Type::RELATIVE; }
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);

protected:
    Widget* createCloneInstance() override;
};

// The placements of the layout types; each lays out the layout's child widgets.
void doLinearVerticalLayout(Layout* layout);
void doLinearHorizontalLayout(Layout* layout);
void doRelativeLayout(Layout* layout);

} // namespace ui
} // namespace engine
