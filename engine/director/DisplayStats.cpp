/*
 * Averages frame times into a rate, formats it with the latest counts as three lines of text and
 * draws them over the scene. The two halves share only that text: frameDrawn rewrites it when an
 * interval is full, and draw puts it in a label that is kept between calls and rebuilt when the
 * font size changes.
 */
#include "engine/director/DisplayStats.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Director.h"
#include "engine/label/Label.h"
#include "engine/renderer/Renderer.h"

namespace engine {

DisplayStats::~DisplayStats() {
    if (_label)
        _label->release();
}

void DisplayStats::frameDrawn(float dt, ssize_t drawCalls, ssize_t vertices) {
    if (dt > 0.0f) {
        _elapsed += dt;
        ++_frames;
    }
    const bool due = _elapsed >= kUpdateInterval;
    if (due) {
        // 30 frames in 0.5 seconds give 60, shown as "60.0 / 0.017".
        _framesPerSecond = static_cast<float>(_frames) / _elapsed;
        _elapsed = 0.0f;
        _frames = 0;
    }
    // The first call writes the text without waiting, with rate 0.0 unless that frame alone fills
    // the interval.
    if (_shown && !due)
        return;
    _shown = true;
    char text[128];
    std::snprintf(text, sizeof text, "GL verts: %ld\nGL calls: %ld\n%.1f / %.3f", static_cast<long>(vertices),
                  static_cast<long>(drawCalls), _framesPerSecond,
                  _framesPerSecond > 0.0f ? 1.0f / _framesPerSecond : 0.0f);
    _text = text;
}

void DisplayStats::draw(Renderer* renderer) {
    if (!renderer || _text.empty())
        return;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    // A visible height of 480 gives 20; 720 would give 30 and is held to 24.
    const float fontSize = std::clamp(visible.height / 24.0f, 10.0f, 24.0f);
    if (!_label || _label->getSystemFontSize() != fontSize) {
        if (_label)
            _label->release();
        _label = Label::createWithSystemFont(_text, "", fontSize);
        if (!_label)
            return;
        _label->retain();
        _label->setAnchorPoint(Vec2::ZERO);
    }
    _label->setString(_text);
    const Vec2 origin = director->getVisibleOrigin();
    _label->setPosition(origin.x + 2.0f, origin.y + 2.0f);
    _label->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
}

} // namespace engine
