// Filter parameters, program preparation and the custom filter's JSON text,
// on the offscreen context (programs are compiled for real).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "extras/filters/BlurFilters.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/CustomFilter.h"
#include "extras/filters/EffectFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "support/gl_frame.h"

namespace {

using namespace engine::extension;

// Every ordered comparison with NaN is false, so which bound a clamp returns for it depends on how
// the comparison is written; the row that uses this pins the result to the upper bound.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265f;

// One row of the clamp table. make is a function rather than a ready filter because the table is
// built at static initialisation, while the filter has to be created inside the running test.
struct ClampCase {
    const char* name;
    std::function<SingleFloatParamFilter*()> make;
    float given;
    // In the getter's unit, which can differ from the setter's: hue is given in degrees and read
    // back in radians.
    float stored;
};

// Hue wraps instead of clamping. -450 degrees leaves a remainder of -90, stored as -pi/2 and not
// as the equivalent 3pi/2; 450 leaves 90, and a whole turn leaves 0.
const ClampCase kClamps[] = {
    {"BrightnessAboveOne", [] { return BrightnessFilter::create(); }, 2.0f, 1.0f},
    {"BrightnessBelowMinusOne", [] { return BrightnessFilter::create(); }, -2.0f, -1.0f},
    {"BrightnessNotANumberTakesTheUpperBound", [] { return BrightnessFilter::create(); }, kNaN, 1.0f},
    {"ContrastNegative", [] { return ContrastFilter::create(); }, -1.0f, 0.0f},
    {"ContrastAboveFour", [] { return ContrastFilter::create(); }, 5.0f, 4.0f},
    {"ExposureAboveTen", [] { return ExposureFilter::create(); }, 11.0f, 10.0f},
    {"GammaAboveThree", [] { return GammaFilter::create(); }, 4.0f, 3.0f},
    {"SaturationAboveTwo", [] { return SaturationFilter::create(); }, 3.0f, 2.0f},
    {"HueKeepsTheSignOfItsRemainder", [] { return HueFilter::create(); }, -450.0f, -kPi / 2},
    {"HueAboveOneTurn", [] { return HueFilter::create(); }, 450.0f, kPi / 2},
    {"HueWholeTurn", [] { return HueFilter::create(); }, 360.0f, 0.0f},
};

class FilterClamps : public ::testing::TestWithParam<ClampCase> {};

// A stored NaN would fail here too, because the difference EXPECT_NEAR computes would be NaN and
// no tolerance accepts that.
TEST_P(FilterClamps, StoreTheClampedValue) {
    SingleFloatParamFilter* filter = GetParam().make();
    filter->setParameter(GetParam().given);
    EXPECT_NEAR(filter->getParameter(), GetParam().stored, 1e-6f);
    // No frame runs in this test to empty the autorelease pool, so it is emptied by hand. The
    // filter must not be used after this line.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterClamps, ::testing::ValuesIn(kClamps),
                         [](const auto& info) { return std::string(info.param.name); });

// Exact comparison works for the haze limits because 0.5 and -0.5 have exact float forms. The grey
// weights must come back bit for bit as they were given.
TEST(FilterSettings, HazeClampsBothValuesAndBlurSizesStayPositive) {
    HazeFilter* haze = HazeFilter::create();
    haze->setParameter(1.0f, -1.0f);
    EXPECT_EQ(haze->getDistance(), 0.5f);
    EXPECT_EQ(haze->getSlope(), -0.5f);
    EXPECT_EQ(MotionBlurFilter::create(-3.0f, 10.0f)->getBlurSize(), 0.0f);
    EXPECT_EQ(GrayFilter::create(0.3f, 0.6f, 0.1f, 0.0f)->getWeights(), engine::Color4F(0.3f, 0.6f, 0.1f, 0.0f));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

class FilterPrograms : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        // A skip in the base SetUp returns from that function alone, so each derived SetUp has to
        // check before it touches the context.
        if (IsSkipped())
            return;
        director(64, 64);
    }

    // A sprite of the given size for the filters that read it.
    FilteredSpriteWithOne* spriteOf(float w, float h) {
        // The tests look at sizes and programs here, so the texel colour is arbitrary. Fractional
        // sizes are cut to whole pixels.
        FilteredSpriteWithOne* sprite =
            FilteredSpriteWithOne::createWithTexture(texture(static_cast<int>(w), static_cast<int>(h), [](int, int) {
                return gltest::Rgba{1, 2, 3, 255};
            }));
        return sprite;
    }
};

TEST_F(FilterPrograms, MotionAndSharpenTakeTheirStepsFromTheSprite) {
    // At 90 degrees the whole step is vertical: 2 / 100 = 0.02. Dividing by the height of 50 would
    // give 0.04, so the unequal sides tell the two apart.
    MotionBlurFilter* motion = MotionBlurFilter::create(2.0f, 90.0f);
    motion->initSprite(spriteOf(100, 50));
    EXPECT_NEAR(motion->getTexelStep().x, 0.0f, 1e-6f);
    EXPECT_NEAR(motion->getTexelStep().y, 0.02f, 1e-6f); // divided by the width, not the height
    // Here each side has its own divisor: 2 / 200 = 0.01 and 2 / 100 = 0.02. No parameter is set
    // after creation, and initSprite must still leave a program behind.
    SharpenFilter* sharpen = SharpenFilter::create(1.0f, 2);
    sharpen->initSprite(spriteOf(200, 100));
    EXPECT_NEAR(sharpen->getWidthFactor(), 0.01f, 1e-7f);
    EXPECT_NEAR(sharpen->getHeightFactor(), 0.02f, 1e-7f);
    ASSERT_NE(sharpen->getProgram(), nullptr);
}

// Counts the programs it builds.
class CountingBrightness : public BrightnessFilter {
public:
    // Static, so builds by both instances add up in one count; the test resets it before use.
    static int built;
    // Counts, then lets the base class build, so the program compared below is a real one.
    engine::GLProgram* loadShader() override {
        ++built;
        return BrightnessFilter::loadShader();
    }
};
int CountingBrightness::built = 0;

TEST_F(FilterPrograms, OneProgramPerKeyAndOneStateSharedByTheClass) {
    // Puts null under the class's key, so that a program cached by an earlier test in the same
    // process cannot serve the first request and leave the count at 0.
    engine::GLProgramCache::getInstance()->addGLProgram(nullptr, "ccFilterShader_brightness");
    CountingBrightness::built = 0;
    // Made with new, so the test owns one reference to each and gives it back with release() at
    // the end.
    auto* first = new CountingBrightness();
    auto* second = new CountingBrightness();
    EXPECT_EQ(first->getProgram(), nullptr); // unprepared until a parameter or a sprite
    first->setParameter(0.5f);
    // Asking again on a prepared filter must not build again; nor must the second filter's first
    // parameter, which finds the key filled.
    first->initProgram();
    second->setParameter(0.1f);
    EXPECT_EQ(CountingBrightness::built, 1);
    EXPECT_EQ(first->getProgram(), second->getProgram());
    // Sharing the state means sharing uniform values: a value one filter writes is what the other
    // draws with.
    EXPECT_EQ(first->getGLProgramState(), second->getGLProgramState());
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram("ccFilterShader_brightness"), first->getProgram());
    first->release();
    second->release();
}

TEST_F(FilterPrograms, PlainCreatorsLeaveTheSpritesProgramAlone) {
    FilteredSpriteWithOne* sprite = spriteOf(4, 4);
    // A sprite may have no program state yet; null then stands for "no program", and the later
    // comparison still holds.
    engine::GLProgram* before = sprite->getGLProgramState() ? sprite->getGLProgramState()->getGLProgram() : nullptr;
    sprite->setFilter(BrightnessFilter::create());
    EXPECT_EQ(sprite->getFilter()->getProgram(), nullptr);
    EXPECT_EQ(sprite->getGLProgramState() ? sprite->getGLProgramState()->getGLProgram() : nullptr, before);
    // With a value the creator prepares the program, so this time setFilter hands the filter's own
    // state to the sprite.
    sprite->setFilter(BrightnessFilter::create(0.5f));
    ASSERT_NE(sprite->getGLProgramState(), nullptr);
    EXPECT_EQ(sprite->getGLProgramState(), sprite->getFilter()->getGLProgramState());
    EXPECT_EQ(sprite->getFilter(5), sprite->getFilter(0)); // one filter, whatever the index
}

// ---- the custom filter -------------------------------------------------------

class CustomFilters : public FilterPrograms {
protected:
    void SetUp() override {
        FilterPrograms::SetUp();
        if (IsSkipped())
            return;
        // A folder of this test's own: tests run in parallel processes.
        char dir[] = "/tmp/varnokt-filters-XXXXXX";
        // mkdtemp replaces the X's in place, which is why dir is a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = std::string(dir) + "/";
        // main reads every uniform, since a GLSL compiler may drop unused ones and their values
        // could then not be looked up. The zero-weighted texture read keeps the varying and the
        // sampler in use without changing the colour.
        write("tint.fsh", R"(
            varying vec2 v_texCoord;
            uniform float u_amount;
            uniform vec2 u_pair;
            uniform vec3 u_three;
            uniform vec4 u_four;
            void main() { gl_FragColor = vec4(u_amount, u_pair.y, u_three.z, u_four.w) + 0.0 * texture2D(CC_Texture0, v_texCoord); }
        )");
        // Readable but not compilable, which separates a build failure from a missing file.
        write("broken.fsh", "void main() { this is not glsl }");
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so a test that writes another file here has to add
        // its name to this list.
        for (const char* name : {"tint.fsh", "broken.fsh"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
        FilterPrograms::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // filter reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder + name) << text; }
    std::string path(const std::string& name) const { return folder + name; }
    // The text with the fragment file named.
    std::string text(const std::string& rest) const { return "{\"frag\": \"" + path("tint.fsh") + "\"" + rest + "}"; }

    // Needs a filter that already has a program state. The result can be null for a name the
    // program does not have.
    const engine::UniformValue* uniform(CustomFilter* filter, const char* name) {
        return filter->getGLProgramState()->getUniformValue(name);
    }

    std::string folder;
};

TEST_F(CustomFilters, FragmentOnlyUsesTheBuiltInVertexSourceAndWritesEachUniformKind) {
    CustomFilter* filter = CustomFilter::create();
    std::string error;
    // Numbers and arrays of two to four numbers become uniforms. The array of five, the boolean
    // and the string are accepted without an error but set nothing.
    ASSERT_TRUE(
        filter->setParameter(text(R"(, "u_amount": 0.5, "u_pair": [1, 2], "u_three": [1, 2, 3], "u_four": [1, 2, 3, 4],
               "u_five": [1, 2, 3, 4, 5], "u_flag": true, "u_name": "x")"),
                             &error))
        << error;
    ASSERT_NE(filter->getProgram(), nullptr);
    filter->setUniforms(nullptr);
    using Kind = engine::UniformValue::Kind;
    EXPECT_EQ(uniform(filter, "u_amount")->getKind(), Kind::FLOAT);
    EXPECT_EQ(uniform(filter, "u_pair")->getKind(), Kind::VEC2);
    EXPECT_EQ(uniform(filter, "u_three")->getKind(), Kind::VEC3);
    EXPECT_EQ(uniform(filter, "u_four")->getKind(), Kind::VEC4);
    // Either outcome counts as ignored: no uniform value at all, or one that was never given a
    // kind.
    for (const char* ignored : {"u_five", "u_flag", "u_name"})
        EXPECT_TRUE(!uniform(filter, ignored) || uniform(filter, ignored)->getKind() == Kind::NONE) << ignored;
}

// Identical texts still build separate programs; sharing starts when both name the same
// shaderName.
TEST_F(CustomFilters, OnlyAShaderNameSharesTheProgram) {
    CustomFilter* a = CustomFilter::create(text(""));
    CustomFilter* b = CustomFilter::create(text(""));
    ASSERT_NE(a->getProgram(), nullptr);
    EXPECT_NE(a->getProgram(), b->getProgram());
    engine::GLProgramCache::getInstance()->addGLProgram(nullptr, "varnokt_test_tint");
    CustomFilter* c = CustomFilter::create(text(R"(, "shaderName": "varnokt_test_tint")"));
    CustomFilter* d = CustomFilter::create(text(R"(, "shaderName": "varnokt_test_tint")"));
    ASSERT_NE(c->getProgram(), nullptr);
    EXPECT_EQ(c->getProgram(), d->getProgram());
    // Empties the key again, so a later test using this name builds its own program.
    engine::GLProgramCache::getInstance()->addGLProgram(nullptr, "varnokt_test_tint");
}

TEST_F(CustomFilters, ASecondTextKeepsTheShadersAndChangesTheUniforms) {
    CustomFilter* filter = CustomFilter::create(text(R"(, "u_amount": 0.25)"));
    engine::GLProgram* program = filter->getProgram();
    ASSERT_NE(program, nullptr);
    // The bare name "broken.fsh" is neither looked up nor compiled, as the filter already has a
    // program. getFragFile() then reports the new name although the old shader is still in use.
    ASSERT_TRUE(filter->setParameter(R"({"frag": "broken.fsh", "u_amount": 0.75})"));
    EXPECT_EQ(filter->getProgram(), program);
    EXPECT_EQ(filter->getFragFile(), "broken.fsh");
}

struct BadText {
    // Also selects the shader file: the test compares it with "ShaderThatDoesNotCompile", so
    // renaming that row means changing the test too.
    const char* name;
    const char* text; // %s is the tint shader's path
    // A part of the expected message, not the whole of it.
    const char* reason;
};

// 150,000 nested arrays: once a stack overflow in the parser.
const std::string kDeepText = "{\"u_pair\": " + std::string(150000, '[') + std::string(150000, ']') + "}";

// The first row keeps a pointer into kDeepText, so that string must stay defined above this table,
// in the same file, to be initialised first. Its brackets balance, leaving depth as the one thing
// wrong with it.
const BadText kBadTexts[] = {
    {"NestedTooDeep", kDeepText.c_str(), "nested deeper than 256 levels"},
    {"NotJson", "{\"frag\": ", "not JSON"},
    {"NotAnObject", "[1, 2]", "not a JSON object"},
    {"FileNameNotAString", "{\"frag\": 5}", "\"frag\" is not a string"},
    {"ArrayWithAString", "{\"frag\": \"%s\", \"u_pair\": [1, \"2\"]}", "holds something that is not a number"},
    {"MissingShaderFile", "{\"frag\": \"no-such-shader.fsh\"}", "cannot read the shader file 'no-such-shader.fsh'"},
    {"ShaderThatDoesNotCompile", "{\"frag\": \"%s\"}", "do not build"},
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class CustomFilterErrors : public CustomFilters, public ::testing::WithParamInterface<BadText> {};

TEST_P(CustomFilterErrors, ChangeNothingAndSayWhy) {
    CustomFilter* filter = CustomFilter::create();
    std::string text = GetParam().text;
    // Replaces the first placeholder only, so a row can hold at most one. Rows without one are
    // used as they are.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2,
                     path(std::string(GetParam().name) == "ShaderThatDoesNotCompile" ? "broken.fsh" : "tint.fsh"));
    std::string error;
    EXPECT_FALSE(filter->setParameter(text, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The filter started without a program, so null shows that the failed text left nothing half
    // prepared.
    EXPECT_EQ(filter->getProgram(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Filters, CustomFilterErrors, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomFilters, ABadTextKeepsTheEarlierUniforms) {
    CustomFilter* filter = CustomFilter::create(text(R"(, "u_amount": 0.25)"));
    ASSERT_NE(filter->getProgram(), nullptr);
    // Reuses the name u_amount with a bad array. Had any of it been taken over, the kind read
    // below would no longer be FLOAT.
    EXPECT_FALSE(filter->setParameter("{\"u_amount\": [1, \"x\"]}"));
    filter->setUniforms(nullptr);
    EXPECT_EQ(uniform(filter, "u_amount")->getKind(), engine::UniformValue::Kind::FLOAT);
}

} // namespace
