/*
 * Runs the game's main loop at a steady pace and answers questions about the host. The constructor
 * registers the object in one process-wide pointer that getInstance hands out and the destructor
 * clears. run() launches the game first, because the director's view is looked up only after that,
 * then alternates director frames, event polling and sleeping until something ends the loop. The
 * language queries share one reading of the locale variables, and openURL starts a separate
 * program and waits for it.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cassert>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

// Passed to the spawned opener so that it inherits this process's environment.
extern char** environ;

namespace engine {

namespace {
// Not owned: the application's creator decides how long it lives.
Application* g_application = nullptr;

// The two-letter language of the user's locale, lower case. The first set
// variable decides, as for the C library; "C" and "POSIX" (with any codeset
// or modifier, as in "C.UTF-8") and anything unreadable give "en".
std::string localeLanguage() {
    // An empty variable counts as unset, so the search moves on to the next name.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // Cuts at the first dot or at-sign: "de_DE.UTF-8" becomes "de_DE" and then "de", while
        // "C.UTF-8" becomes "C".
        std::string locale(value, std::strcspn(value, ".@"));
        if (locale == "C" || locale == "POSIX" || locale.size() < 2)
            return "en";
        std::string code = locale.substr(0, 2);
        for (char& c : code)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return code;
    }
    return "en";
}
} // namespace

Application* Application::getInstance() { return g_application; }

Application::Application() {
    assert(!g_application && "only one application per process");
    g_application = this;
}

Application::~Application() {
    if (g_application == this)
        g_application = nullptr;
}

// Zero and negative intervals are ignored. The director gets the value too, since run() paces
// itself by the director's copy, read anew each frame.
void Application::setAnimationInterval(double interval) {
    if (interval <= 0.0)
        return;
    _animationInterval = interval;
    Director::getInstance()->setAnimationInterval(interval);
}

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching())
        return 1;

    // Both references are held until the end of run(), so the view can still be polled and asked
    // about closing even if a frame makes the director let go of it. A view set after this point
    // is not polled here.
    Director* director = Director::getInstance();
    director->retain();
    GLView* view = director->getOpenGLView();
    if (view)
        view->retain();

    using Clock = std::chrono::steady_clock;
    unsigned int frames = 0;
    auto nextFrame = Clock::now();
    while (!director->isEnded() && !(view && view->windowShouldClose())) {
        // Checked before the frame: with a limit of 3 the loop draws frames 0, 1 and 2, then
        // leaves.
        if (_frameLimit != 0 && frames >= _frameLimit)
            break;
        director->mainLoop();
        ++frames;
        if (view)
            view->pollEvents();
        // Sleep off the rest of the frame; never try to catch up lost frames.
        auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        // With a 16.7 ms interval, a frame done after 5 ms sleeps about 11.7 ms. One that took 40
        // ms is past its due time, so the schedule restarts at 40 and the next frame is due at
        // 56.7.
        nextFrame += interval;
        auto now = Clock::now();
        if (nextFrame > now)
            std::this_thread::sleep_for(nextFrame - now);
        else
            nextFrame = now;
    }
    // Let the director let go of its scenes and view through its normal path.
    if (!director->isEnded()) {
        // Reached when the window closed or the frame limit ran out; end() is followed by one more
        // mainLoop because the loop above no longer runs.
        director->end();
        director->mainLoop();
    }
    if (view)
        view->release();
    director->release();
    return 0;
}

LanguageType Application::getCurrentLanguage() const {
    static const struct {
        const char* code;
        LanguageType type;
    } languages[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
        {"bg", LanguageType::BULGARIAN},
    };
    // A code missing from the table, such as "sv", gives ENGLISH here, although
    // getCurrentLanguageCode still returns "sv".
    std::string code = localeLanguage();
    for (const auto& language : languages)
        if (code == language.code)
            return language.type;
    return LanguageType::ENGLISH;
}

std::string Application::getCurrentLanguageCode() const { return localeLanguage(); }

bool Application::openURL(const std::string& url) const {
    if (url.empty())
        return false;
    // No shell: the URL is one argument and cannot run anything else.
    char program[] = "xdg-open";
    // The argument array needs writable char pointers, so the constant URL is copied.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // Blocks until the opener exits. Only a normal exit with status 0 counts as success; death by
    // a signal gives false.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace engine
