/*
 * Routes typed text and editing keys to the one delegate that holds the keyboard, and supplies the
 * UTF-8 checks and cuts that text needs. A code point is encoded, then passes through the same
 * validation and control-character filter as whole strings before the holder gets it. The shared
 * state is a single holder pointer, which is not owned; a delegate's destructor clears it, so it
 * does not outlive its object.
 */
#include "engine/platform/TextInput.h"

namespace engine {

// By now the derived part is gone and its overrides can no longer be called, so the holder is
// cleared silently instead of through detach.
TextInputDelegate::~TextInputDelegate() { TextInput::getInstance()->forget(this); }

TextInput* TextInput::getInstance() {
    static TextInput instance;
    return &instance;
}

void TextInput::attach(TextInputDelegate* delegate) {
    // Attaching the current holder again does nothing, so it gets no false news of a loss.
    if (_holder == delegate)
        return;
    TextInputDelegate* previous = _holder;
    // Cleared before the callback, so the previous holder sees the keyboard as free and may attach
    // another input. If it attaches C while B is being attached, C keeps the keyboard.
    _holder = nullptr;
    if (previous)
        previous->didDetachWithTextInput();
    // The previous holder may have handed the keyboard on while it heard the news.
    if (!_holder)
        _holder = delegate;
}

void TextInput::detach(TextInputDelegate* delegate) {
    if (!delegate || _holder != delegate)
        return;
    // Cleared first, so the delegate no longer counts as attached while it hears the news.
    _holder = nullptr;
    delegate->didDetachWithTextInput();
}

void TextInput::forget(TextInputDelegate* delegate) {
    if (_holder == delegate)
        _holder = nullptr;
}

void TextInput::insertText(const std::string& text) {
    if (!_holder || text.empty() || !utf8::isValid(text))
        return;
    std::string kept;
    kept.reserve(text.size());
    // Bytes of multi-byte characters are 0x80 or more, so this filter cannot split one. They are
    // read as unsigned, since negative values would fail the 0x20 test. "a\tb" becomes "ab".
    for (unsigned char c : text)
        if (c >= 0x20 && c != 0x7f)
            kept.push_back(static_cast<char>(c));
    // Text made only of control characters never reaches the holder, which is promised non-empty
    // text.
    if (!kept.empty())
        _holder->insertText(kept);
}

// Encodes the code point in one to four bytes: 0xE9 gives C3 A9, 0x20AC gives E2 82 AC. Surrogates
// and values above 0x10FFFF are ignored.
void TextInput::insertCodePoint(unsigned int cp) {
    std::string text;
    if (cp < 0x80) {
        text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return;
        text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp <= 0x10FFFF) {
        text.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        return;
    }
    insertText(text);
}

void TextInput::deleteBackward() {
    if (_holder)
        _holder->deleteBackward();
}

void TextInput::enter() {
    if (_holder)
        _holder->enterPressed();
}

namespace utf8 {

namespace {

// Length of the sequence starting at i, 0 when it is not valid UTF-8.
std::size_t sequenceLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned int cp;
    // The lead byte gives the length and the first bits of the code point. A continuation byte in
    // this place matches no pattern and is invalid.
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static const unsigned int kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes require,
    // so it is refused.
    if (cp < kMinimum[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return n;
}

} // namespace

bool isValid(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Counts the bytes that start a character, skipping continuation bytes (10xxxxxx).
int length(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string prefix(const std::string& text, int count) {
    if (count <= 0)
        return std::string();
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts where the next character starts: for "aé€" and 2, that is byte 3, where "€"
            // begins. Text with no more than count characters is returned whole.
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

std::string dropLast(const std::string& text) {
    if (text.empty())
        return text;
    std::size_t i = text.size() - 1;
    // Steps back over continuation bytes to the last character's first byte: in "a€" from index 3
    // to 1, leaving "a".
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return text.substr(0, i);
}

} // namespace utf8

} // namespace engine
