// The desktop's modal alert: a second GLFW window painted with Cairo and
// shown with glDrawPixels, run in a loop of its own until answered.
#include "extras/native/AlertWindow.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <cairo.h>

#include <cstring>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLViewImpl.h"

namespace engine {
namespace extra {

namespace {

constexpr int kDialogWidth = 360;
constexpr int kDialogHeight = 150;
constexpr int kDialogFieldHeight = 40;
// Counted in bytes of UTF-8, not in characters.
constexpr std::size_t kDialogTextLimit = 1024;

struct DialogButtonBox {
    double x, y, w, h;
    // Left and top edges belong to the box, right and bottom edges do not.
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Shared by the loop in runDialogWindow and the window's callbacks: the callbacks write input and
// the answer here, the loop repaints from it and ends when answer is no longer 0. An answer of 1
// means OK and 2 means Cancel.
struct DialogState {
    int height = kDialogHeight;
    bool withField = false;
    std::string text;
    int answer = 0; // 0 while open
    int pressedAnswerKey = GLFW_KEY_UNKNOWN;
    double cursorX = 0, cursorY = 0;

    // Measured from the right and bottom edges, so the buttons move down when a text field makes
    // the dialog taller. At height 150 OK covers x 170 to 255 and Cancel 265 to 350, both y 108 to
    // 138. Painting and hit testing use the same boxes.
    DialogButtonBox ok() const { return {kDialogWidth - 190.0, height - 42.0, 85.0, 30.0}; }
    DialogButtonBox cancel() const { return {kDialogWidth - 95.0, height - 42.0, 85.0, 30.0}; }
};

// Valid once runDialogWindow has set the user pointer, which it does before installing the
// callbacks.
DialogState* dialogOf(GLFWwindow* window) { return static_cast<DialogState*>(glfwGetWindowUserPointer(window)); }

// Appends the character as UTF-8. Room for the longest form, four bytes, is required whatever the
// character, so none is ever cut: at 1020 bytes one more fits, at 1021 even a plain letter is
// ignored. U+20AC becomes E2 82 AC. Values from 0x110000 up are dropped.
void appendCodePoint(std::string& text, unsigned int c) {
    if (text.size() + 4 > kDialogTextLimit)
        return;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes bytes from the end until one that is not a continuation byte (10xxxxxx) has gone. For E2
// 82 AC it pops AC and 82, then E2 and stops, so a whole character disappears. Empty text is left
// as it is.
void eraseLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}

// GLFW takes plain function pointers, so the lambdas capture nothing and find their state through
// the window. They run inside glfwWaitEvents on the loop's own thread and need no locking.
void installDialogCallbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        DialogState* state = dialogOf(w);
        const int answer = key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER ? 1 : key == GLFW_KEY_ESCAPE ? 2 : 0;
        // Enter and Escape answer when let go, like a button: closing on the
        // press would leave the key down for the next dialog, which then
        // misses that key's first press.
        if (answer != 0) {
            // A release counts only after a press seen by this dialog, so letting go of an Enter
            // that was already down when it opened does not answer it. Key repeats match neither
            // branch, whereas Backspace below accepts them and keeps erasing while held.
            if (action == GLFW_PRESS)
                state->pressedAnswerKey = key;
            else if (action == GLFW_RELEASE && state->pressedAnswerKey == key)
                state->answer = answer;
        } else if (action != GLFW_RELEASE && key == GLFW_KEY_BACKSPACE && state->withField) {
            eraseLastCodePoint(state->text);
        }
    });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int codePoint) {
        DialogState* state = dialogOf(w);
        if (state->withField)
            appendCodePoint(state->text, codePoint);
    });
    // Remembered because the mouse button callback receives no position.
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        dialogOf(w)->cursorX = x;
        dialogOf(w)->cursorY = y;
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        DialogState* state = dialogOf(w);
        // A release outside both buttons leaves the dialog open.
        if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_RELEASE)
            return;
        if (state->ok().contains(state->cursorX, state->cursorY))
            state->answer = 1;
        else if (state->cancel().contains(state->cursorX, state->cursorY))
            state->answer = 2;
    });
    glfwSetWindowCloseCallback(window, [](GLFWwindow* w) { dialogOf(w)->answer = 2; });
}

void drawDialogButton(cairo_t* cr, const DialogButtonBox& box, const char* label) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    // Keeps the rectangle as the current path so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label, &extents);
    // cairo_show_text starts at the pen position, not at the ink, so the bearing is subtracted to
    // centre the visible glyphs. The baseline lies 5 below the middle, which roughly centres the
    // 14 unit font.
    cairo_move_to(cr, box.x + (box.w - extents.width) / 2 - extents.x_bearing, box.y + box.h / 2 + 5);
    cairo_show_text(cr, label);
}

// The dialog in BGRA rows, top row first.
void paintDialog(const DialogState& state, const std::string& message, std::vector<unsigned char>& pixels) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDialogWidth, state.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    double y = 28;
    std::size_t start = 0;
    // Baselines start at 28 and advance by 20, so a dialog of height 150 shows lines at 28, 48, 68
    // and 88; further lines are left out to keep the buttons clear. Lines break at newlines alone,
    // with no wrapping. The <= admits an empty message or a trailing newline as one empty line,
    // for which substr is still valid.
    while (start <= message.size() && y < state.height - 50) {
        std::size_t end = message.find('\n', start);
        const std::string line = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        cairo_move_to(cr, 14, y);
        cairo_show_text(cr, line.c_str());
        y += 20;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (state.withField) {
        const double top = state.height - 42.0 - kDialogFieldHeight;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 14, top, kDialogWidth - 28, 28);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
        cairo_stroke(cr);
        cairo_move_to(cr, 20, top + 19);
        // The bar stands for the caret, which always sits at the end, as editing happens only
        // there.
        cairo_show_text(cr, (state.text + "|").c_str());
    }
    drawDialogButton(cr, state.ok(), "OK");
    drawDialogButton(cr, state.cancel(), "Cancel");
    // Cairo may hold back drawing until a flush, so this must precede reading the surface's bytes.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    pixels.resize(static_cast<std::size_t>(kDialogWidth) * state.height * 4);
    // Copied row by row because Cairo's stride may be wider than a row, while glDrawPixels is
    // given tightly packed rows of 360 * 4 = 1440 bytes.
    for (int row = 0; row < state.height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * kDialogWidth * 4], data + row * stride,
                    static_cast<std::size_t>(kDialogWidth) * 4);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void showDialogFrame(GLFWwindow* window, const DialogState& state, const std::string& message) {
    std::vector<unsigned char> pixels;
    paintDialog(state, message, pixels);
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.96f, 0.96f, 0.96f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Matches the packed rows: 1440 is a multiple of 4, so GL expects no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows bottom first for GL: drawn upwards from the top row, flipped.
    glWindowPos2i(0, height);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(kDialogWidth, state.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // Pixel zoom is context state, so it is put back after the flipped draw.
    glPixelZoom(1.0f, 1.0f);
    glfwSwapBuffers(window);
}

} // namespace

bool hasDialogDisplay() {
    // The cast gives null for a missing view or one of another class, and both count as having no
    // display.
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    return view && view->getBackend() == GLViewImpl::Backend::Window;
}

// Blocks the caller until the dialog is answered and returns 1 or 2. A null text means a plain
// alert; otherwise the string seeds the field and is overwritten on OK alone, so Cancel leaves the
// caller's value as it was.
int runDialogWindow(const std::string& title, const std::string& message, std::string* text) {
    DialogState state;
    state.withField = text != nullptr;
    state.height = kDialogHeight + (state.withField ? kDialogFieldHeight : 0);
    if (text)
        state.text = *text;
    // Remembered because the dialog makes its own context current; without the switch back at the
    // end the game's later GL calls would have no context.
    GLFWwindow* game = glfwGetCurrentContext();
    // Hints persist between window creations, so those set for the game window are cleared before
    // the dialog sets its own.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kDialogWidth, state.height, title.c_str(), nullptr, nullptr);
    if (!window) {
        engine::log("[alert] \"%s\": no dialog window could be made: Cancel", title.c_str());
        // The game's context is still current at this point, so there is nothing to restore.
        return 2;
    }
    // The state lives on this function's stack; that holds because the window is destroyed before
    // the function returns.
    glfwSetWindowUserPointer(window, &state);
    installDialogCallbacks(window);
    glfwMakeContextCurrent(window);
    // Painting comes before waiting so that the dialog shows at once. The wait sleeps until an
    // event arrives, and typed text appears with the repaint that follows. glfwWaitEvents serves
    // all windows of the process, so callbacks of the game window can run here too.
    while (state.answer == 0) {
        showDialogFrame(window, state, message);
        glfwWaitEvents();
        if (glfwWindowShouldClose(window) && state.answer == 0)
            state.answer = 2; // closed by the window manager
    }
    glfwDestroyWindow(window);
    glfwMakeContextCurrent(game);
    if (text && state.answer == 1)
        *text = state.text;
    return state.answer;
}

} // namespace extra
} // namespace engine
