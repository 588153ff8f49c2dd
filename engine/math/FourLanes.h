#pragma once
// Four floats that the compiler keeps in one SIMD register and works on at
// once (a vector extension of GCC and Clang): a matrix column, a vertex in
// clip space. Arithmetic with a float applies it to every lane.
#include <cstring>

namespace engine {

typedef float FourLanes __attribute__((vector_size(16)));
// What comparing two FourLanes gives: all bits set in a lane where it holds.
typedef int FourLaneMask __attribute__((vector_size(16)));

inline FourLanes loadFourLanes(const float* from) {
    FourLanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

inline void storeFourLanes(const FourLanes& lanes, float* to) { std::memcpy(to, &lanes, sizeof lanes); }

inline bool anyLane(const FourLaneMask& mask) {
#if defined(__SSE__)
    // The lanes' sign bits in one instruction.
    return __builtin_ia32_movmskps((FourLanes)mask) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

} // namespace engine
