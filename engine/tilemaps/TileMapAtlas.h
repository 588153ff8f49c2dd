#pragma once

// A tile map read from a TGA image: each pixel is a tile, its red channel
// the tile's number in the tile image (0: no tile), drawn through the atlas.

#include <string>

#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/sprites/AtlasNode.h"
#include "engine/tilemaps/TGAReader.h"

namespace engine {

class TileMapAtlas : public AtlasNode {
public:
    TileMapAtlas() = default;

    // Null (with a log line) when the tile image or the map cannot be read.
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);
    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    // The tile's colour; black outside the map or after releaseMap().
    Color3B getTileAt(const Vec2& position) const;
    void setTile(const Color3B& tile, const Vec2& position);
    // Drops the map's pixels; the tiles already placed stay drawn.
    void releaseMap();

    // Tiles with a number (red above 0).
    int getItemsToRender() const { return _itemsToRender; }
    const TGAImage& getTGAInfo() const { return _tga; }

    // Each tile as a quad of the tile image's cell numbered by its red
    // value (left to right, top to bottom), in one command; map rows from
    // the first, the first getQuadsToDraw() tiles only.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    bool loadTGAfile(const std::string& file);
    void countTiles();

    TGAImage _tga;
    int _itemsToRender = 0;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace engine
