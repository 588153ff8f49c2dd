#pragma once

// Reading a TMX map (the Tiled editor's XML) into plain data. Kept apart
// from the map classes so that it can be fuzzed on its own: it reads only
// the text it is given, plus external tilesets through a callback.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Values the map classes expose to scripts.
enum TMXOrientationValue { TMX_ORTHOGONAL = 0, TMX_HEXAGONAL = 1, TMX_ISOMETRIC = 2, TMX_STAGGERED = 3 };
enum TMXLayerAttribValue {
    TMX_ATTRIB_NONE = 1 << 0,
    TMX_ATTRIB_BASE64 = 1 << 1,
    TMX_ATTRIB_GZIP = 1 << 2,
    TMX_ATTRIB_ZLIB = 1 << 3,
    TMX_ATTRIB_CSV = 1 << 4,
};
// The high bits of a GID flip or turn the tile; the rest is the tile number.
constexpr uint32_t TMX_FLIPPED_HORIZONTALLY = 0x80000000u;
constexpr uint32_t TMX_FLIPPED_VERTICALLY = 0x40000000u;
constexpr uint32_t TMX_FLIPPED_DIAGONALLY = 0x20000000u;
constexpr uint32_t TMX_FLIPPED_ALL = 0xE0000000u;
constexpr uint32_t TMX_FLIPPED_MASK = ~TMX_FLIPPED_ALL;

// A layer bigger than this many tiles is refused.
constexpr std::size_t kTMXMaxLayerTiles = 1u << 24;

struct TMXParsedTileset {
    std::string name;
    std::string image; // relative to the map's folder
    uint32_t firstGid = 1;
    float tileWidth = 0, tileHeight = 0;
    float spacing = 0, margin = 0;
    float offsetX = 0, offsetY = 0;
    float imageWidth = 0, imageHeight = 0;
};

struct TMXParsedLayer {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0, offsetY = 0;
    int attribs = TMX_ATTRIB_NONE;
    std::vector<uint32_t> tiles; // width * height GIDs, row by row from the top
    ValueMap properties;
};

struct TMXParsedGroup {
    std::string name;
    float offsetX = 0, offsetY = 0;
    ValueMap properties;
    ValueVector objects; // one ValueMap per object
};

struct TMXDocument {
    int orientation = TMX_ORTHOGONAL;
    int width = 0, height = 0; // in tiles
    float tileWidth = 0, tileHeight = 0;
    ValueMap properties;
    ValueMapIntKey tileProperties; // by GID
    std::vector<TMXParsedTileset> tilesets;
    std::vector<TMXParsedLayer> layers;
    std::vector<TMXParsedGroup> groups;
};

// Gives the text of an external tileset file named by a map; false when it
// cannot be read.
using TMXTilesetLoader = std::function<bool(const std::string& source, std::string& text)>;

// False with a reason when the text is not a TMX map this reader takes:
// not XML, no <map>, an unknown orientation, bad sizes, tile data that is
// not what its encoding says or not exactly one GID per tile.
bool parseTMX(const std::string& xml, const TMXTilesetLoader& loadTileset, TMXDocument& out, std::string& error);

} // namespace engine
