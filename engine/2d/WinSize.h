#pragma once

#include "engine/math/Geometry.h"

namespace engine {

// The size layers and scenes take by default: the view's design size, or
// zero when there is no view (headless runs).
Size currentWinSize();

} // namespace engine
