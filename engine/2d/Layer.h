#pragma once

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

// A full-window node: content size of the window, anchor in the middle,
// position not moved by the anchor. Script input on layers is kept by the
// script bindings, not here.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string getDescription() const override;

protected:
    Layer() = default;
};

// A layer filled with one colour. The four corner colours it would draw
// with follow the displayed colour and opacity.
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create(const Color4B& color);

    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Corner colours: bottom left, bottom right, top left, top right.
    const Color4F* getSquareColors() const { return _squareColors; }
    std::string getDescription() const override;

    // Queues the coloured rectangle (LayerDraw.cpp).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
    void updateColor() override;

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Color4F _squareColors[4];
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _quadCommand;
};

// A layer filled with a gradient from the start colour to the end colour
// along a vector (default: downwards, (0, -1)).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& v);

    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& v);
    using LayerColor::initWithColor;

    // The start colour is the node colour.
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return _realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& alongVector);
    const Vec2& getVector() const { return _alongVector; }
    // Compressed: a diagonal vector still reaches the full colours at the
    // corners instead of stopping short.
    void setCompressedInterpolation(bool compress);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    std::string getDescription() const override;

protected:
    LayerGradient() = default;
    void updateColor() override;

    Color3B _startColor = Color3B::BLACK;
    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    bool _compressedInterpolation = true;
};

// Holds several layers and shows one of them at a time as its child.
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);
    static LayerMultiplex* createWithLayer(Layer* layer);

    bool init() override;
    bool initWithArray(const Vector<Layer*>& layers);

    void addLayer(Layer* layer);
    // Shows layer n in place of the current one.
    void switchTo(int n);
    // The same, and forgets the current layer.
    void switchToAndReleaseMe(int n);

    int getEnabledLayer() const { return static_cast<int>(_enabledLayer); }
    const Vector<Layer*>& getLayers() const { return _layers; }
    std::string getDescription() const override;

protected:
    LayerMultiplex() = default;
    bool isValidIndex(int n) const;

    unsigned int _enabledLayer = 0;
    Vector<Layer*> _layers;
};

} // namespace engine
