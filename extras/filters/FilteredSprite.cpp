/*
 * Builds sprites from files, textures or sprite frames and filters them in two ways. The
 * one-filter sprite takes over its filter's program state; the multi-pass sprite keeps its source
 * picture and works through the list in update(), drawing a temporary one-filter sprite into a
 * render texture on each pass. _passIndex links the two halves of that work: updateFilters() sets
 * it to 0, update() moves it on and returns it to -1. The source must be in place before
 * setFilters(), because updateFilters() starts nothing without one. The counted pointers of the
 * multi-pass sprite change through replace(), which keeps their reference counts balanced.
 */
#include "extras/filters/FilteredSprite.h"

#include <new>

#include "engine/base/Director.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace extension {

namespace {

Rect wholeTexture(Texture2D* texture) { return Rect(Vec2::ZERO, texture->getContentSize()); }

Texture2D* textureForFile(const std::string& file) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return file.empty() || !cache ? nullptr : cache->addImage(file);
}

// Shared tail of the creators: init runs on the new object and its result decides the outcome.
// Success hands back an autoreleased sprite, so a caller that wants to keep it must retain it. A
// failed object never reached the autorelease pool, so it is deleted here directly.
template <class T, class Init>
T* made(Init init) {
    auto* sprite = new (std::nothrow) T();
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

template <class T>
void replace(T*& slot, T* object) {
    if (slot == object)
        return;
    // The new object is retained before the old one is released, in case the old one holds the
    // last reference to it. Either side may be null, so the same call fills, swaps and empties a
    // slot.
    if (object)
        object->retain();
    if (slot)
        slot->release();
    slot = object;
}

} // namespace

// ---- the base --------------------------------------------------------------

Filter* FilteredSprite::getFilter(unsigned int index) { return index < _filters.size() ? _filters.at(index) : nullptr; }

void FilteredSprite::setFilters(const Vector<Filter*>& filters) {
    // getFilters() returns a reference to _filters, so a caller can pass the list back to itself;
    // then the copy is skipped and only the update runs.
    if (&filters != &_filters)
        _filters = filters;
    updateFilters();
}

// ---- one filter, drawn live ------------------------------------------------

FilteredSpriteWithOne* FilteredSpriteWithOne::create() {
    return made<FilteredSpriteWithOne>(
        [](FilteredSpriteWithOne* s) { return s->initWithTexture(nullptr, Rect::ZERO, false); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::create(const std::string& file) {
    Texture2D* texture = textureForFile(file);
    return texture ? createWithTexture(texture) : nullptr;
}

FilteredSpriteWithOne* FilteredSpriteWithOne::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = textureForFile(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithTexture(Texture2D* texture) {
    return texture ? createWithTexture(texture, wholeTexture(texture)) : nullptr;
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    return made<FilteredSpriteWithOne>(
        [texture, &rect](FilteredSpriteWithOne* s) { return s->initWithTexture(texture, rect, false); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return made<FilteredSpriteWithOne>([frame](FilteredSpriteWithOne* s) {
        s->initWithSpriteFrame(frame);
        return true;
    });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

Filter* FilteredSpriteWithOne::getFilter(unsigned int) { return _filters.empty() ? nullptr : _filters.at(0); }

void FilteredSpriteWithOne::setFilter(Filter* filter) {
    if (!filter)
        return;
    // The new list is filled before the old one is overwritten, so the filter stays in a list
    // throughout, even when it is the one already set. Null was turned away above; clearFilter()
    // is the way to remove a filter.
    Vector<Filter*> one;
    one.pushBack(filter);
    _filters = one;
    updateFilters();
}

void FilteredSpriteWithOne::setFilters(const Vector<Filter*>&) {}

void FilteredSpriteWithOne::clearFilter() {
    _filters.clear();
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

void FilteredSpriteWithOne::drawFilter() {
    if (_filters.size() == 1)
        _filters.at(0)->draw();
}

bool FilteredSpriteWithOne::updateFilters() {
    if (_filters.empty())
        return false;
    Filter* filter = _filters.at(0);
    // The state is read only after initSprite(), so whatever the filter sets up there for this
    // sprite is picked up. Without a state the sprite keeps its current program, and the result is
    // still true.
    filter->initSprite(this);
    if (filter->getGLProgramState())
        setGLProgramState(filter->getGLProgramState());
    return true;
}

// ---- a list of filters, run once -------------------------------------------

FilteredSpriteWithMulti::~FilteredSpriteWithMulti() {
    // The type is spelled out because T cannot be deduced from nullptr.
    replace<Texture2D>(_tsTexture, nullptr);
    replace<SpriteFrame>(_tsFrame, nullptr);
    replace<FilteredSpriteWithOne>(_passSprite, nullptr);
    replace<RenderTexture>(_renderTexture, nullptr);
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create() {
    return made<FilteredSpriteWithMulti>([](FilteredSpriteWithMulti* s) {
        if (!s->initWithTexture(nullptr, Rect::ZERO, false))
            return false;
        s->_passIndex = -1;
        // update() stays scheduled after the passes end and returns at once while _passIndex is
        // -1, so a later updateFilters() can start them again without scheduling anything.
        s->scheduleUpdate();
        return true;
    });
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create(const std::string& file) {
    Texture2D* texture = textureForFile(file);
    return texture ? createWithTexture(texture) : nullptr;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = textureForFile(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithTexture(Texture2D* texture) {
    return texture ? createWithTexture(texture, wholeTexture(texture)) : nullptr;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    FilteredSpriteWithMulti* sprite = create();
    if (sprite) {
        sprite->setTSTexture(texture);
        sprite->setTSRect(rect);
    }
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    FilteredSpriteWithMulti* sprite = create();
    if (sprite)
        sprite->setTSFrame(frame);
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void FilteredSpriteWithMulti::setFilter(Filter*) {}

void FilteredSpriteWithMulti::clearFilter() {
    _filters.clear();
    if (_tsTexture)
        initWithTexture(_tsTexture, _tsRect, false);
    else if (_tsFrame)
        initWithSpriteFrame(_tsFrame);
}

bool FilteredSpriteWithMulti::updateFilters() {
    Size size;
    if (_tsTexture)
        size = _tsTexture->getContentSize();
    else if (_tsFrame)
        size = _tsFrame->getRect().size;
    else
        return false;
    // The casts drop any fraction: 64 by 32.5 gives a 64 by 32 target. If the target cannot be
    // created, update() finds the null before its next pass and stops.
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    replace(_renderTexture, target);
    _passIndex = 0;
    return true;
}

void FilteredSpriteWithMulti::setTSTexture(Texture2D* texture) { replace(_tsTexture, texture); }

void FilteredSpriteWithMulti::setTSFrame(SpriteFrame* frame) { replace(_tsFrame, frame); }

Texture2D* FilteredSpriteWithMulti::renderedTexture() {
    Image* image = _renderTexture ? _renderTexture->newImage(true) : nullptr;
    if (!image)
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (texture && texture->initWithImage(image)) {
        // The caller gets an autoreleased texture or null. The image is released below on both
        // paths, since it is needed only while the texture is initialised.
        texture->autorelease();
    } else if (texture) {
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

void FilteredSpriteWithMulti::update(float) {
    if (_passIndex < 0)
        return;
    // With two filters, the first two updates run passes 0 and 1 and leave the index at 2; the
    // third finds 2 >= 2, resets it to -1 and shows the result. If no result texture can be made,
    // the current picture stays.
    if (static_cast<std::size_t>(_passIndex) >= _filters.size()) {
        _passIndex = -1;
        if (Texture2D* result = renderedTexture())
            initWithTexture(result, wholeTexture(result), false);
        replace<FilteredSpriteWithOne>(_passSprite, nullptr);
        return;
    }
    if (!_renderTexture) {
        _passIndex = -1;
        return;
    }
    _renderTexture->begin();
    Filter* filter = _filters.at(static_cast<std::size_t>(_passIndex));
    FilteredSpriteWithOne* pass = nullptr;
    if (_passIndex == 0)
        pass = _tsTexture ? FilteredSpriteWithOne::createWithTexture(_tsTexture)
                          : FilteredSpriteWithOne::createWithSpriteFrame(_tsFrame);
    else
        pass = FilteredSpriteWithOne::createWithTexture(renderedTexture());
    // The pass sprite arrives autoreleased; the member keeps it alive beyond this call, until the
    // next pass replaces it or the finishing step drops it.
    replace(_passSprite, pass);
    if (_passSprite) {
        _passSprite->setFilter(filter);
        // Puts the lower left corner on the target's origin. With a centred anchor, a 100 by 60
        // picture would have only its upper right 50 by 30 inside.
        _passSprite->setAnchorPoint(Vec2::ZERO);
        _passSprite->visit();
    }
    _renderTexture->end();
    ++_passIndex;
}

} // namespace extension
} // namespace engine
