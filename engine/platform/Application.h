#pragma once

#include <string>

namespace engine {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN
};

// The engine's platform numbers; this host always reports LINUX.
enum class Platform {
    OS_WINDOWS = 0,
    OS_LINUX,
    OS_MAC,
    OS_ANDROID,
    OS_IPHONE,
    OS_IPAD,
    OS_BLACKBERRY,
    OS_NACL,
    OS_EMSCRIPTEN,
    OS_TIZEN,
    OS_WINRT,
    OS_WP8
};

// The process's one application. The game derives from it (AppDelegate);
// run() calls applicationDidFinishLaunching and then drives the director's
// main loop until the view closes or the director ends.
class Application {
public:
    static Application* getInstance();

    Application();
    virtual ~Application();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Returns the process exit code: 0 after a normal end, 1 when launching failed.
    int run();

    // Seconds per frame the loop aims at.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }

    // Bounds the loop to a number of frames (headless runs); 0 means no bound.
    void setFrameLimit(unsigned int frames) { _frameLimit = frames; }
    unsigned int getFrameLimit() const { return _frameLimit; }

    LanguageType getCurrentLanguage() const;
    std::string getCurrentLanguageCode() const;
    Platform getTargetPlatform() const { return Platform::OS_LINUX; }
    // Hands the URL to the desktop's opener (xdg-open) without a shell.
    bool openURL(const std::string& url) const;

    void setResourceRootPath(const std::string& rootPath) { _resourceRootPath = rootPath; }
    const std::string& getResourceRootPath() const { return _resourceRootPath; }
    void setStartupScriptFilename(const std::string& filename) { _startupScriptFilename = filename; }
    const std::string& getStartupScriptFilename() const { return _startupScriptFilename; }

private:
    double _animationInterval = 1.0 / 60.0;
    unsigned int _frameLimit = 0;
    std::string _resourceRootPath;
    std::string _startupScriptFilename;
};

} // namespace engine
