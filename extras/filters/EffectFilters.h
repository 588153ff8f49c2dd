#pragma once
// Sharpening, the window vignette (named DropShadowFilter), texture mixing
// and mask baking.

#include <string>

#include "engine/math/Vec2.h"
#include "extras/filters/Filter.h"

namespace engine {
namespace extension {

class SharpenFilter : public Filter {
public:
    SharpenFilter();
    static SharpenFilter* create();
    static SharpenFilter* create(float sharpness, float widthFactor, float heightFactor);
    static SharpenFilter* create(float sharpness, int amount);
    void setParameter(float sharpness, float widthFactor, float heightFactor);
    void setParameter(float sharpness, int amount);
    // With a non-zero amount, the factors become amount texels of the sprite.
    void initSprite(FilteredSprite* sprite) override;
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;
    float getWidthFactor() const { return _widthFactor; }
    float getHeightFactor() const { return _heightFactor; }

private:
    float _sharpness = 0.0f, _widthFactor = 0.0f, _heightFactor = 0.0f;
    int _amount = 0;
};

// Darkens towards the edges of a 480 x 320 window and tones sepia.
class DropShadowFilter : public Filter {
public:
    DropShadowFilter();
    static DropShadowFilter* create();
    static DropShadowFilter* create(float value);
    void initSprite(FilteredSprite* sprite) override;
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;

private:
    Vec2 _resolution;
};

// Mixes two more textures in by a mask; they are bound only when
// setUniforms is given a program, which the filtered sprites never do.
class TestFilter : public Filter {
public:
    TestFilter();
    static TestFilter* create();
    static TestFilter* create(float value);
    void initSprite(FilteredSprite* sprite) override;
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;
};

// Bakes "helloworld.png" masked by the mask's alpha into the sprite's texture.
class MaskFilter : public Filter {
public:
    MaskFilter() = default;
    static MaskFilter* create();
    static MaskFilter* create(const std::string& maskName);
    static MaskFilter* createWithSpriteFrameName(const std::string& maskName);
    void setParameter(const std::string& maskName) { _maskName = maskName; }
    void setIsSpriteFrame(bool isSpriteFrame) { _isSpriteFrame = isSpriteFrame; }
    const std::string& getMaskName() const { return _maskName; }
    bool isSpriteFrame() const { return _isSpriteFrame; }
    void initSprite(FilteredSprite* sprite) override;

private:
    std::string _maskName;
    bool _isSpriteFrame = false;
};

} // namespace extension
} // namespace engine
