#include "engine/ui/TextCaret.h"

#include <algorithm>
#include <cmath>

#include "engine/label/Label.h"

namespace engine {
namespace ui {

TextCaret* TextCaret::create(Source source) {
    auto* caret = new TextCaret();
    if (!source.owner || !source.label || !caret->initWithColor(Color4B::WHITE, 1.0f, 1.0f)) {
        delete caret;
        return nullptr;
    }
    caret->_source = std::move(source);
    caret->setVisible(false);
    caret->scheduleUpdate();
    caret->autorelease();
    return caret;
}

void TextCaret::update(float delta) {
    if (!getParent() || getParent() != _source.owner) {
        setVisible(false); // taken away from its input
        return;
    }
    const bool shows = _source.shows && _source.shows();
    const std::string& text = _source.label->getString();
    if (shows && (!_showing || text != _lastText))
        _time = 0.0f; // appears, or the text changed: lit afresh
    else
        _time = std::fmod(_time + delta, kBlinkPeriod);
    _showing = shows;
    _lastText = text;
    setVisible(shows && _time < kBlinkPeriod * 0.5f);
    if (shows)
        place();
}

void TextCaret::place() {
    Label* label = _source.label;
    const Size box = label->getContentSize(); // lays the text out when it changed
    const TextLayout& layout = label->getLayout();
    const float lineHeight = label->getLineHeight();
    float x = 0.0f, top = box.height;
    const bool empty = _source.empty && _source.empty();
    if (!empty && !layout.glyphs.empty()) {
        const PlacedGlyph& last = layout.glyphs.back();
        x = last.penX + last.glyph.advance;
        top = last.lineTop;
    } else if (label->getHorizontalAlignment() == TextHAlignment::CENTER) {
        x = box.width * 0.5f;
    } else if (label->getHorizontalAlignment() == TextHAlignment::RIGHT) {
        x = box.width;
    }
    if (empty && !layout.glyphs.empty()) {
        top = layout.glyphs.front().lineTop;
    } else if (layout.glyphs.empty() && box.height < lineHeight) {
        // A label with nothing to show is lower than a line, but grows to one
        // about its anchor once text is typed: stand where that line will be.
        top = lineHeight - label->getAnchorPoint().y * (lineHeight - box.height);
    }
    const float width = std::max(1.0f, std::round(lineHeight / 16.0f));
    const Mat4& toParent = label->getNodeToParentTransform();
    Vec3 low, high;
    toParent.transformPoint(Vec3(x, top - lineHeight, 0.0f), &low);
    toParent.transformPoint(Vec3(x + width, top, 0.0f), &high);
    setPosition(std::min(low.x, high.x), std::min(low.y, high.y));
    setContentSize(Size(std::fabs(high.x - low.x), std::fabs(high.y - low.y)));
    const Color4B ink = _source.ink ? _source.ink() : label->getTextColor();
    setColor(Color3B(ink.r, ink.g, ink.b));
    setOpacity(ink.a);
}

} // namespace ui
} // namespace engine
