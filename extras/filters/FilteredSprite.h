#pragma once
// Sprites that show their picture through filters. FilteredSpriteWithOne
// draws every frame with its one filter's program; FilteredSpriteWithMulti
// runs its list once, one pass a frame through a render texture, and then
// shows the result as a plain texture.

#include <string>

#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/sprites/Sprite.h"
#include "extras/filters/Filter.h"

namespace engine {

class RenderTexture;
class SpriteFrame;
class Texture2D;

namespace extension {

class FilteredSprite : public Sprite {
public:
    ~FilteredSprite() override = default;

    // Null when index is past the list.
    virtual Filter* getFilter(unsigned int index = 0);
    virtual void setFilter(Filter* filter) = 0;
    virtual const Vector<Filter*>& getFilters() const { return _filters; }
    virtual void setFilters(const Vector<Filter*>& filters);
    virtual void clearFilter() = 0;
    virtual void drawFilter() = 0;
    virtual bool updateFilters() = 0;

protected:
    Vector<Filter*> _filters;
};

class FilteredSpriteWithOne : public FilteredSprite {
public:
    static FilteredSpriteWithOne* create();
    static FilteredSpriteWithOne* create(const std::string& file);
    static FilteredSpriteWithOne* create(const std::string& file, const Rect& rect);
    static FilteredSpriteWithOne* createWithTexture(Texture2D* texture);
    static FilteredSpriteWithOne* createWithTexture(Texture2D* texture, const Rect& rect);
    static FilteredSpriteWithOne* createWithSpriteFrame(SpriteFrame* frame);
    static FilteredSpriteWithOne* createWithSpriteFrameName(const std::string& name);

    // The one filter, whatever the index.
    Filter* getFilter(unsigned int index = 0) override;
    void setFilter(Filter* filter) override;
    // Does nothing: this sprite has one filter.
    void setFilters(const Vector<Filter*>& filters) override;
    // Drops the filter and goes back to the standard program.
    void clearFilter() override;
    void drawFilter() override;
    bool updateFilters() override;
};

class FilteredSpriteWithMulti : public FilteredSprite {
public:
    FilteredSpriteWithMulti() = default;
    ~FilteredSpriteWithMulti() override;

    // Every creator leaves the sprite empty until its passes finish or
    // clearFilter restores the source; null without a source picture.
    static FilteredSpriteWithMulti* create();
    static FilteredSpriteWithMulti* create(const std::string& file);
    static FilteredSpriteWithMulti* create(const std::string& file, const Rect& rect);
    static FilteredSpriteWithMulti* createWithTexture(Texture2D* texture);
    static FilteredSpriteWithMulti* createWithTexture(Texture2D* texture, const Rect& rect);
    static FilteredSpriteWithMulti* createWithSpriteFrame(SpriteFrame* frame);
    static FilteredSpriteWithMulti* createWithSpriteFrameName(const std::string& name);

    // Does nothing: the list is set with setFilters.
    void setFilter(Filter* filter) override;
    void clearFilter() override;
    void drawFilter() override {}
    // Starts the passes over; false without a source picture.
    bool updateFilters() override;
    // One pass per frame, then the result.
    void update(float delta) override;

    void setTSTexture(Texture2D* texture);
    Texture2D* getTSTexture() const { return _tsTexture; }
    void setTSFrame(SpriteFrame* frame);
    SpriteFrame* getTSFrame() const { return _tsFrame; }
    void setTSRect(const Rect& rect) { _tsRect = rect; }
    const Rect& getTSRect() const { return _tsRect; }
    // Index of the next pass; -1 when no passes are running.
    int getPassIndex() const { return _passIndex; }

private:
    Texture2D* renderedTexture();

    Texture2D* _tsTexture = nullptr;
    SpriteFrame* _tsFrame = nullptr;
    Rect _tsRect;
    FilteredSpriteWithOne* _passSprite = nullptr;
    RenderTexture* _renderTexture = nullptr;
    int _passIndex = -1;
};

} // namespace extension
} // namespace engine
