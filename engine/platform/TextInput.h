#pragma once
// Typed text for the input that holds the keyboard. One input (a text
// field, an edit box) holds it at a time; taking it tells the previous
// holder it lost it. The window's character and key callbacks feed it, and
// tests feed it the same way without a window.

#include <string>

namespace engine {

class TextInputDelegate {
public:
    virtual ~TextInputDelegate();
    // Valid UTF-8, never empty.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // Enter or Return.
    virtual void enterPressed() = 0;
    // The keyboard went to another input or was released.
    virtual void didDetachWithTextInput() = 0;
};

class TextInput {
public:
    static TextInput* getInstance();

    // The delegate holds the keyboard from now on; the previous holder
    // hears didDetachWithTextInput first.
    void attach(TextInputDelegate* delegate);
    // Releases the keyboard when the delegate holds it; it hears didDetachWithTextInput.
    void detach(TextInputDelegate* delegate);
    // Forgets the delegate without telling it (it is being destroyed).
    void forget(TextInputDelegate* delegate);
    TextInputDelegate* getHolder() const { return _holder; }
    bool isAttached(const TextInputDelegate* delegate) const { return delegate && _holder == delegate; }

    // Input, handed to the holder; nothing happens without one. Text that is
    // not valid UTF-8 is dropped whole; control characters are left out.
    void insertText(const std::string& text);
    // One Unicode code point, as the window's character callback gives it.
    void insertCodePoint(unsigned int codePoint);
    void deleteBackward();
    void enter();

private:
    TextInputDelegate* _holder = nullptr;
};

// UTF-8 helpers shared by the inputs.
namespace utf8 {
bool isValid(const std::string& text);
// Number of code points of valid UTF-8 text.
int length(const std::string& text);
// The first count code points.
std::string prefix(const std::string& text, int count);
// The text without its last code point.
std::string dropLast(const std::string& text);
} // namespace utf8

} // namespace engine
