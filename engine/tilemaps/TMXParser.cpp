/*
 * Reads TMX text into a plain TMXDocument, using tinyxml2 for the XML and a caller's loader for
 * external tilesets. parseTMX checks the map's own attributes first, because tilesets and layers
 * fall back on its sizes and object groups need its height, and then walks the map's children in
 * document order. Tileset and layer readers build a local value and append it once it has passed
 * its checks. The first bad tileset or layer ends the parse with false and an error text, while
 * odd properties, points or objects are skipped or read with defaults.
 */
#include "engine/tilemaps/TMXParser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "engine/base/Base64.h"
#include "engine/base/Inflate.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// A failed query leaves the value untouched, so the fallback stands both for a missing attribute
// and for one that is not a number.
float floatAttribute(const XMLElement* element, const char* name, float fallback = 0.0f) {
    float value = fallback;
    element->QueryFloatAttribute(name, &value);
    return value;
}

int intAttribute(const XMLElement* element, const char* name, int fallback = 0) {
    int value = fallback;
    element->QueryIntAttribute(name, &value);
    return value;
}

// A missing attribute and an empty one both come back as an empty string; callers that must tell
// them apart ask the element directly.
std::string textAttribute(const XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Adds to the map without clearing it, and a name already present is overwritten, so of two
// properties with the same name the later one stays.
void readProperties(const XMLElement* owner, ValueMap& into) {
    const XMLElement* properties = owner->FirstChildElement("properties");
    if (!properties)
        return;
    for (const XMLElement* property = properties->FirstChildElement("property"); property;
         property = property->NextSiblingElement("property")) {
        const char* name = property->Attribute("name");
        if (!name)
            continue;
        const char* value = property->Attribute("value");
        if (!value)
            value = property->GetText(); // multi-line values are the element's text
        into[name] = Value(value ? value : "");
    }
}

// "x,y x,y ..." -> a list of {x, y} maps, relative to the object.
ValueVector readPoints(const char* text) {
    // "0,0 32,-16" gives two points. A malformed pair ends the list but keeps the points before
    // it, and null text gives an empty list. The numbers stay as written, so y still points down
    // here, unlike the object's own y in readGroup.
    ValueVector points;
    const char* cursor = text;
    while (cursor && *cursor) {
        char* end = nullptr;
        const float x = std::strtof(cursor, &end);
        if (end == cursor || *end != ',')
            break;
        cursor = end + 1;
        const float y = std::strtof(cursor, &end);
        if (end == cursor)
            break;
        ValueMap point;
        point["x"] = Value(x);
        point["y"] = Value(y);
        points.emplace_back(point);
        cursor = end;
        while (*cursor == ' ')
            ++cursor;
    }
    return points;
}

bool readTileset(const XMLElement* element, uint32_t firstGid, const std::string& folder, TMXDocument& doc) {
    TMXParsedTileset tileset;
    tileset.firstGid = firstGid;
    tileset.name = textAttribute(element, "name");
    tileset.tileWidth = floatAttribute(element, "tilewidth", doc.tileWidth);
    tileset.tileHeight = floatAttribute(element, "tileheight", doc.tileHeight);
    tileset.spacing = floatAttribute(element, "spacing");
    tileset.margin = floatAttribute(element, "margin");
    // Checked before anything goes into the document, since a tile size of zero or a negative
    // spacing would break the column arithmetic done later on these values.
    if (tileset.tileWidth <= 0 || tileset.tileHeight <= 0 || tileset.spacing < 0 || tileset.margin < 0)
        return false;
    if (const XMLElement* offset = element->FirstChildElement("tileoffset")) {
        tileset.offsetX = floatAttribute(offset, "x");
        tileset.offsetY = floatAttribute(offset, "y");
    }
    if (const XMLElement* image = element->FirstChildElement("image")) {
        const std::string source = textAttribute(image, "source");
        // The folder is empty for a tileset embedded in the map; for an external one it is the
        // path of its file relative to the map, such as "sets/".
        tileset.image = source.empty() || source[0] == '/' ? source : folder + source;
        tileset.imageWidth = floatAttribute(image, "width");
        tileset.imageHeight = floatAttribute(image, "height");
    }
    for (const XMLElement* tile = element->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
        unsigned int id = 0;
        if (tile->QueryUnsignedAttribute("id", &id) != tinyxml2::XML_SUCCESS)
            continue;
        ValueMap properties;
        readProperties(tile, properties);
        // Keyed by GID rather than by the id within the set, so that sets do not collide: id 4 in
        // a set starting at 101 is stored under 105. Tiles without properties get no entry.
        if (!properties.empty())
            doc.tileProperties[static_cast<int>(firstGid + id)] = Value(properties);
    }
    doc.tilesets.push_back(tileset);
    return true;
}

bool decodeGids(const std::vector<unsigned char>& bytes, std::size_t count, std::vector<uint32_t>& tiles) {
    // Exactly four bytes per tile are required, which also catches compressed data that inflated
    // to less than the layer's size.
    if (bytes.size() != count * 4)
        return false;
    tiles.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = &bytes[i * 4];
        // The bytes are little-endian: 01 00 00 80 becomes 0x80000001, GID 1 with its top bit set.
        // Flip flags stay in the value. Each byte is widened before the shift, because a byte of
        // 0x80 or more shifted by 24 would not fit a signed int.
        tiles[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return true;
}

bool readCsv(const char* text, std::size_t count, std::vector<uint32_t>& tiles) {
    tiles.clear();
    tiles.reserve(count);
    const char* cursor = text ? text : "";
    while (true) {
        while (*cursor == ' ' || *cursor == '\n' || *cursor == '\r' || *cursor == '\t')
            ++cursor;
        if (!*cursor)
            break;
        // strtoul itself would accept a sign and wrap "-1" to a huge number, so a value has to
        // start with a digit.
        if (*cursor < '0' || *cursor > '9')
            return false;
        char* end = nullptr;
        // strtoul sets errno on overflow but does not reset it on success, so an old error would
        // otherwise be taken for a new one.
        errno = 0;
        const unsigned long value = std::strtoul(cursor, &end, 10);
        // Where unsigned long has 64 bits, a value too large for a GID parses without error, hence
        // the explicit limit. The size test refuses a surplus number before it is stored, so the
        // list stays within the space reserved for it.
        if (errno != 0 || value > 0xFFFFFFFFul || tiles.size() == count)
            return false;
        tiles.push_back(static_cast<uint32_t>(value));
        cursor = end;
        while (*cursor == ' ' || *cursor == '\n' || *cursor == '\r' || *cursor == '\t')
            ++cursor;
        // The comma is optional, so a trailing one after the last number is accepted, and so is
        // plain whitespace between numbers. Two commas in a row fail the digit test on the next
        // pass.
        if (*cursor == ',')
            ++cursor;
    }
    return tiles.size() == count;
}

bool readLayerData(const XMLElement* data, TMXParsedLayer& layer, std::string& error) {
    // readLayer has already checked that both sizes are positive and that their product is within
    // the limit, so neither this nor the byte count taken from it starts from a negative size.
    const std::size_t count = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    const std::string encoding = textAttribute(data, "encoding");
    const std::string compression = textAttribute(data, "compression");
    if (encoding == "base64") {
        layer.attribs = TMX_ATTRIB_BASE64;
        std::vector<unsigned char> bytes;
        // GetText is null for an element without text; the empty string then decodes to no bytes
        // at best, which decodeGids refuses because a layer has at least one tile.
        if (!base64Decode(data->GetText() ? data->GetText() : "", bytes)) {
            error = "layer '" + layer.name + "': data is not base64";
            return false;
        }
        if (compression == "zlib" || compression == "gzip") {
            layer.attribs |= compression == "zlib" ? TMX_ATTRIB_ZLIB : TMX_ATTRIB_GZIP;
            std::vector<unsigned char> inflated;
            // Inflating stops at the layer's size: more is as wrong as less.
            if (!inflateData(bytes.data(), bytes.size(), count * 4, inflated)) {
                error = "layer '" + layer.name + "': compressed data is broken or larger than the layer";
                return false;
            }
            // From here on compressed and plain base64 data take the same path through decodeGids.
            bytes.swap(inflated);
        } else if (!compression.empty()) {
            error = "layer '" + layer.name + "': unknown compression '" + compression + "'";
            return false;
        }
        if (!decodeGids(bytes, count, layer.tiles)) {
            error = "layer '" + layer.name + "': data does not hold one GID per tile";
            return false;
        }
        return true;
    }
    // Tested ahead of the other encodings, so CSV or plain tile elements that claim a compression
    // are refused instead of being read as if uncompressed.
    if (!compression.empty()) {
        error = "layer '" + layer.name + "': compression without base64";
        return false;
    }
    if (encoding == "csv") {
        layer.attribs = TMX_ATTRIB_CSV;
        if (!readCsv(data->GetText(), count, layer.tiles)) {
            error = "layer '" + layer.name + "': CSV data does not hold one GID per tile";
            return false;
        }
        return true;
    }
    if (!encoding.empty()) {
        error = "layer '" + layer.name + "': unknown encoding '" + encoding + "'";
        return false;
    }
    // Without an encoding, each tile is an element of its own.
    layer.attribs = TMX_ATTRIB_NONE;
    layer.tiles.clear();
    for (const XMLElement* tile = data->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
        if (layer.tiles.size() == count) {
            error = "layer '" + layer.name + "': more tiles than the layer holds";
            return false;
        }
        // A tile element without a gid keeps 0, the empty tile, and still takes its place, so the
        // tiles after it do not shift.
        unsigned int gid = 0;
        tile->QueryUnsignedAttribute("gid", &gid);
        layer.tiles.push_back(gid);
    }
    if (layer.tiles.size() != count) {
        error = "layer '" + layer.name + "': fewer tiles than the layer holds";
        return false;
    }
    return true;
}

bool readLayer(const XMLElement* element, TMXDocument& doc, std::string& error) {
    TMXParsedLayer layer;
    layer.name = textAttribute(element, "name");
    layer.width = intAttribute(element, "width", doc.width);
    layer.height = intAttribute(element, "height", doc.height);
    // The sign tests come first because a negative size cast to size_t would turn into a huge
    // number. The limit on the product keeps a small file from asking for an enormous tile array.
    if (layer.width <= 0 || layer.height <= 0 ||
        static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height) > kTMXMaxLayerTiles) {
        error = "layer '" + layer.name + "': bad size";
        return false;
    }
    layer.visible = intAttribute(element, "visible", 1) != 0;
    // Kept as written, even outside 0 to 1; TMXMapInfo clamps it when it converts it to a byte.
    layer.opacity = floatAttribute(element, "opacity", 1.0f);
    layer.offsetX = floatAttribute(element, "offsetx");
    layer.offsetY = floatAttribute(element, "offsety");
    readProperties(element, layer.properties);
    const XMLElement* data = element->FirstChildElement("data");
    if (!data) {
        error = "layer '" + layer.name + "': no data";
        return false;
    }
    if (!readLayerData(data, layer, error))
        return false;
    // Appended last, so a layer that failed on the way is not left in the document.
    doc.layers.push_back(std::move(layer));
    return true;
}

void readGroup(const XMLElement* element, TMXDocument& doc) {
    TMXParsedGroup group;
    group.name = textAttribute(element, "name");
    group.offsetX = floatAttribute(element, "offsetx");
    group.offsetY = floatAttribute(element, "offsety");
    readProperties(element, group.properties);
    // Needs the map's height and tile height, which parseTMX reads before it visits any group.
    const float mapHeight = static_cast<float>(doc.height) * doc.tileHeight;
    for (const XMLElement* object = element->FirstChildElement("object"); object;
         object = object->NextSiblingElement("object")) {
        // The entry becomes one flat map, with position and size in engine coordinates. In a map
        // 320 high, an object at y 64 with height 32 gets y = 320 - 64 - 32 = 224, its bottom
        // edge. The group's offset is already included in x and y, so adding it again would move
        // the object twice.
        ValueMap entry;
        entry["name"] = Value(textAttribute(object, "name"));
        entry["type"] = Value(textAttribute(object, "type"));
        const float width = floatAttribute(object, "width");
        const float height = floatAttribute(object, "height");
        entry["x"] = Value(floatAttribute(object, "x") + group.offsetX);
        // The map's y axis points down; the engine's up.
        entry["y"] = Value(mapHeight - floatAttribute(object, "y") - height - group.offsetY);
        entry["width"] = Value(width);
        entry["height"] = Value(height);
        unsigned int gid = 0;
        // Stored as a double because a GID with flip flags can exceed the range of an int, and a
        // float could not hold all 32 bits exactly. The key is absent for objects without a gid,
        // as are the optional keys below when their source is missing.
        if (object->QueryUnsignedAttribute("gid", &gid) == tinyxml2::XML_SUCCESS)
            entry["gid"] = Value(static_cast<double>(gid));
        if (object->Attribute("rotation"))
            entry["rotation"] = Value(floatAttribute(object, "rotation"));
        if (object->FirstChildElement("ellipse"))
            entry["ellipse"] = Value(true);
        if (const XMLElement* polygon = object->FirstChildElement("polygon"))
            entry["points"] = Value(readPoints(polygon->Attribute("points")));
        if (const XMLElement* polyline = object->FirstChildElement("polyline"))
            entry["polylinePoints"] = Value(readPoints(polyline->Attribute("points")));
        // Read last and into the same map, so a custom property named like a built-in key, such as
        // "x" or "type", replaces the value set above.
        readProperties(object, entry);
        group.objects.emplace_back(entry);
    }
    doc.groups.push_back(std::move(group));
}

// The match is exact and case-sensitive; for another name the orientation is left as it was.
bool readOrientation(const std::string& name, int& orientation) {
    if (name == "orthogonal")
        orientation = TMX_ORTHOGONAL;
    else if (name == "isometric")
        orientation = TMX_ISOMETRIC;
    else if (name == "hexagonal")
        orientation = TMX_HEXAGONAL;
    else if (name == "staggered")
        orientation = TMX_STAGGERED;
    else
        return false;
    return true;
}

} // namespace

// Resets the output first, so results do not pile up over calls. After a failure it may still hold
// the parts read before the error, so callers should use it after a true result.
bool parseTMX(const std::string& xml, const TMXTilesetLoader& loadTileset, TMXDocument& out, std::string& error) {
    out = TMXDocument();
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + document.ErrorStr();
        return false;
    }
    const XMLElement* map = document.FirstChildElement("map");
    if (!map) {
        error = "no <map> element";
        return false;
    }
    if (!readOrientation(textAttribute(map, "orientation"), out.orientation)) {
        error = "unknown orientation '" + textAttribute(map, "orientation") + "'";
        return false;
    }
    out.width = intAttribute(map, "width");
    out.height = intAttribute(map, "height");
    out.tileWidth = floatAttribute(map, "tilewidth");
    out.tileHeight = floatAttribute(map, "tileheight");
    // Later steps divide by or multiply with these sizes and use them as defaults, so they have to
    // be positive before any child is read.
    if (out.width <= 0 || out.height <= 0 || out.tileWidth <= 0 || out.tileHeight <= 0) {
        error = "bad map or tile size";
        return false;
    }
    readProperties(map, out.properties);

    // Children of other kinds are passed over, so a map that contains them still loads without
    // them.
    for (const XMLElement* child = map->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->Name();
        if (kind == "tileset") {
            unsigned int firstGid = 1;
            // Taken from the map's element for external tilesets too, since the same tileset file
            // can start at different GIDs in different maps.
            child->QueryUnsignedAttribute("firstgid", &firstGid);
            const char* source = child->Attribute("source");
            if (!source) {
                if (!readTileset(child, firstGid, "", out)) {
                    error = "bad tileset";
                    return false;
                }
                continue;
            }
            // An external tileset: its images are relative to its own file.
            std::string text;
            // The external document owns the elements passed to readTileset, so it has to live
            // until that call returns.
            tinyxml2::XMLDocument external;
            // The order matters: an empty loader is caught before it is called, and the text is
            // parsed once it has been loaded.
            if (!loadTileset || !loadTileset(source, text) ||
                external.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
                !external.FirstChildElement("tileset")) {
                error = std::string("external tileset '") + source + "' not read";
                return false;
            }
            const std::string path = source;
            const std::size_t slash = path.rfind('/');
            // "sets/ground.tsx" gives "sets/", and a source without a slash gives an empty folder.
            // The map's own folder is not known here; TMXMapInfo puts it in front later.
            const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
            if (!readTileset(external.FirstChildElement("tileset"), firstGid, folder, out)) {
                error = std::string("bad external tileset '") + source + "'";
                return false;
            }
        } else if (kind == "layer") {
            if (!readLayer(child, out, error))
                return false;
        } else if (kind == "objectgroup") {
            readGroup(child, out);
        }
    }
    return true;
}

} // namespace engine
