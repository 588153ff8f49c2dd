/*
 * Implements the window-sized layer and three kinds built on it: a solid colour, a two-colour
 * gradient and a switcher between layers. The create functions run an init and hand out an
 * autoreleased object, or null if init fails. The colour layers keep four corner colours in step
 * with the displayed colour and opacity through updateColor, which the gradient overrides to
 * spread its two ends along a vector. The switcher holds its layers in a list and makes one of
 * them at a time its child.
 */
#include "engine/2d/Layer.h"

#include <cmath>
#include <cstdio>

#include "engine/2d/WinSize.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::string describe(const char* kind, int tag) {
    char text[64];
    std::snprintf(text, sizeof(text), "<%s | Tag = %d>", kind, tag);
    return text;
}

} // namespace

// ---- Layer -------------------------------------------------------------------

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(currentWinSize());
    return true;
}

std::string Layer::getDescription() const { return describe("Layer", _tag); }

// ---- LayerColor ----------------------------------------------------------------

LayerColor* LayerColor::create() {
    LayerColor* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Alpha 0 becomes the layer's opacity, so a default layer stays invisible until its opacity is
// raised, whatever colour it is given.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = currentWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Real and displayed values are written directly, so the corners are refreshed by the one
    // updateColor call below.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::updateColor() {
    // Scales bytes to the range 0 to 1: an opacity of 128 becomes about 0.502.
    Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                  _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors)
        corner = color;
}

std::string LayerColor::getDescription() const { return describe("LayerColor", _tag); }

// ---- LayerGradient ---------------------------------------------------------------

LayerGradient* LayerGradient::create() {
    LayerGradient* layer = new LayerGradient();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v) {
    LayerGradient* layer = new LayerGradient();
    if (!layer->initWithColor(start, end, v)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v) {
    // These fields must be set before the base init, because that ends in a virtual updateColor
    // call, which for this class already mixes both ends.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The layer's own opacity stays full; the two ends carry theirs.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

// The corner colours are stored, not worked out when drawing, so this setter and the ones below
// must recompute them.
void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& alongVector) {
    _alongVector = alongVector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compress) {
    _compressedInterpolation = compress;
    updateColor();
}

// Mixes each corner from the two ends by its place along the vector, where t = 1 gives the start
// colour and t = 0 the end colour. For the vector (0, -1) in compressed mode, u becomes (0,
// -1.414): the bottom corners weigh 1.414 - 1.414 = 0 and take the end colour, the top corners
// weigh 2.828, so t = 1 and they take the start colour.
void LayerGradient::updateColor() {
    float length = _alongVector.length();
    // A zero vector has no direction and would lead to a division by zero; the corners keep the
    // colours they had.
    if (length == 0.0f)
        return;
    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / length, _alongVector.y / length);
    // Scales u so that |x| + |y| is the root of 2, which makes t span 0 to 1 exactly. Without it
    // (0, -1) gives weights of 0.414 and 2.414, and t runs only from about 0.15 to 0.85.
    if (_compressedInterpolation) {
        float stretch = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (stretch * c);
    }
    // The layer's displayed opacity scales both ends: an end opacity of 128 on a layer at 128
    // gives an alpha of about 0.25.
    float opacity = _displayedOpacity / 255.0f;
    Color4F start(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                  _startOpacity * opacity / 255.0f);
    Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * opacity / 255.0f);
    auto mix = [&](float weight) {
        float t = weight / (2.0f * c);
        return Color4F(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t, end.b + (start.b - end.b) * t,
                       end.a + (start.a - end.a) * t);
    };
    // The start colour sits where the vector comes from.
    _squareColors[0] = mix(c + u.x + u.y);
    _squareColors[1] = mix(c - u.x + u.y);
    _squareColors[2] = mix(c + u.x - u.y);
    _squareColors[3] = mix(c - u.x - u.y);
}

std::string LayerGradient::getDescription() const { return describe("LayerGradient", _tag); }

// ---- LayerMultiplex ----------------------------------------------------------------

LayerMultiplex* LayerMultiplex::create() {
    LayerMultiplex* layer = new LayerMultiplex();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    LayerMultiplex* layer = new LayerMultiplex();
    if (!layer->initWithArray(layers)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A null layer gives an empty multiplexer, not a failure.
LayerMultiplex* LayerMultiplex::createWithLayer(Layer* layer) {
    Vector<Layer*> layers;
    if (layer)
        layers.pushBack(layer);
    return createWithArray(layers);
}

bool LayerMultiplex::init() { return Layer::init(); }

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers) {
    if (!Layer::init())
        return false;
    // The list holds its own references, so layers that are not shown stay alive between switches.
    _layers = layers;
    _enabledLayer = 0;
    if (!_layers.empty() && _layers.at(0))
        addChild(_layers.at(0));
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) {
    if (!layer) {
        log("LayerMultiplex::addLayer: the layer is null");
        return;
    }
    // The layer only joins the list; it is shown once switchTo is called with its index.
    _layers.pushBack(layer);
}

bool LayerMultiplex::isValidIndex(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= _layers.size()) {
        log("LayerMultiplex: no layer at index %d", n);
        return false;
    }
    return true;
}

void LayerMultiplex::switchTo(int n) {
    if (!isValidIndex(n))
        return;
    // The old layer leaves with cleanup, so its actions and scheduled callbacks are gone when it
    // is shown again. Naming the index already shown removes the layer and adds it back.
    if (_enabledLayer < _layers.size())
        removeChild(_layers.at(_enabledLayer), true);
    _enabledLayer = static_cast<unsigned int>(n);
    // A slot emptied by switchToAndReleaseMe holds null, and switching to it shows nothing.
    if (Layer* layer = _layers.at(_enabledLayer))
        addChild(layer);
}

void LayerMultiplex::switchToAndReleaseMe(int n) {
    if (!isValidIndex(n))
        return;
    if (_enabledLayer < _layers.size()) {
        removeChild(_layers.at(_enabledLayer), true);
        // The slot is set to null, not erased, so the other layers keep their indices. If n is the
        // index now shown, no layer is shown afterwards.
        _layers.replace(_enabledLayer, nullptr);
    }
    _enabledLayer = static_cast<unsigned int>(n);
    if (Layer* layer = _layers.at(_enabledLayer))
        addChild(layer);
}

std::string LayerMultiplex::getDescription() const { return describe("LayerMultiplex", _tag); }

} // namespace engine
