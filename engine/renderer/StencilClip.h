#pragma once
// Clipping through the stencil buffer, from inside render commands. Each
// clip being drawn owns one stencil bit (nested clips the next ones): the
// shapes drawn between begin and contentFollows only write the bit (they
// never show), the content after it draws where this bit and every outer
// one are set, and end puts back the stencil and depth-write state found.

namespace engine {

class StencilClip {
public:
    // inverted: the content shows where the shapes do not.
    void begin(bool inverted);
    void contentFollows();
    void end();

private:
    struct Saved {
        bool enabled = false;
        int writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, passDepthFail = 0, passDepthPass = 0;
        bool depthWrite = true;
    } _saved;
};

} // namespace engine
