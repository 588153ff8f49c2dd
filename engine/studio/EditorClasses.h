#pragma once

#include <vector>

#include "engine/studio/ObjectFactory.h"

namespace engine {
namespace studio {

// The engine classes that editor files may name: nodes, sprites, widgets
// and the editor components.
std::vector<ObjectFactory::TInfo> editorEngineClasses();

} // namespace studio
} // namespace engine
