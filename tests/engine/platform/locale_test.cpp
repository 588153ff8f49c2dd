// The language the application reports from the locale variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/Application.h"

namespace {

// Checks the language query against a table of environment settings. For each row a
// LocaleVariables guard installs the three variables, the one BareApp is asked for its language
// code and type, and the guard restores the environment when the iteration ends. Both queries must
// run while the guard is alive, and since one application object serves every row, an answer
// remembered from an earlier row would fail a later one.
class BareApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Sets the three variables for one case and puts the old values back.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // An unset variable and an empty one both end up as "" here, so _had is what tells
            // them apart on restore.
            _saved[i] = old ? old : "";
            _had[i] = old != nullptr;
        }
        set(0, all);
        set(1, messages);
        set(2, lang);
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i)
            set(i, _had[i] ? _saved[i].c_str() : nullptr);
    }

private:
    static void set(int i, const char* value) {
        // Null removes the variable, while "" leaves it set but empty; the fr_FR row needs that
        // difference, as its two empty variables must be passed over in favour of LANG.
        if (value)
            setenv(kNames[i], value, 1);
        else
            unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string _saved[3];
    bool _had[3] = {};
};

TEST(Locale, TheFirstSetVariableDecidesAndTheCLocaleInAnyFormIsEnglish) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
        engine::LanguageType type;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8", "en", engine::LanguageType::ENGLISH},
        {nullptr, nullptr, "C.utf8", "en", engine::LanguageType::ENGLISH},
        {nullptr, nullptr, "POSIX", "en", engine::LanguageType::ENGLISH},
        {nullptr, nullptr, "C", "en", engine::LanguageType::ENGLISH},
        {nullptr, nullptr, "de_DE.UTF-8", "de", engine::LanguageType::GERMAN},
        {nullptr, nullptr, "zh_CN@pinyin", "zh", engine::LanguageType::CHINESE},
        {"", "", "fr_FR", "fr", engine::LanguageType::FRENCH},
        {"C.UTF-8", nullptr, "de_DE.UTF-8", "en", engine::LanguageType::ENGLISH},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja", engine::LanguageType::JAPANESE},
        {nullptr, nullptr, nullptr, "en", engine::LanguageType::ENGLISH},
    };
    BareApp app;
    for (const Case& c : cases) {
        LocaleVariables variables(c.all, c.messages, c.lang);
        // Unset shows as "-" and empty as nothing, so the fr_FR row is labelled "//fr_FR".
        std::string label =
            std::string(c.all ? c.all : "-") + "/" + (c.messages ? c.messages : "-") + "/" + (c.lang ? c.lang : "-");
        EXPECT_EQ(app.getCurrentLanguageCode(), c.code) << label;
        EXPECT_EQ(app.getCurrentLanguage(), c.type) << label;
    }
}

} // namespace
