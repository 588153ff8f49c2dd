#pragma once
// The vector nodes keep their rasters in shared atlas pages, so that nodes
// whose images sit on one page draw in one call, as sprites of one texture
// do. Rows of slots (shelves) are filled left to right; a freed slot is
// reused by a later image that fits its row. An image too large for a page
// gets a page of its own. Main thread only.

#include <memory>
#include <vector>

namespace engine {

class Texture2D;

namespace extension {

class RasterAtlas {
public:
    // Where one image lies: its texels start at (x, y) of page, first row on top.
    struct Slot {
        Texture2D* page = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return page == nullptr; }
    };

    static RasterAtlas& shared();

    // Uploads a premultiplied RGBA image of width x height (rows top first)
    // into slot: in place when the size is unchanged, else into new room
    // (the old room is freed). False, with the slot emptied, when no page
    // can hold it.
    bool store(Slot& slot, const unsigned char* rgba, int width, int height);
    void release(Slot& slot);

    // Pages alive now (tests).
    std::size_t pageCount() const { return _pages.size(); }

    static constexpr int kPageSide = 1024;

private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height, cursor;
        std::vector<Span> free;
    };
    struct Page {
        Texture2D* texture = nullptr;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        int slots = 0;
        bool dedicated = false;
        ~Page();
    };

    bool place(Page& page, int width, int height, int* x, int* y);
    Page* newPage(int wide, int high, bool dedicated);

    std::vector<std::unique_ptr<Page>> _pages;
};

} // namespace extension
} // namespace engine
