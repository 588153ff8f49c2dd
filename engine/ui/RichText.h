#pragma once
// Rich text: a sequence of elements (runs of text in a font, images, any
// node) laid out in order by formatText, wrapping at a custom width and
// keeping a vertical space between lines. The laid-out pieces are labels,
// sprites and the custom nodes, kept as protected children.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM };

    RichElement() = default;
    bool init(int tag, const Color3B& color, uint8_t opacity);
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    Type _type = Type::TEXT;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    RichElementText() { _type = Type::TEXT; }
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize);
    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

protected:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);
    const std::string& getFilePath() const { return _filePath; }

protected:
    std::string _filePath;
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() { _type = Type::CUSTOM; }
    ~RichElementCustomNode() override;
    // Null without a node.
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    // False without a node.
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return _customNode; }

protected:
    Node* _customNode = nullptr;
};

class RichText : public Widget {
public:
    RichText();
    ~RichText() override;
    static RichText* create();

    // A null element is refused; indices out of range change nothing and are logged.
    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _richElements; }

    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }
    // Lays the elements out now (also done before each draw when they changed).
    void formatText();

    // With content adapting on, everything stays on one line and the widget
    // takes the text's size; otherwise lines wrap at the custom width.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _contentSize; }

    // The laid-out nodes by line, in order.
    const std::vector<std::vector<Node*>>& getLines() const { return _lines; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Widget::visit;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void addToLine(Node* node);
    void newLine();
    void handleTextRenderer(const RichElementText* element);
    void layoutLines();

    Vector<RichElement*> _richElements;
    float _verticalSpace = 0.0f;
    bool _formatTextDirty = true;
    Node* _elementRenderersContainer = nullptr;
    std::vector<std::vector<Node*>> _lines;
    float _leftSpaceWidth = 0.0f;
    RendererRefs _renderers;
};

} // namespace ui
} // namespace engine
