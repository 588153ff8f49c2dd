/*
 * Applies sharpening, a vignette, texture mixing and mask baking to a sprite. For the first two,
 * initSprite works out the values that depend on the sprite or window, calls initProgram, which
 * may call loadShader, and then setUniforms; the order matters because setUniforms writes nothing
 * until a program state exists. The mixing filter prepares its program likewise but sets its
 * samplers directly on a program handed to setUniforms. The mask filter uses no program of its
 * own: it draws two sprites off screen and gives the sprite the resulting texture.
 */
#include "extras/filters/EffectFilters.h"

#include <GL/glew.h>

#include <new>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "extras/filters/FilterShaders.h"
#include "extras/filters/FilteredSprite.h"

namespace engine {
namespace extension {

// ---- sharpen ---------------------------------------------------------------

SharpenFilter::SharpenFilter() { _shaderName = "ccFilterShader_sharpen"; }

SharpenFilter* SharpenFilter::create() { return newAutoreleased<SharpenFilter>(); }

// Stores the values and builds nothing; the program is made in initSprite.
SharpenFilter* SharpenFilter::create(float sharpness, float widthFactor, float heightFactor) {
    SharpenFilter* filter = create();
    if (filter)
        filter->setParameter(sharpness, widthFactor, heightFactor);
    return filter;
}

SharpenFilter* SharpenFilter::create(float sharpness, int amount) {
    SharpenFilter* filter = create();
    if (filter)
        filter->setParameter(sharpness, amount);
    return filter;
}

// Leaves _amount alone, so a non-zero amount set earlier makes initSprite replace these factors.
void SharpenFilter::setParameter(float sharpness, float widthFactor, float heightFactor) {
    _sharpness = sharpness;
    _widthFactor = widthFactor;
    _heightFactor = heightFactor;
}

void SharpenFilter::setParameter(float sharpness, int amount) {
    _sharpness = sharpness;
    _amount = amount;
}

void SharpenFilter::initSprite(FilteredSprite* sprite) {
    if (!sprite)
        return;
    // Turns texels into texture coordinates: amount 2 on a 200 x 100 sprite gives 0.01 across and
    // 0.02 down. An amount of 0 keeps the factors as they were set. The content size is a divisor,
    // so neither side may be zero.
    if (_amount != 0) {
        const Size& size = sprite->getContentSize();
        _widthFactor = 1.0f / size.width * static_cast<float>(_amount);
        _heightFactor = 1.0f / size.height * static_cast<float>(_amount);
    }
    // The state must exist before the uniforms can be written to it. Null is enough as the
    // argument because setUniforms works through _programState.
    initProgram();
    setUniforms(nullptr);
}

GLProgram* SharpenFilter::loadShader() {
    return GLProgram::createWithByteArrays(shaders::sharpenVert, shaders::sharpenFrag);
}

void SharpenFilter::setUniforms(GLProgram*) {
    if (!_programState)
        return;
    _programState->setUniformFloat("u_sharpness", _sharpness);
    _programState->setUniformFloat("u_widthFactor", _widthFactor);
    _programState->setUniformFloat("u_heightFactor", _heightFactor);
}

// ---- vignette --------------------------------------------------------------

DropShadowFilter::DropShadowFilter() { _shaderName = "ccFilterShader_drop_shadow"; }

DropShadowFilter* DropShadowFilter::create() { return newAutoreleased<DropShadowFilter>(); }

// The value is ignored; this form matches the other single-value creators.
DropShadowFilter* DropShadowFilter::create(float) { return create(); }

void DropShadowFilter::initSprite(FilteredSprite*) {
    // The shader divides the window position by this size, so pixel (240, 160) becomes the centre
    // of the vignette wherever the sprite stands.
    _resolution = Vec2(480.0f, 320.0f);
    initProgram();
    setUniforms(nullptr);
}

GLProgram* DropShadowFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_vert, shaders::vignetteFrag);
}

void DropShadowFilter::setUniforms(GLProgram*) {
    if (_programState)
        _programState->setUniformVec2("u_resolution", _resolution);
}

// ---- texture mixing --------------------------------------------------------

TestFilter::TestFilter() { _shaderName = "ccFilterShader_test"; }

TestFilter* TestFilter::create() { return newAutoreleased<TestFilter>(); }

TestFilter* TestFilter::create(float) { return create(); }

void TestFilter::initSprite(FilteredSprite*) { initProgram(); }

GLProgram* TestFilter::loadShader() {
    auto* program = new (std::nothrow) GLProgram();
    if (!program)
        return nullptr;
    if (!program->initWithByteArrays(ccPositionTextureColor_vert, shaders::textureMixFrag) || !program->link()) {
        // The new object's only reference is dropped here, and null tells initProgram that there
        // is nothing to cache.
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

void TestFilter::setUniforms(GLProgram* program) {
    if (!program)
        return;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* mask = cache ? cache->addImage("mask10.png") : nullptr;
    Texture2D* dirt = cache ? cache->addImage("dirt.png") : nullptr;
    // Both images are checked before any GL state changes. When both are missing, the log names
    // the mask.
    if (!mask || !dirt) {
        engine::log("TestFilter: cannot load %s", !mask ? "mask10.png" : "dirt.png");
        return;
    }
    mask->setAntiAliasTexParameters();
    dirt->setAntiAliasTexParameters();
    const int maskLocation = program->getUniformLocationForName("u_mask");
    const int dirtLocation = program->getUniformLocationForName("u_texture1");
    // GL sets uniforms on the program in use, so this has to come before the two sampler values.
    program->use();
    // The unit numbers 2 and 1 must agree with the binds below; unit 0 is left for the sprite's
    // own texture.
    program->setUniformLocationWith1i(maskLocation, 2);
    program->setUniformLocationWith1i(dirtLocation, 1);
    if (!GL::isContextAvailable())
        return;
    GL::bindTexture2DN(2, mask->getName());
    GL::bindTexture2DN(1, dirt->getName());
    // Makes unit 0 active again, so that later binds to the active unit do not replace the dirt
    // texture.
    GL::activeTexture(GL_TEXTURE0);
}

// ---- mask ------------------------------------------------------------------

MaskFilter* MaskFilter::create() { return newAutoreleased<MaskFilter>(); }

MaskFilter* MaskFilter::create(const std::string& maskName) {
    MaskFilter* filter = create();
    if (filter)
        filter->setParameter(maskName);
    return filter;
}

// Records the name and the flag; the image itself is looked up in initSprite, so a bad name shows
// up there.
MaskFilter* MaskFilter::createWithSpriteFrameName(const std::string& maskName) {
    MaskFilter* filter = create(maskName);
    if (filter)
        filter->setIsSpriteFrame(true);
    return filter;
}

void MaskFilter::initSprite(FilteredSprite* sprite) {
    // Without a mask name the sprite simply keeps its texture.
    if (!sprite || _maskName.empty())
        return;
    // The flag reads the other way round: set means an image file.
    Sprite* mask = _isSpriteFrame ? Sprite::create(_maskName) : Sprite::createWithSpriteFrameName(_maskName);
    Sprite* picture = Sprite::createWithSpriteFrameName("helloworld.png");
    if (!mask || !picture) {
        engine::log("MaskFilter: cannot load %s; the sprite keeps its texture",
                    !mask ? _maskName.c_str() : "the frame helloworld.png");
        return;
    }
    // Zero anchors and positions align the lower left corners of both pictures with the origin of
    // the render texture.
    mask->setAnchorPoint(Vec2::ZERO);
    mask->setPosition(Vec2::ZERO);
    picture->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(Vec2::ZERO);
    // The two blend modes do the masking, and the mask has to be drawn first. It overwrites the
    // target, leaving its alpha there; the picture is then multiplied by that alpha and replaces
    // the mask's colour. A picture value of 0.8 over mask alpha 0.5 ends as 0.4.
    mask->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    picture->setBlendFunc(BlendFunc{GL_DST_ALPHA, GL_ZERO});

    // The target takes the size of the picture, not of the sprite or mask; fractions are cut off.
    const Size& size = picture->getContentSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!target || !renderer) {
        engine::log("MaskFilter: cannot make a %dx%d render texture", static_cast<int>(size.width),
                    static_cast<int>(size.height));
        return;
    }
    // Drawn at once, in a queue of its own, so that the picture can be read back now.
    const int queue = renderer->createRenderQueue();
    // Commands issued until popGroup collect in this queue. It is rendered before it is released,
    // and before newImage reads the pixels.
    renderer->pushGroup(queue);
    target->begin();
    mask->visit();
    picture->visit();
    target->end();
    renderer->popGroup();
    renderer->renderNow(queue);
    renderer->releaseRenderQueue(queue);

    Image* image = target->newImage(true);
    if (!image) {
        engine::log("MaskFilter: the masked picture could not be read back");
        return;
    }
    auto* texture = new (std::nothrow) Texture2D();
    // The sprite is changed on this branch alone; every failure leaves its old texture.
    if (texture && texture->initWithImage(image)) {
        texture->autorelease();
        sprite->setTexture(texture);
    } else if (texture) {
        texture->release();
    }
    // Gives up the reference obtained from newImage, whether or not the texture could be made.
    image->release();
}

} // namespace extension
} // namespace engine
