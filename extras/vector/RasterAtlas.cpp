/*
 * Packs images into textures by rows: place finds room, store uploads the pixels with their
 * border, and release gives the room back, merged with free neighbours. A slot describes the
 * image's own texels, while place, the spans and the cursors work with the bordered size, so store
 * and release convert by kBorder. Pages count their live slots and go away with the last one. The
 * atlas keeps no list of slots, so room comes back only when its holder passes the slot to release
 * or store.
 */
#include "extras/vector/RasterAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace extension {

namespace {
// Each image is stored with a clear one-texel border so that filtering at its
// edges never reads a neighbour.
constexpr int kBorder = 1;

// The buffer starts as zeros, which is transparent in premultiplied RGBA, so only the image rows
// are copied. A 3x2 image becomes 5x4, 80 bytes, with its first texel at byte 24.
std::vector<unsigned char> withBorder(const unsigned char* rgba, int width, int height) {
    const int wide = width + 2 * kBorder, high = height + 2 * kBorder;
    std::vector<unsigned char> padded(static_cast<std::size_t>(wide) * high * 4, 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&padded[(static_cast<std::size_t>(y + kBorder) * wide + kBorder) * 4],
                    rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    return padded;
}
} // namespace

RasterAtlas::Page::~Page() {
    if (texture)
        texture->release();
}

RasterAtlas& RasterAtlas::shared() {
    static RasterAtlas atlas;
    return atlas;
}

// Pages are held by unique_ptr, so the returned pointer survives growth of _pages and lasts until
// release erases the page. The page takes over the texture's first reference.
RasterAtlas::Page* RasterAtlas::newPage(int wide, int high, bool dedicated) {
    auto* texture = new Texture2D();
    if (!texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, wide, high,
                               Size(static_cast<float>(wide), static_cast<float>(high)), true)) {
        texture->release();
        return nullptr;
    }
    auto page = std::make_unique<Page>();
    page->texture = texture;
    page->dedicated = dedicated;
    _pages.push_back(std::move(page));
    return _pages.back().get();
}

// Takes a bordered size and reserves the room it reports. Within a row, freed spans are tried
// before the untouched end; a new row is opened last. On false, the page, x and y are unchanged.
bool RasterAtlas::place(Page& page, int wide, int high, int* x, int* y) {
    // A row a little taller than the image is fine; a much taller one is left
    // for taller images.
    for (Shelf& shelf : page.shelves) {
        // An image 20 high accepts rows from 20 to 34 high.
        if (high > shelf.height || shelf.height > high + high / 2 + 4)
            continue;
        for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
            if (span->width < wide)
                continue;
            *x = span->x;
            *y = shelf.y;
            span->x += wide;
            span->width -= wide;
            // Erasing invalidates span, so the search must end here.
            if (span->width == 0)
                shelf.free.erase(span);
            return true;
        }
        if (shelf.cursor + wide <= kPageSide) {
            *x = shelf.cursor;
            *y = shelf.y;
            shelf.cursor += wide;
            return true;
        }
    }
    // A row's height is fixed by its first image, and rows are not removed while the page lives.
    if (page.nextShelfY + high > kPageSide)
        return false;
    page.shelves.push_back(Shelf{page.nextShelfY, high, wide, {}});
    *x = 0;
    *y = page.nextShelfY;
    page.nextShelfY += high;
    return true;
}

bool RasterAtlas::store(Slot& slot, const unsigned char* rgba, int width, int height) {
    if (width <= 0 || height <= 0) {
        release(slot);
        return false;
    }
    if (slot.empty() || slot.width != width || slot.height != height) {
        // Freeing first lets the new image reuse the old room, but if no room is found the old
        // image is already gone.
        release(slot);
        const int wide = width + 2 * kBorder, high = height + 2 * kBorder;
        Page* chosen = nullptr;
        int x = 0, y = 0;
        // The border counts: 1022 texels a side still fit a shared page, 1023 do not.
        if (wide > kPageSide || high > kPageSide) {
            chosen = newPage(wide, high, true);
        } else {
            for (auto& page : _pages)
                if (!page->dedicated && place(*page, wide, high, &x, &y)) {
                    chosen = page.get();
                    break;
                }
            if (!chosen) {
                chosen = newPage(kPageSide, kPageSide, false);
                if (chosen && !place(*chosen, wide, high, &x, &y))
                    chosen = nullptr;
            }
        }
        if (!chosen)
            return false;
        ++chosen->slots;
        slot.page = chosen->texture;
        slot.x = x + kBorder;
        slot.y = y + kBorder;
        slot.width = width;
        slot.height = height;
    }
    if (!slot.page->getName())
        return true; // no GL context: the room is kept, nothing is uploaded
    const std::vector<unsigned char> padded = withBorder(rgba, width, height);
    if (!slot.page->updateWithData(padded.data(), slot.x - kBorder, slot.y - kBorder, width + 2 * kBorder,
                                   height + 2 * kBorder)) {
        engine::log("NVGDrawNode: a %dx%d image could not be uploaded", width, height);
        release(slot);
        return false;
    }
    return true;
}

void RasterAtlas::release(Slot& slot) {
    if (slot.empty())
        return;
    // The copy keeps the position after the caller's slot is emptied.
    const Slot gone = slot;
    slot = Slot{};
    auto owner = std::find_if(_pages.begin(), _pages.end(),
                              [&gone](const std::unique_ptr<Page>& page) { return page->texture == gone.page; });
    if (owner == _pages.end())
        return;
    Page& page = **owner;
    if (--page.slots == 0) {
        _pages.erase(owner); // an empty page gives its texture back
        return;
    }
    if (page.dedicated)
        return;
    const int x = gone.x - kBorder, y = gone.y - kBorder, wide = gone.width + 2 * kBorder;
    for (Shelf& shelf : page.shelves) {
        if (shelf.y != y)
            continue;
        if (x + wide == shelf.cursor) {
            shelf.cursor = x;
        } else {
            shelf.free.push_back(Span{x, wide});
        }
        // Join touching free spans, and give a span at the row's end back to the cursor.
        std::sort(shelf.free.begin(), shelf.free.end(), [](const Span& a, const Span& b) { return a.x < b.x; });
        // Sorting by x lets one pass join neighbours, since each span need only be compared with
        // the last one joined.
        std::vector<Span> joined;
        for (const Span& span : shelf.free) {
            if (!joined.empty() && joined.back().x + joined.back().width == span.x)
                joined.back().width += span.width;
            else
                joined.push_back(span);
        }
        // With images at 0, 10 and 30 and the cursor at 60, freeing the middle one leaves the span
        // 10 to 30. Freeing the last moves the cursor to 30, then this step moves it to 10.
        while (!joined.empty() && joined.back().x + joined.back().width == shelf.cursor) {
            shelf.cursor = joined.back().x;
            joined.pop_back();
        }
        shelf.free = std::move(joined);
        return;
    }
}

} // namespace extension
} // namespace engine
