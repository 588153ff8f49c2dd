#pragma once
// Filters that sample several texels per pixel along a line: horizontal and
// vertical blurs, their Gaussian forms, zoom and motion blurs.

#include "engine/math/Vec2.h"
#include "extras/filters/Filter.h"

namespace engine {
namespace extension {

// The blurs keep their radius (in texture coordinates) apart from param.
class BlurBaseFilter : public SingleFloatParamFilter {
public:
    void setParameter(float radius) override;
    void setUniforms(GLProgram* program) override;
    float getRadius() const { return _radius; }

protected:
    float _radius = 0.1f;
};

class HBlurFilter : public BlurBaseFilter {
public:
    HBlurFilter();
    static HBlurFilter* create();
    static HBlurFilter* create(float radius);
    GLProgram* loadShader() override;
};

class VBlurFilter : public BlurBaseFilter {
public:
    VBlurFilter();
    static VBlurFilter* create();
    static VBlurFilter* create(float radius);
    GLProgram* loadShader() override;
};

// Steps of radius / resolution; initSprite sets the resolution to 1024.
class GaussianBlurFilter : public BlurBaseFilter {
public:
    void initSprite(FilteredSprite* sprite) override;
    void setUniforms(GLProgram* program) override;
    float getResolution() const { return _resolution; }

protected:
    float _resolution = 800.0f;
};

class GaussianHBlurFilter : public GaussianBlurFilter {
public:
    GaussianHBlurFilter();
    static GaussianHBlurFilter* create();
    static GaussianHBlurFilter* create(float radius);
    GLProgram* loadShader() override;
};

class GaussianVBlurFilter : public GaussianBlurFilter {
public:
    GaussianVBlurFilter();
    static GaussianVBlurFilter* create();
    static GaussianVBlurFilter* create(float radius);
    GLProgram* loadShader() override;
};

class ZoomBlurFilter : public Filter {
public:
    ZoomBlurFilter();
    static ZoomBlurFilter* create();
    static ZoomBlurFilter* create(float blurSize, float centerX, float centerY);
    void setParameter(float blurSize, float centerX, float centerY);
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;

private:
    float _blurSize = 1.0f;
    Vec2 _blurCenter{0.5f, 0.5f};
};

// initSprite turns size and angle into a step in texture coordinates, both
// components over the sprite's width.
class MotionBlurFilter : public Filter {
public:
    MotionBlurFilter();
    static MotionBlurFilter* create();
    static MotionBlurFilter* create(float blurSize, float degrees);
    void setParameter(float blurSize, float degrees);
    void initSprite(FilteredSprite* sprite) override;
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;
    float getBlurSize() const { return _blurSize; }
    const Vec2& getTexelStep() const { return _texelStep; }

private:
    float _blurSize = 1.0f;
    float _blurAngle = 0.0f;
    Vec2 _texelStep;
};

} // namespace extension
} // namespace engine
