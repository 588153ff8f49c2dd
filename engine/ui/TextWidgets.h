#pragma once
// Text widgets and text fields. Their labels and input come later; for now
// they keep their text and what scripts hand them.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Text : public Widget {
public:
    Text() = default;
    static Text* create();

    void setString(const std::string& text) { _text = text; }
    const std::string& getString() const { return _text; }

protected:
    Widget* createCloneInstance() override;

    std::string _text;
};

class TextAtlas : public Widget {
public:
    TextAtlas() = default;
    static TextAtlas* create();

    void setString(const std::string& text) { _text = text; }
    const std::string& getString() const { return _text; }

protected:
    Widget* createCloneInstance() override;

    std::string _text;
};

class TextBMFont : public Widget {
public:
    TextBMFont() = default;
    static TextBMFont* create();

    void setString(const std::string& text) { _text = text; }
    const std::string& getString() const { return _text; }

protected:
    Widget* createCloneInstance() override;

    std::string _text;
};

class TextField : public Widget {
public:
    using EventType = TextFieldEventType;
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    TextField();
    static TextField* create();

    void setString(const std::string& text) { _text = text; }
    const std::string& getString() const { return _text; }
    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    const ccTextFieldCallback& getEventListener() const { return _eventCallback; }

protected:
    Widget* createCloneInstance() override;

    std::string _text;
    ccTextFieldCallback _eventCallback;
};

} // namespace ui
} // namespace engine
