/*
 * Lays out a list of text, image and custom node elements as lines of nodes, wrapping at the
 * custom width when there is one. Changes to the list or spacing only set _formatTextDirty; the
 * next visit runs formatText, which rebuilds everything before drawing. It fills _lines through
 * newLine and addToLine, which share _leftSpaceWidth, the room left on the last line. layoutLines
 * then measures the finished lines, positions their nodes and sets the content size, so sizes read
 * before that visit are those of the previous layout.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextInput.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace ui {

// ---- elements -------------------------------------------------------------------

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize) {
    auto* element = new RichElementText();
    element->init(tag, color, opacity, text, fontName, fontSize);
    return autoreleased(element);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    RichElement::init(tag, color, opacity);
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    auto* element = new RichElementImage();
    element->init(tag, color, opacity, filePath);
    return autoreleased(element);
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath) {
    RichElement::init(tag, color, opacity);
    _filePath = filePath;
    return true;
}

// Gives back the reference taken in init. It is null when init refused the node.
RichElementCustomNode::~RichElementCustomNode() {
    if (_customNode)
        _customNode->release();
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    auto* element = new RichElementCustomNode();
    // The one element whose init can fail: a null node leaves nothing to show. The new element is
    // released here and the caller gets null.
    if (!element->init(tag, color, opacity, customNode)) {
        element->release();
        return nullptr;
    }
    return autoreleased(element);
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    if (!customNode)
        return false;
    RichElement::init(tag, color, opacity);
    assignRetained(_customNode, customNode);
    return true;
}

// ---- RichText -------------------------------------------------------------------

namespace {

// Uses the font file only if the name ends in .ttf or .otf, in lower case, and the file exists;
// otherwise the name is passed on as a system font. A font file takes whole sizes, so 24.5 becomes
// 24.
Label* richRunLabel(const std::string& text, const std::string& fontName, float fontSize) {
    const auto dot = fontName.rfind('.');
    const bool fontFile = dot != std::string::npos &&
                          (fontName.compare(dot, std::string::npos, ".ttf") == 0 ||
                           fontName.compare(dot, std::string::npos, ".otf") == 0) &&
                          FileUtils::getInstance()->isFileExist(fontName);
    Label* label = Label::createWithSystemFont(text, fontName, fontSize);
    if (label && fontFile) {
        TTFConfig config;
        config.fontFilePath = fontName;
        config.fontSize = static_cast<int>(fontSize);
        label->setTTFConfig(config);
    }
    return label;
}

// Sizes on the line include the node's own scale: an image 100 wide at scale 0.5 takes up 50.
float richWidthOf(const Node* node) { return node->getContentSize().width * node->getScaleX(); }
float richHeightOf(const Node* node) { return node->getContentSize().height * node->getScaleY(); }

} // namespace

RichText::RichText() {
    _elementRenderersContainer = _renderers.keep(Node::create());
    // The renderers sit one level below the widget, so the container has to pass colour and
    // opacity on to them.
    _elementRenderersContainer->setCascadeColorEnabled(true);
    _elementRenderersContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_elementRenderersContainer, 0);
}

RichText::~RichText() = default;

RichText* RichText::create() {
    auto* text = new RichText();
    text->init();
    return autoreleased(text);
}

void RichText::pushBackElement(RichElement* element) {
    if (!element)
        return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

// An index equal to the count appends; one outside the range is logged and changes nothing.
void RichText::insertElement(RichElement* element, int index) {
    if (!element)
        return;
    if (index < 0 || index > static_cast<int>(_richElements.size())) {
        log("RichText::insertElement: index %d is outside 0..%d", index, static_cast<int>(_richElements.size()));
        return;
    }
    _richElements.insert(static_cast<std::size_t>(index), element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= static_cast<int>(_richElements.size())) {
        log("RichText::removeElement: index %d is outside 0..%d", index, static_cast<int>(_richElements.size()) - 1);
        return;
    }
    _richElements.erase(static_cast<std::size_t>(index));
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    if (!element)
        return;
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    _formatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    // The setting decides whether lines wrap, so a real change needs a new layout, while repeating
    // the same value costs nothing.
    if (_ignoreSize != ignore) {
        _formatTextDirty = true;
        Widget::ignoreContentAdaptWithSize(ignore);
    }
}

// Without a custom width the room is infinite and stays so after each subtraction, so nothing
// wraps and only line breaks in the text start new lines.
void RichText::newLine() {
    _lines.emplace_back();
    _leftSpaceWidth =
        (!_ignoreSize && _customSize.width > 0.0f) ? _customSize.width : std::numeric_limits<float>::infinity();
}

// Needs a line begun by newLine and a node without a parent. The zero anchor makes the position
// set in layoutLines the node's bottom left corner.
void RichText::addToLine(Node* node) {
    node->setAnchorPoint(Vec2::ZERO);
    _elementRenderersContainer->addChild(node);
    _lines.back().push_back(node);
    _leftSpaceWidth -= richWidthOf(node);
}

void RichText::handleTextRenderer(const RichElementText* element) {
    // Each line of the element's own text starts a new line of the layout.
    const std::string& whole = element->getText();
    std::size_t start = 0;
    bool first = true;
    // The test includes start == size, so a text ending in a line break still opens its last,
    // empty line: "a\n" gives two lines. An empty text adds nothing.
    while (start <= whole.size()) {
        const std::size_t end = whole.find('\n', start);
        std::string rest = whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!first)
            newLine();
        first = false;
        // Each pass puts one piece of the rest on the line, or moves to a new line and tries
        // again.
        while (!rest.empty()) {
            Label* label = richRunLabel(rest, element->getFontName(), element->getFontSize());
            if (!label)
                return;
            label->setColor(element->getColor());
            label->setOpacity(element->getOpacity());
            // The usual case: the whole rest fits and the line stays open for the next element.
            if (richWidthOf(label) <= _leftSpaceWidth) {
                addToLine(label);
                break;
            }
            // The longest start of the rest that fits, in characters.
            const int total = utf8::length(rest);
            // Binary search for the largest count that fits, with 0 meaning none. If 6 of 10
            // characters fit, it tries 5, 8, 6 and 7 and ends at 6. Rounding mid up matters: with
            // low 6 and high 7, rounding down would try 6 forever.
            int low = 0, high = total;
            while (low < high) {
                const int mid = (low + high + 1) / 2;
                label->setString(utf8::prefix(rest, mid));
                if (richWidthOf(label) <= _leftSpaceWidth)
                    low = mid;
                else
                    high = mid - 1;
            }
            int take = low;
            std::string piece = utf8::prefix(rest, take);
            // Break after the last blank when there is one.
            const std::size_t blank = piece.find_last_of(' ');
            // The blank stays at the end of the line: if 13 characters of "hello brave world" fit,
            // "hello brave w" is cut back to "hello brave ". With no blank past the first
            // character, the word itself is split. Searching bytes for a blank is sound in UTF-8,
            // where it never occurs inside a longer character.
            if (take < total && blank != std::string::npos && blank > 0) {
                piece = piece.substr(0, blank + 1);
                take = utf8::length(piece);
            }
            if (take == 0) {
                // Earlier content may have used up the room, so the same text is tried again on an
                // empty line.
                if (!_lines.back().empty()) {
                    newLine();
                    // Taking one character regardless makes sure the rest gets shorter; otherwise
                    // a width narrower than a character would loop without end.
                    continue;
                }
                // Not even one character fits an empty line: it goes there anyway.
                take = 1;
                piece = utf8::prefix(rest, 1);
            }
            label->setString(piece);
            addToLine(label);
            // piece.size() counts bytes, as substr needs, while take counts characters.
            rest = rest.substr(piece.size());
            newLine();
            // Blanks at the break are dropped, so the wrapped line starts with a word.
            while (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void RichText::formatText() {
    _formatTextDirty = false;
    // The old nodes go first, together with the lines that list them. Custom nodes outlive this
    // because their elements hold a reference.
    _elementRenderersContainer->removeAllChildren();
    _lines.clear();
    // addToLine and the fit tests use _lines.back(), so one line must exist before the first
    // element.
    newLine();
    for (RichElement* element : _richElements) {
        Node* node = nullptr;
        switch (element->getType()) {
            case RichElement::Type::TEXT:
                handleTextRenderer(static_cast<RichElementText*>(element));
                // Text has already placed its own labels, so it skips the single node steps below.
                continue;
            case RichElement::Type::IMAGE: {
                const std::string& file = static_cast<RichElementImage*>(element)->getFilePath();
                node = Sprite::create(file);
                if (!node)
                    log("RichText: cannot load image '%s'", file.c_str());
                break;
            }
            case RichElement::Type::CUSTOM:
                node = static_cast<RichElementCustomNode*>(element)->getCustomNode();
                // Walks from this widget up to the root. Adding one of those nodes to the
                // container would make the tree a loop.
                for (const Node* above = this; node && above; above = above->getParent()) {
                    if (above == node) {
                        log("RichText: a node above the rich text cannot be one of its elements");
                        node = nullptr;
                    }
                }
                // A node can have only one parent, so it is taken from its present one before
                // addToLine adds it.
                if (node && node->getParent())
                    node->removeFromParent();
                break;
        }
        if (!node)
            continue;
        // The element's colour and opacity replace those the custom node had.
        node->setColor(element->getColor());
        node->setOpacity(element->getOpacity());
        // With 50 left, an image 80 wide moves to the next line. On an empty line it is placed
        // even if too wide, since a further line would offer no more room.
        if (richWidthOf(node) > _leftSpaceWidth && !_lines.back().empty())
            newLine();
        addToLine(node);
    }
    layoutLines();
}

// A line is as tall as its tallest node; one without nodes has height 0 and adds only the spacing.
void RichText::layoutLines() {
    float totalHeight = 0.0f, widest = 0.0f;
    std::vector<float> heights;
    for (const auto& line : _lines) {
        float height = 0.0f, width = 0.0f;
        for (Node* node : line) {
            height = std::max(height, richHeightOf(node));
            width += richWidthOf(node);
        }
        heights.push_back(height);
        totalHeight += height;
        widest = std::max(widest, width);
    }
    if (_lines.size() > 1)
        totalHeight += _verticalSpace * static_cast<float>(_lines.size() - 1);

    Size size(widest, totalHeight);
    // A positive custom width or height replaces the measured one, each on its own, so a fixed
    // width can go with a height that follows the text.
    if (!_ignoreSize) {
        if (_customSize.width > 0.0f)
            size.width = _customSize.width;
        if (_customSize.height > 0.0f)
            size.height = _customSize.height;
    }
    // Lines go down from the top; each sits on its bottom edge.
    float y = size.height;
    // Heights 20 and 30 with spacing 5 give a total of 55, with the lines at y 35 and 0. In a
    // custom height of 100 they sit at 80 and 45, leaving the spare room below.
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        y -= heights[i];
        float x = 0.0f;
        for (Node* node : _lines[i]) {
            node->setPosition(x, y);
            x += richWidthOf(node);
        }
        y -= _verticalSpace;
    }
    applyContentSize(size);
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Formatting comes before the base visit so that the new nodes are drawn in this frame.
    // However many changes came before, they cost one layout.
    if (_formatTextDirty)
        formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

Widget* RichText::createCloneInstance() { return RichText::create(); }

void RichText::copySpecialProperties(Widget* model) {
    if (auto* text = dynamic_cast<RichText*>(model)) {
        // The copy shares the element objects with the model rather than cloning them, but builds
        // its own labels and sprites when it formats.
        for (RichElement* element : text->_richElements)
            pushBackElement(element);
        setVerticalSpace(text->_verticalSpace);
    }
}

} // namespace ui
} // namespace engine
