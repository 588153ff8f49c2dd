#pragma once
// The corner figures the director draws with setDisplayStats(true): the
// vertices and draw calls of the scene's last frame, and frames per second
// with seconds per frame averaged over the frame time since the figures
// last changed. They change every half second of frame time, drawn in the
// bundled font at the bottom left of the visible area, over everything.

#include <string>

#include "engine/base/Types.h"

namespace engine {

class Label;
class Renderer;

class DisplayStats {
public:
    static constexpr float kUpdateInterval = 0.5f;

    DisplayStats() = default;
    DisplayStats(const DisplayStats&) = delete;
    DisplayStats& operator=(const DisplayStats&) = delete;
    ~DisplayStats();

    // A frame of dt seconds was drawn; the scene took that many draw calls and vertices.
    void frameDrawn(float dt, ssize_t drawCalls, ssize_t vertices);
    // Draws the figures and renders them at once.
    void draw(Renderer* renderer);
    // What the figures say now.
    const std::string& getText() const { return _text; }

private:
    Label* _label = nullptr;
    std::string _text;
    float _elapsed = 0.0f;
    int _frames = 0;
    float _framesPerSecond = 0.0f;
    bool _shown = false;
};

} // namespace engine
