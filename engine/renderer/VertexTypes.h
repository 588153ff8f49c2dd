#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// One vertex as the renderer streams it: position, colour bytes, texture
// coordinate (24 bytes, attribute slots 0, 1 and 2).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// A textured rectangle: top left, bottom left, top right, bottom right.
// Drawn as the triangles (tl, bl, tr) and (tr, bl, br).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// Draw-node geometry in node space (20 bytes).
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V2F_C4F_T2F {
    Vec2 vertices;
    Color4F colors;
    Tex2F texCoords;
};

} // namespace engine
