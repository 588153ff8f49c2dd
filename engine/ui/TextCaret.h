#pragma once
// The blinking bar of a text input that holds the keyboard. It stands after
// the last character of the label it follows (where the text would start
// while the text is empty and the label shows a place holder), as tall as
// a line, in the input's text colour. It blinks by scheduler time: lit for
// the first half of each second, and lit afresh whenever it appears or the
// text changes.

#include <functional>
#include <string>

#include "engine/2d/Layer.h"

namespace engine {

class Label;

namespace ui {

class TextCaret : public LayerColor {
public:
    static constexpr float kBlinkPeriod = 1.0f;

    // What the caret follows, asked every frame.
    struct Source {
        Node* owner = nullptr;        // the input; the caret acts only while it is the caret's parent
        Label* label = nullptr;       // shows the text; a child of the owner, kept by it
        std::function<bool()> shows;  // the input wants a caret now
        std::function<bool()> empty;  // its text is empty (the label may show a place holder)
        std::function<Color4B()> ink; // the text colour
    };
    // Null without an owner or a label.
    static TextCaret* create(Source source);

    void update(float delta) override;
    // Lit in this frame.
    bool isLit() const { return isVisible(); }

protected:
    TextCaret() = default;
    // Where the caret stands and how big it is, in the parent's space.
    void place();

    Source _source;
    bool _showing = false;
    float _time = 0.0f;
    std::string _lastText;
};

} // namespace ui
} // namespace engine
