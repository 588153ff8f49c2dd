#pragma once

// The GL programs that draw meshes: one per variant (skinned or not, lit or
// not), made on first use and kept in the program cache under its key, with
// the locations of its uniforms.

namespace engine {

class GLProgram;

// Bones a skinned mesh may name: the size of the matrix palette.
constexpr int kMeshPaletteBones = 64;

struct MeshProgram {
    GLProgram* program = nullptr;
    unsigned int glName = 0;
    int color = -1;
    int textured = -1;
    int palette = -1;
    int ambient = -1;
    int directionCount = -1, directionDirection = -1, directionColor = -1;
    int pointCount = -1, pointPosition = -1, pointColor = -1, pointRange = -1;
    int spotCount = -1, spotPosition = -1, spotDirection = -1, spotColor = -1, spotRange = -1, spotCosInner = -1,
        spotCosOuter = -1;
};

// Null (the reason logged once by the program) when no GL context is
// available or the program does not build.
const MeshProgram* meshProgram(bool skinned, bool lit);

} // namespace engine
