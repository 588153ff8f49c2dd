#pragma once

// The label classes of the old interface, kept for scripts written against
// it: a bitmap-font label and a system-font label, each a node that shows
// one inner Label laid out and drawn by it.

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"

namespace engine {

class Label;
class Sprite;

class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    LabelBMFont();

    static LabelBMFont* create();
    // Null when the font file cannot be read.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    bool init() override;
    // False when the font file cannot be read.
    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const;
    void setAlignment(TextHAlignment alignment);
    void setWidth(float width);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // The sprite of the letter at that index; null past the end or for a blank.
    Sprite* getLetter(int index);

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    Label* getInnerLabel() const { return _label; }

private:
    void fitContent();

    Label* _label = nullptr;
};

class LabelTTF : public Node, public LabelProtocol, public BlendProtocol {
public:
    LabelTTF();

    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& text, const FontDefinition& definition);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition);

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setTextDefinition(const FontDefinition& definition);
    const FontDefinition& getTextDefinition() const { return _definition; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _definition._fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return static_cast<float>(_definition._fontSize); }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _definition._dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _definition._alignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _definition._vertAlignment; }
    // Mirrors the text in place, about the label's centre.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // opacity 0..1; the shadow is black. The update flag is kept for the old
    // signature: the label always shows the change at its next draw.
    void enableShadow(const Size& offset, float opacity, float blur, bool updateTexture = true);
    void disableShadow(bool updateTexture = true);
    void enableStroke(const Color3B& color, float size, bool updateTexture = true);
    void disableStroke(bool updateTexture = true);
    void setFontFillColor(const Color3B& color, bool updateTexture = true);

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    Label* getInnerLabel() const { return _label; }

private:
    // Gives the inner label everything the definition says, then fits the node to it.
    void applyDefinition();

    Label* _label = nullptr;
    FontDefinition _definition;
    bool _flippedX = false;
    bool _flippedY = false;
};

} // namespace engine
