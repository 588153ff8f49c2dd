#pragma once

// The old matrix-stack calls, kept for scripts that draw with them: each
// works on the director's model-view stack.

#include "engine/math/Mat4.h"

namespace engine {

void kmGLPushMatrix();
// Does nothing when the stack holds only its last matrix.
void kmGLPopMatrix();
void kmGLTranslatef(float x, float y, float z);
void kmGLLoadMatrix(const Mat4& matrix);

} // namespace engine
