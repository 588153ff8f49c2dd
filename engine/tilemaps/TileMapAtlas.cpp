/*
 * Loads a TGA image as a tile map and lets single tiles be read and changed. Loading runs in a
 * fixed order: pixels, then the count of non-empty tiles, then the atlas, which is sized by that
 * count. The pixels in _tga stay the one record of the map, so setTile writes there and counts
 * again.
 */
#include "engine/tilemaps/TileMapAtlas.h"

#include <cmath>

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight) {
    auto* atlas = new TileMapAtlas();
    if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                                    int tileHeight) {
    if (!loadTGAfile(mapFile))
        return false;
    // The count must be ready before the base class is initialised with it.
    countTiles();
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, _itemsToRender)) {
        log("TileMapAtlas: tile image '%s' not loaded", tile.c_str());
        return false;
    }
    // A map of 20 by 10 pixels with 16 by 16 tiles measures 320 by 160.
    setContentSize(Size(static_cast<float>(_tga.width * tileWidth), static_cast<float>(_tga.height * tileHeight)));
    setQuadsToDraw(_itemsToRender);
    return true;
}

bool TileMapAtlas::loadTGAfile(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    std::string bytes, error;
    // The reader runs only on a non-empty file; an empty one that set no error is logged as "no
    // data".
    if (!files->readFile(path, bytes, &error) || bytes.empty() ||
        !readTGA(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), _tga, error)) {
        log("TileMapAtlas: map '%s' refused: %s", file.c_str(), error.empty() ? "no data" : error.c_str());
        return false;
    }
    return true;
}

void TileMapAtlas::countTiles() {
    _itemsToRender = 0;
    // The first byte of each pixel is the tile number. A zero step is refused because the loop
    // would never advance.
    const std::size_t step = static_cast<std::size_t>(_tga.bytesPerPixel);
    for (std::size_t i = 0; step > 0 && i < _tga.pixels.size(); i += step)
        if (_tga.pixels[i] != 0)
            ++_itemsToRender;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const {
    // Floor, not a bare cast, because a cast turns -0.5 into 0 and would accept a point just
    // outside the map.
    const int x = static_cast<int>(std::floor(position.x));
    const int y = static_cast<int>(std::floor(position.y));
    if (_tga.pixels.empty() || x < 0 || y < 0 || x >= _tga.width || y >= _tga.height) {
        log("TileMapAtlas::getTileAt: (%g, %g) is outside the map", position.x, position.y);
        return Color3B(0, 0, 0);
    }
    // At width 10 and 3 bytes per pixel, tile (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(_tga.width) + static_cast<std::size_t>(x)) *
        static_cast<std::size_t>(_tga.bytesPerPixel);
    return Color3B(_tga.pixels[at], _tga.pixels[at + 1], _tga.pixels[at + 2]);
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position) {
    const int x = static_cast<int>(std::floor(position.x));
    const int y = static_cast<int>(std::floor(position.y));
    if (_tga.pixels.empty() || x < 0 || y < 0 || x >= _tga.width || y >= _tga.height) {
        log("TileMapAtlas::setTile: (%g, %g) is outside the map", position.x, position.y);
        return;
    }
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(_tga.width) + static_cast<std::size_t>(x)) *
        static_cast<std::size_t>(_tga.bytesPerPixel);
    _tga.pixels[at] = tile.r;
    _tga.pixels[at + 1] = tile.g;
    _tga.pixels[at + 2] = tile.b;
    // Changing a number from or to 0 alters the count; with the old one, an added tile would push
    // the last tile out of the drawn range.
    countTiles();
    setQuadsToDraw(_itemsToRender);
}

// Afterwards getTileAt and setTile turn down every position, while _itemsToRender keeps its last
// value.
void TileMapAtlas::releaseMap() { _tga = TGAImage(); }

} // namespace engine
