#pragma once
// Scissoring a node's rectangle from inside render commands. The rectangle
// goes through the node's model-view and the projection and viewport in
// force when the command runs (the window's, or a render texture's), is cut
// to a scissor already on (nested clipping), and afterwards the scissor
// state found is put back exactly, off included.

#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

namespace engine {

class ScissorClip {
public:
    // Both run inside the renderer's custom commands, in pairs.
    void begin(const Rect& rect, const Mat4& modelView);
    void end();

    // The rectangle's bounding box in framebuffer pixels under the current
    // projection and viewport; empty when it lies behind the eye.
    static Rect pixelBounds(const Rect& rect, const Mat4& modelView);
    // Whether the rectangle reaches the framebuffer as an upright rectangle
    // (not turned, skewed or seen at a slant): its scissor is then exact.
    static bool staysUpright(const Rect& rect, const Mat4& modelView);

private:
    bool _wasEnabled = false;
    int _saved[4] = {0, 0, 0, 0};
};

} // namespace engine
