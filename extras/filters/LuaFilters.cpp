// The filter classes of module cc and the module registrar, which also
// registers the filtered sprites in their place in the order.

#include <string>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "extras/ExtrasRegistrars.h"
#include "extras/filters/BlurFilters.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/CustomFilter.h"
#include "extras/filters/EffectFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "extras/filters/LuaFiltersSupport.h"

using namespace engine::extension;
using namespace filter_bindings;

namespace {

// ---- cc.Filter --------------------------------------------------------------

int lua_engine_extension_filter_Filter_new(lua_State* L) { return newObject<Filter>(L, "cc.Filter"); }

// The C functions here are called by Lua with the receiver at stack index 1. argCount leaves the
// receiver out, so filter:getGLProgramState() counts 0 arguments, while a call with one argument
// counts 1 and finds it at index 2.
int lua_engine_extension_filter_Filter_getGLProgramState(lua_State* L) {
    Filter* filter = self<Filter>(L, "cc.Filter", "cc.Filter:getGLProgramState");
    if (argCount(L) != 0)
        return wrongCount(L, "cc.Filter:getGLProgramState");
    // The template type and the script class name are separate arguments and nothing here ties
    // them together, so a change to one needs the same change to the other. The value returned is
    // the count of results the script receives.
    return pushObject<engine::GLProgramState>(L, "cc.GLProgramState", filter->getGLProgramState());
}

int lua_engine_extension_filter_Filter_getProgram(lua_State* L) {
    Filter* filter = self<Filter>(L, "cc.Filter", "cc.Filter:getProgram");
    if (argCount(L) != 0)
        return wrongCount(L, "cc.Filter:getProgram");
    return pushObject<engine::GLProgram>(L, "cc.GLProgram", filter->getProgram());
}

int lua_engine_extension_filter_Filter_draw(lua_State* L) {
    Filter* filter = self<Filter>(L, "cc.Filter", "cc.Filter:draw");
    if (argCount(L) != 0)
        return wrongCount(L, "cc.Filter:draw");
    filter->draw();
    // A return of 0 tells Lua that the call yields no values. The setters below end in the same
    // way, so a script cannot chain calls on them.
    return 0;
}

// initSprite(sprite), for cc.Filter and the classes that list it again.
template <class T>
int initSprite(lua_State* L, const char* scriptClass, const char* label) {
    // T and scriptClass have to name the same class, since T decides which C++ initSprite is
    // called and scriptClass is the name self is given for the receiver. The label serves the
    // receiver lookup as well as the messages about wrong arguments.
    T* filter = self<T>(L, scriptClass, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    FilteredSprite* sprite = objectArgument<FilteredSprite>(L, 2, "cc.FilteredSprite");
    // The null check comes before the filter is touched, so an argument that is not a filtered
    // sprite leaves the filter as it was.
    if (!sprite)
        return refused(label, "the argument is not a cc.FilteredSprite");
    filter->initSprite(sprite);
    return 0;
}

int lua_engine_extension_filter_Filter_initSprite(lua_State* L) {
    return initSprite<Filter>(L, "cc.Filter", "cc.Filter:initSprite");
}

// ---- forms shared by several classes ----------------------------------------

// setParameter(number) on a single-parameter filter.
template <class T>
int setOneNumber(lua_State* L, const char* scriptClass, const char* label) {
    // T must have a setParameter that accepts one float. The count and the conversion are both
    // settled before that call, so a refused argument never half-applies: the starting 0 in value
    // does not reach the filter.
    T* filter = self<T>(L, scriptClass, label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    float value = 0;
    if (!toFloat(L, 2, &value))
        return refused(label, "the argument is not a number");
    filter->setParameter(value);
    return 0;
}

// create() or create(number) of a single-parameter filter.
template <class T>
int createWithOptionalNumber(lua_State* L, const char* scriptClass, const char* label) {
    // The creators have no self call, because index 1 then holds the class table and not an
    // object. For cc.HueFilter:create(90), argc is 1 and the 90 is read from index 2. With a dot
    // in place of the colon, 90 would sit at index 1 and be taken for the receiver.
    const int argc = argCount(L);
    // The empty form goes to T::create() and so keeps whatever defaults the class has. It is not
    // the same as create(0), which passes an explicit 0 to T::create(float).
    if (argc == 0)
        return pushObject<T>(L, scriptClass, T::create());
    if (argc != 1)
        return wrongCount(L, label);
    float value = 0;
    if (!toFloat(L, 2, &value))
        return refused(label, "the argument is not a number");
    return pushObject<T>(L, scriptClass, T::create(value));
}

// create() or create(n numbers): the numbers go to the class's creator.
template <class T, int N, class Make>
int createWithNumbers(lua_State* L, const char* scriptClass, const char* label, Make make) {
    // N is given by hand and sets both the accepted count and the size of the buffer, while Make
    // is deduced from the lambda. The lambda must read exactly v[0] to v[N-1] and return a T
    // pointer. For RGBFilter with N = 3, create(0.2, 0.5, 1) fills values with those three
    // numbers; create(0.2) is a wrong count.
    const int argc = argCount(L);
    if (argc == 0)
        return pushObject<T>(L, scriptClass, T::create());
    if (argc != N)
        return wrongCount(L, label);
    // The buffer starts uninitialised, so make may run only after toFloats has succeeded for the
    // whole array.
    float values[N];
    if (!toFloats(L, values))
        return refused(label, "an argument is not a number");
    return pushObject<T>(L, scriptClass, make(values));
}

// setParameter(n numbers).
template <class T, int N, class Set>
int setNumbers(lua_State* L, const char* scriptClass, const char* label, Set set) {
    // The setter counterpart of createWithNumbers, with one difference: there is no empty form, so
    // a count of 0 is wrong here. The set lambda gets the typed filter and the N converted
    // numbers, and is skipped when a conversion fails.
    T* filter = self<T>(L, scriptClass, label);
    if (argCount(L) != N)
        return wrongCount(L, label);
    float values[N];
    if (!toFloats(L, values))
        return refused(label, "an argument is not a number");
    set(filter, values);
    return 0;
}

// The class name is pasted into the function name and also turned into text, so Class = HueFilter
// gives lua_engine_extension_filter_HueFilter_new and the joined literal "cc.HueFilter".
// VARNOKT_FN builds the same function name later, so the two patterns must change together.
#define VARNOKT_FILTER_NEW(Class)                                                                                      \
    int lua_engine_extension_filter_##Class##_new(lua_State* L) { return newObject<Class>(L, "cc." #Class); }

// This passes the class's own script name instead of "cc.Filter", so the receiver lookup and the
// messages speak of the subclass. A class needs it only when its registration table lists
// initSprite; otherwise the entry of its base serves.
#define VARNOKT_FILTER_INIT_SPRITE(Class)                                                                              \
    int lua_engine_extension_filter_##Class##_initSprite(lua_State* L) {                                               \
        return initSprite<Class>(L, "cc." #Class, "cc." #Class ":initSprite");                                         \
    }

// A class fits this macro if it has create(), create(float) and setParameter(float). One with
// other parameters needs its own functions, as GrayFilter and SharpenFilter have below.
#define VARNOKT_SINGLE_PARAM_BINDINGS(Class)                                                                           \
    VARNOKT_FILTER_NEW(Class)                                                                                          \
    int lua_engine_extension_filter_##Class##_setParameter(lua_State* L) {                                             \
        return setOneNumber<Class>(L, "cc." #Class, "cc." #Class ":setParameter");                                     \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_create(lua_State* L) {                                                   \
        return createWithOptionalNumber<Class>(L, "cc." #Class, "cc." #Class ":create");                               \
    }

// Each use expands to three complete functions, so no semicolon follows. Adding a class here only
// defines the functions; scripts see it once it also has a VARNOKT_REGISTER entry and a call in
// registerAll.
VARNOKT_SINGLE_PARAM_BINDINGS(BrightnessFilter)
VARNOKT_SINGLE_PARAM_BINDINGS(ContrastFilter)
VARNOKT_SINGLE_PARAM_BINDINGS(ExposureFilter)
VARNOKT_SINGLE_PARAM_BINDINGS(GammaFilter)
VARNOKT_SINGLE_PARAM_BINDINGS(HueFilter)
VARNOKT_SINGLE_PARAM_BINDINGS(SaturationFilter)

// ---- bases of the single-parameter filters and the blurs --------------------

VARNOKT_FILTER_NEW(SingleFloatParamFilter)
int lua_engine_extension_filter_SingleFloatParamFilter_setParameter(lua_State* L) {
    // This base has new and setParameter but no create, so it cannot use
    // VARNOKT_SINGLE_PARAM_BINDINGS, which would also call T::create().
    return setOneNumber<SingleFloatParamFilter>(L, "cc.SingleFloatParamFilter",
                                                "cc.SingleFloatParamFilter:setParameter");
}

// The setParameter below also serves the four concrete blurs. Their tables do not list that name,
// so a script call such as blur:setParameter(2) is looked up in their base, cc.BlurBaseFilter.
// Removing it would change what those classes offer to scripts.
VARNOKT_FILTER_NEW(BlurBaseFilter)
int lua_engine_extension_filter_BlurBaseFilter_setParameter(lua_State* L) {
    return setOneNumber<BlurBaseFilter>(L, "cc.BlurBaseFilter", "cc.BlurBaseFilter:setParameter");
}

// Only new and create are generated. Both create forms still return an object of the concrete blur
// class, whereas setting the value later goes through the base class's entry.
#define VARNOKT_BLUR_BINDINGS(Class)                                                                                   \
    VARNOKT_FILTER_NEW(Class)                                                                                          \
    int lua_engine_extension_filter_##Class##_create(lua_State* L) {                                                   \
        return createWithOptionalNumber<Class>(L, "cc." #Class, "cc." #Class ":create");                               \
    }

// All four blurs get the same pair of functions, and the two Gaussian ones additionally get an
// initSprite of their own, which their registration tables list.
VARNOKT_BLUR_BINDINGS(HBlurFilter)
VARNOKT_BLUR_BINDINGS(VBlurFilter)
VARNOKT_BLUR_BINDINGS(GaussianHBlurFilter)
VARNOKT_BLUR_BINDINGS(GaussianVBlurFilter)
VARNOKT_FILTER_INIT_SPRITE(GaussianHBlurFilter)
VARNOKT_FILTER_INIT_SPRITE(GaussianVBlurFilter)

// ---- cc.GrayFilter -----------------------------------------------------------

VARNOKT_FILTER_NEW(GrayFilter)

// The weights from a colour table, three numbers (alpha weight 0) or four.
bool grayWeights(lua_State* L, int argc, engine::Color4F* weights) {
    // The caller must have checked that argc is 1, 3 or 4, because the loop below would write past
    // v for a larger count. The zeros matter for three numbers: (0.3, 0.6, 0.1) leaves v[3]
    // untouched and gives Color4F(0.3, 0.6, 0.1, 0).
    float v[4] = {0, 0, 0, 0};
    // A single argument is always handed to the colour reader and never tried as a plain number,
    // so one number is not a short form for equal weights.
    if (argc == 1)
        return luaval_to_color4f(L, 2, weights);
    // Weight i sits at stack index 2 + i, so four numbers come from indexes 2 to 5. The numbers
    // gather in v first, and weights is written only when every conversion has succeeded.
    for (int i = 0; i < argc; ++i)
        if (!toFloat(L, 2 + i, &v[i]))
            return false;
    *weights = engine::Color4F(v[0], v[1], v[2], v[3]);
    return true;
}

int lua_engine_extension_filter_GrayFilter_setParameter(lua_State* L) {
    constexpr const char* label = "cc.GrayFilter:setParameter";
    GrayFilter* filter = self<GrayFilter>(L, "cc.GrayFilter", label);
    const int argc = argCount(L);
    // Two arguments are turned away along with the other odd counts, since they match neither a
    // colour table nor a set of weights. This check is also what keeps grayWeights within its
    // four-element array.
    if (argc != 1 && argc != 3 && argc != 4)
        return wrongCount(L, label);
    engine::Color4F weights;
    if (!grayWeights(L, argc, &weights))
        return refused(label, "the weights are not a colour or numbers");
    filter->setParameter(weights);
    return 0;
}

int lua_engine_extension_filter_GrayFilter_create(lua_State* L) {
    constexpr const char* label = "cc.GrayFilter:create";
    const int argc = argCount(L);
    // The empty form must be taken before grayWeights is reached. With argc = 0 its loop would not
    // run and it would report success with four zero weights, which would replace the class's
    // defaults.
    if (argc == 0)
        return pushObject<GrayFilter>(L, "cc.GrayFilter", GrayFilter::create());
    if (argc != 1 && argc != 3 && argc != 4)
        return wrongCount(L, label);
    engine::Color4F weights;
    if (!grayWeights(L, argc, &weights))
        return refused(label, "the weights are not a colour or numbers");
    return pushObject<GrayFilter>(L, "cc.GrayFilter", GrayFilter::create(weights));
}

// ---- cc.SepiaFilter ----------------------------------------------------------

VARNOKT_FILTER_NEW(SepiaFilter)

int lua_engine_extension_filter_SepiaFilter_setParameter(lua_State* L) {
    // Unlike the other setters, this one takes no arguments, so passing a number is a wrong count.
    // A number can be given only through create, which uses the shared optional-number form.
    SepiaFilter* filter = self<SepiaFilter>(L, "cc.SepiaFilter", "cc.SepiaFilter:setParameter");
    if (argCount(L) != 0)
        return wrongCount(L, "cc.SepiaFilter:setParameter");
    filter->setParameter();
    return 0;
}

int lua_engine_extension_filter_SepiaFilter_create(lua_State* L) {
    return createWithOptionalNumber<SepiaFilter>(L, "cc.SepiaFilter", "cc.SepiaFilter:create");
}

// ---- cc.RGBFilter, cc.HazeFilter, cc.ZoomBlurFilter, cc.MotionBlurFilter -----

VARNOKT_FILTER_NEW(RGBFilter)
int lua_engine_extension_filter_RGBFilter_setParameter(lua_State* L) {
    // The lambda unpacks the array into separate arguments, because RGBFilter::setParameter takes
    // three values and not a pointer. Reading v[2] is within bounds because N = 3 sizes the
    // buffer; if the parameter list changes, N and the lambda change together.
    return setNumbers<RGBFilter, 3>(L, "cc.RGBFilter", "cc.RGBFilter:setParameter",
                                    [](RGBFilter* f, const float* v) { f->setParameter(v[0], v[1], v[2]); });
}
int lua_engine_extension_filter_RGBFilter_create(lua_State* L) {
    return createWithNumbers<RGBFilter, 3>(L, "cc.RGBFilter", "cc.RGBFilter:create",
                                           [](const float* v) { return RGBFilter::create(v[0], v[1], v[2]); });
}

VARNOKT_FILTER_NEW(HazeFilter)
int lua_engine_extension_filter_HazeFilter_setParameter(lua_State* L) {
    return setNumbers<HazeFilter, 2>(L, "cc.HazeFilter", "cc.HazeFilter:setParameter",
                                     [](HazeFilter* f, const float* v) { f->setParameter(v[0], v[1]); });
}
int lua_engine_extension_filter_HazeFilter_create(lua_State* L) {
    // The create lambda lists the same values in the same order as the setter above, so a script
    // may pass identical numbers to either. With N = 2, create accepts 0 or 2 numbers and rejects
    // 1.
    return createWithNumbers<HazeFilter, 2>(L, "cc.HazeFilter", "cc.HazeFilter:create",
                                            [](const float* v) { return HazeFilter::create(v[0], v[1]); });
}

VARNOKT_FILTER_NEW(ZoomBlurFilter)
int lua_engine_extension_filter_ZoomBlurFilter_setParameter(lua_State* L) {
    return setNumbers<ZoomBlurFilter, 3>(L, "cc.ZoomBlurFilter", "cc.ZoomBlurFilter:setParameter",
                                         [](ZoomBlurFilter* f, const float* v) { f->setParameter(v[0], v[1], v[2]); });
}
int lua_engine_extension_filter_ZoomBlurFilter_create(lua_State* L) {
    // create(v0, v1, v2) and setParameter share the count of 3, but only create also accepts an
    // empty call.
    return createWithNumbers<ZoomBlurFilter, 3>(L, "cc.ZoomBlurFilter", "cc.ZoomBlurFilter:create", [](const float* v) {
        return ZoomBlurFilter::create(v[0], v[1], v[2]);
    });
}

VARNOKT_FILTER_NEW(MotionBlurFilter)
VARNOKT_FILTER_INIT_SPRITE(MotionBlurFilter)
int lua_engine_extension_filter_MotionBlurFilter_setParameter(lua_State* L) {
    // The generic helpers differ for this class only in N and the lambda; its initSprite comes
    // from the macro above because its registration table lists that name.
    return setNumbers<MotionBlurFilter, 2>(L, "cc.MotionBlurFilter", "cc.MotionBlurFilter:setParameter",
                                           [](MotionBlurFilter* f, const float* v) { f->setParameter(v[0], v[1]); });
}
int lua_engine_extension_filter_MotionBlurFilter_create(lua_State* L) {
    return createWithNumbers<MotionBlurFilter, 2>(L, "cc.MotionBlurFilter", "cc.MotionBlurFilter:create",
                                                  [](const float* v) { return MotionBlurFilter::create(v[0], v[1]); });
}

// ---- cc.SharpenFilter --------------------------------------------------------

VARNOKT_FILTER_NEW(SharpenFilter)
VARNOKT_FILTER_INIT_SPRITE(SharpenFilter)

// (sharpness, amount) or (sharpness, width factor, height factor).
template <class Apply>
int sharpenForms(lua_State* L, const char* label, Apply apply) {
    // The argument count alone picks the form, and the types passed to apply then pick the C++
    // overload: (float, int) for two arguments, (float, float, float) for three. For example,
    // (0.5, 2) calls apply(0.5f, 2), while (0.5, 1, 1) calls it with three floats. The return
    // value of apply becomes the count of Lua results.
    const int argc = argCount(L);
    if (argc == 2) {
        float sharpness = 0;
        int amount = 0;
        // The second argument goes through the integer reader, not toFloat, so that amount arrives
        // as an int and selects the two-value overload. If the first conversion fails, the second
        // is not tried.
        if (!toFloat(L, 2, &sharpness) || !luaval_to_int32(L, 3, &amount))
            return refused(label, "the arguments are not a number and an integer");
        return apply(sharpness, amount);
    }
    if (argc == 3) {
        float v[3];
        if (!toFloats(L, v))
            return refused(label, "an argument is not a number");
        return apply(v[0], v[1], v[2]);
    }
    // A call with no arguments also ends here. That is right for setParameter, which has no empty
    // form; create deals with the empty call before it gets this far.
    return wrongCount(L, label);
}

int lua_engine_extension_filter_SharpenFilter_setParameter(lua_State* L) {
    SharpenFilter* filter = self<SharpenFilter>(L, "cc.SharpenFilter", "cc.SharpenFilter:setParameter");
    // The generic lambda is compiled once for each call in sharpenForms, so SharpenFilter must
    // offer both overloads even if scripts use only one. It returns 0 because a setter hands
    // nothing back.
    return sharpenForms(L, "cc.SharpenFilter:setParameter", [filter](auto... values) {
        filter->setParameter(values...);
        return 0;
    });
}

int lua_engine_extension_filter_SharpenFilter_create(lua_State* L) {
    if (argCount(L) == 0)
        return pushObject<SharpenFilter>(L, "cc.SharpenFilter", SharpenFilter::create());
    // Here the lambda captures L, as it has to push the new object itself, and its result is
    // passed on through sharpenForms as the count of Lua results.
    return sharpenForms(L, "cc.SharpenFilter:create", [L](auto... values) {
        return pushObject<SharpenFilter>(L, "cc.SharpenFilter", SharpenFilter::create(values...));
    });
}

// ---- cc.DropShadowFilter, cc.TestFilter: the number plays no part ------------

#define VARNOKT_IGNORED_NUMBER_BINDINGS(Class)                                                                         \
    VARNOKT_FILTER_NEW(Class)                                                                                          \
    VARNOKT_FILTER_INIT_SPRITE(Class)                                                                                  \
    int lua_engine_extension_filter_##Class##_setParameter(lua_State* L) {                                             \
        self<Class>(L, "cc." #Class, "cc." #Class ":setParameter");                                                    \
        if (argCount(L) != 1)                                                                                          \
            return wrongCount(L, "cc." #Class ":setParameter");                                                        \
        return 0;                                                                                                      \
    }                                                                                                                  \
    int lua_engine_extension_filter_##Class##_create(lua_State* L) {                                                   \
        return createWithOptionalNumber<Class>(L, "cc." #Class, "cc." #Class ":create");                               \
    }

// The generated setParameter looks up the receiver and checks that there is one argument, but
// never reads it, so a string passes as well as a number and the filter is not called. The
// generated create is stricter: it goes through createWithOptionalNumber and refuses an argument
// that is not a number.
VARNOKT_IGNORED_NUMBER_BINDINGS(DropShadowFilter)
VARNOKT_IGNORED_NUMBER_BINDINGS(TestFilter)

// ---- cc.MaskFilter -----------------------------------------------------------

VARNOKT_FILTER_NEW(MaskFilter)
VARNOKT_FILTER_INIT_SPRITE(MaskFilter)

int lua_engine_extension_filter_MaskFilter_setParameter(lua_State* L) {
    constexpr const char* label = "cc.MaskFilter:setParameter";
    MaskFilter* filter = self<MaskFilter>(L, "cc.MaskFilter", label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    std::string name;
    // The string is read into a local std::string first, so an argument that cannot be converted
    // leaves the filter's present mask settings alone.
    if (!luaval_to_std_string(L, 2, &name))
        return refused(label, "the argument is not a string");
    filter->setParameter(name);
    return 0;
}

int lua_engine_extension_filter_MaskFilter_setIsSpriteFrame(lua_State* L) {
    constexpr const char* label = "cc.MaskFilter:setIsSpriteFrame";
    MaskFilter* filter = self<MaskFilter>(L, "cc.MaskFilter", label);
    if (argCount(L) != 1)
        return wrongCount(L, label);
    bool flag = false;
    if (!luaval_to_boolean(L, 2, &flag))
        return refused(label, "the argument is not a boolean");
    // Only the flag is passed on. This binding does not call setParameter, so a script that wants
    // both a new name and a new flag makes two calls.
    filter->setIsSpriteFrame(flag);
    return 0;
}

int lua_engine_extension_filter_MaskFilter_create(lua_State* L) {
    constexpr const char* label = "cc.MaskFilter:create";
    const int argc = argCount(L);
    if (argc == 0)
        return pushObject<MaskFilter>(L, "cc.MaskFilter", MaskFilter::create());
    if (argc != 1)
        return wrongCount(L, label);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name))
        return refused(label, "the argument is not a string");
    // The single string is handed to MaskFilter::create, while createWithSpriteFrameName hands its
    // own to a different creator. The argument looks the same in both, so only the function the
    // script calls tells the two meanings apart.
    return pushObject<MaskFilter>(L, "cc.MaskFilter", MaskFilter::create(name));
}

int lua_engine_extension_filter_MaskFilter_createWithSpriteFrameName(lua_State* L) {
    constexpr const char* label = "cc.MaskFilter:createWithSpriteFrameName";
    // There is no empty form here, in contrast to create: exactly one string is required.
    if (argCount(L) != 1)
        return wrongCount(L, label);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name))
        return refused(label, "the argument is not a string");
    return pushObject<MaskFilter>(L, "cc.MaskFilter", MaskFilter::createWithSpriteFrameName(name));
}

// ---- cc.CustomFilter: a bad text is a script error ---------------------------

VARNOKT_FILTER_NEW(CustomFilter)

bool readText(lua_State* L, const char* label, std::string* text) {
    // A false result means that the problem has already been reported through wrongCount or
    // refused, so callers just return 0 and add no message of their own. The text is meaningful
    // only when the result is true.
    if (argCount(L) != 1) {
        wrongCount(L, label);
        return false;
    }
    if (!luaval_to_std_string(L, 2, text)) {
        refused(label, "the argument is not a string");
        return false;
    }
    return true;
}

int lua_engine_extension_filter_CustomFilter_setParameter(lua_State* L) {
    constexpr const char* label = "cc.CustomFilter:setParameter";
    CustomFilter* filter = self<CustomFilter>(L, "cc.CustomFilter", label);
    std::string text, error;
    if (!readText(L, label, &text))
        return 0;
    // Two kinds of failure part here. A wrong count or a non-string has already ended the call
    // with 0 results, whereas a text the filter rejects raises a Lua error, which stops the script
    // unless it runs under pcall. The message reads "cc.CustomFilter:setParameter: " followed by
    // the text from error.
    if (!filter->setParameter(text, &error))
        return luaL_error(L, "%s: %s", label, error.c_str());
    return 0;
}

int lua_engine_extension_filter_CustomFilter_create(lua_State* L) {
    constexpr const char* label = "cc.CustomFilter:create";
    // Zero arguments must be handled before readText, which accepts exactly one and would report
    // an empty call as a wrong count.
    if (argCount(L) == 0)
        return pushObject<CustomFilter>(L, "cc.CustomFilter", CustomFilter::create());
    std::string text, error;
    if (!readText(L, label, &text))
        return 0;
    // The filter is made empty and the text applied afterwards, because setParameter is the call
    // that supplies an error message. A null filter skips that step, so it is not dereferenced,
    // and goes on to pushObject as null. When the text is rejected, luaL_error does not return, so
    // the script gets no filter.
    CustomFilter* filter = CustomFilter::create();
    if (filter && !filter->setParameter(text, &error))
        return luaL_error(L, "%s: %s", label, error.c_str());
    return pushObject<CustomFilter>(L, "cc.CustomFilter", filter);
}

} // namespace

// ---- class registrars ----------------------------------------------------------

#define VARNOKT_FN(Class, name)                                                                                        \
    { #name, lua_engine_extension_filter_##Class##_##name }

int lua_engine_extension_filter_registerClass_Filter(lua_State* L) {
    // VARNOKT_FN(Filter, draw) becomes {"draw", lua_engine_extension_filter_Filter_draw}, so the
    // script name and the function name cannot drift apart. The pair of null pointers marks the
    // end of the list, as luaL_Reg arrays require, and must stay last.
    static const luaL_Reg functions[] = {
        VARNOKT_FN(Filter, new),        VARNOKT_FN(Filter, getGLProgramState), VARNOKT_FN(Filter, draw),
        VARNOKT_FN(Filter, initSprite), VARNOKT_FN(Filter, getProgram),        {nullptr, nullptr},
    };
    // This class is registered by hand and not through VARNOKT_REGISTER, but with the same
    // arguments in the same places. Its base is cc.Ref, and it is the root from which the other
    // filters descend.
    tolua_registerclass(L, "Filter", "cc.Filter", "cc.Ref", nullptr, -1, functions, typeid(Filter).name());
    return 1;
}

// The variable arguments hold the function entries, and the macro adds the terminating pair
// itself, so a caller must not. The base is passed as a full script name, including "cc.", while
// the class is passed bare and gets the prefix here. The functions lie outside the unnamed
// namespace, unlike the bindings they list, and so can be called from other source files.
#define VARNOKT_REGISTER(Class, base, ...)                                                                             \
    int lua_engine_extension_filter_registerClass_##Class(lua_State* L) {                                              \
        static const luaL_Reg functions[] = {__VA_ARGS__, {nullptr, nullptr}};                                         \
        tolua_registerclass(L, #Class, "cc." #Class, base, nullptr, -1, functions, typeid(Class).name());              \
        return 1;                                                                                                      \
    }

// A table lists only what a class defines for itself; other names come from its base. So
// cc.HueFilter offers draw through cc.SingleFloatParamFilter and then cc.Filter, and a Gaussian
// blur passes through cc.BlurBaseFilter first. The base given here should match the C++ base,
// since an inherited binding treats the object as that base type.
VARNOKT_REGISTER(RGBFilter, "cc.Filter", VARNOKT_FN(RGBFilter, new), VARNOKT_FN(RGBFilter, setParameter),
                 VARNOKT_FN(RGBFilter, create))
VARNOKT_REGISTER(TestFilter, "cc.Filter", VARNOKT_FN(TestFilter, new), VARNOKT_FN(TestFilter, setParameter),
                 VARNOKT_FN(TestFilter, initSprite), VARNOKT_FN(TestFilter, create))
VARNOKT_REGISTER(ZoomBlurFilter, "cc.Filter", VARNOKT_FN(ZoomBlurFilter, new), VARNOKT_FN(ZoomBlurFilter, setParameter),
                 VARNOKT_FN(ZoomBlurFilter, create))
VARNOKT_REGISTER(MotionBlurFilter, "cc.Filter", VARNOKT_FN(MotionBlurFilter, new),
                 VARNOKT_FN(MotionBlurFilter, setParameter), VARNOKT_FN(MotionBlurFilter, initSprite),
                 VARNOKT_FN(MotionBlurFilter, create))
VARNOKT_REGISTER(MaskFilter, "cc.Filter", VARNOKT_FN(MaskFilter, new), VARNOKT_FN(MaskFilter, setParameter),
                 VARNOKT_FN(MaskFilter, initSprite), VARNOKT_FN(MaskFilter, setIsSpriteFrame),
                 VARNOKT_FN(MaskFilter, create), VARNOKT_FN(MaskFilter, createWithSpriteFrameName))
VARNOKT_REGISTER(DropShadowFilter, "cc.Filter", VARNOKT_FN(DropShadowFilter, new),
                 VARNOKT_FN(DropShadowFilter, setParameter), VARNOKT_FN(DropShadowFilter, initSprite),
                 VARNOKT_FN(DropShadowFilter, create))
VARNOKT_REGISTER(SingleFloatParamFilter, "cc.Filter", VARNOKT_FN(SingleFloatParamFilter, new),
                 VARNOKT_FN(SingleFloatParamFilter, setParameter))
VARNOKT_REGISTER(BlurBaseFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(BlurBaseFilter, new),
                 VARNOKT_FN(BlurBaseFilter, setParameter))
VARNOKT_REGISTER(GaussianHBlurFilter, "cc.BlurBaseFilter", VARNOKT_FN(GaussianHBlurFilter, new),
                 VARNOKT_FN(GaussianHBlurFilter, initSprite), VARNOKT_FN(GaussianHBlurFilter, create))
VARNOKT_REGISTER(ExposureFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(ExposureFilter, new),
                 VARNOKT_FN(ExposureFilter, setParameter), VARNOKT_FN(ExposureFilter, create))
VARNOKT_REGISTER(SharpenFilter, "cc.Filter", VARNOKT_FN(SharpenFilter, new), VARNOKT_FN(SharpenFilter, setParameter),
                 VARNOKT_FN(SharpenFilter, initSprite), VARNOKT_FN(SharpenFilter, create))
VARNOKT_REGISTER(HBlurFilter, "cc.BlurBaseFilter", VARNOKT_FN(HBlurFilter, new), VARNOKT_FN(HBlurFilter, create))
VARNOKT_REGISTER(BrightnessFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(BrightnessFilter, new),
                 VARNOKT_FN(BrightnessFilter, setParameter), VARNOKT_FN(BrightnessFilter, create))
VARNOKT_REGISTER(SaturationFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(SaturationFilter, new),
                 VARNOKT_FN(SaturationFilter, setParameter), VARNOKT_FN(SaturationFilter, create))
VARNOKT_REGISTER(HueFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(HueFilter, new),
                 VARNOKT_FN(HueFilter, setParameter), VARNOKT_FN(HueFilter, create))
VARNOKT_REGISTER(ContrastFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(ContrastFilter, new),
                 VARNOKT_FN(ContrastFilter, setParameter), VARNOKT_FN(ContrastFilter, create))
VARNOKT_REGISTER(HazeFilter, "cc.Filter", VARNOKT_FN(HazeFilter, new), VARNOKT_FN(HazeFilter, setParameter),
                 VARNOKT_FN(HazeFilter, create))
VARNOKT_REGISTER(GrayFilter, "cc.Filter", VARNOKT_FN(GrayFilter, new), VARNOKT_FN(GrayFilter, setParameter),
                 VARNOKT_FN(GrayFilter, create))
VARNOKT_REGISTER(GaussianVBlurFilter, "cc.BlurBaseFilter", VARNOKT_FN(GaussianVBlurFilter, new),
                 VARNOKT_FN(GaussianVBlurFilter, initSprite), VARNOKT_FN(GaussianVBlurFilter, create))
VARNOKT_REGISTER(CustomFilter, "cc.Filter", VARNOKT_FN(CustomFilter, new), VARNOKT_FN(CustomFilter, setParameter),
                 VARNOKT_FN(CustomFilter, create))
VARNOKT_REGISTER(SepiaFilter, "cc.Filter", VARNOKT_FN(SepiaFilter, new), VARNOKT_FN(SepiaFilter, setParameter),
                 VARNOKT_FN(SepiaFilter, create))
VARNOKT_REGISTER(VBlurFilter, "cc.BlurBaseFilter", VARNOKT_FN(VBlurFilter, new), VARNOKT_FN(VBlurFilter, create))
VARNOKT_REGISTER(GammaFilter, "cc.SingleFloatParamFilter", VARNOKT_FN(GammaFilter, new),
                 VARNOKT_FN(GammaFilter, setParameter), VARNOKT_FN(GammaFilter, create))

int lua_engine_extension_filter_registerAll(lua_State* L) {
    // This sets up tolua's own tables in the Lua state, which the module and class calls below
    // depend on, so it has to come first.
    tolua_open(L);
    // The cc table is looked up in the table on top of the stack and created if absent, so the
    // caller must have the enclosing table, such as the globals, on top on entry. An existing cc
    // table is kept, and these classes are added to it.
    tolua_module(L, "cc", 0);
    // This pushes the cc table, which makes it the place where the registrars put their classes.
    // They must therefore run between this call and tolua_endmodule.
    tolua_beginmodule(L, "cc");
    lua_engine_extension_filter_registerClass_FilteredSprite(L);
    // Filter bases come before the classes that name them: cc.Filter first, then
    // cc.SingleFloatParamFilter, then cc.BlurBaseFilter, and after these the concrete filters
    // built on them. A new filter belongs after its base. The registrars' return values are not
    // used here.
    lua_engine_extension_filter_registerClass_Filter(L);
    lua_engine_extension_filter_registerClass_RGBFilter(L);
    lua_engine_extension_filter_registerClass_TestFilter(L);
    lua_engine_extension_filter_registerClass_ZoomBlurFilter(L);
    lua_engine_extension_filter_registerClass_MotionBlurFilter(L);
    lua_engine_extension_filter_registerClass_FilteredSpriteWithMulti(L);
    lua_engine_extension_filter_registerClass_MaskFilter(L);
    lua_engine_extension_filter_registerClass_DropShadowFilter(L);
    lua_engine_extension_filter_registerClass_SingleFloatParamFilter(L);
    lua_engine_extension_filter_registerClass_BlurBaseFilter(L);
    lua_engine_extension_filter_registerClass_GaussianHBlurFilter(L);
    lua_engine_extension_filter_registerClass_ExposureFilter(L);
    lua_engine_extension_filter_registerClass_SharpenFilter(L);
    lua_engine_extension_filter_registerClass_HBlurFilter(L);
    lua_engine_extension_filter_registerClass_BrightnessFilter(L);
    lua_engine_extension_filter_registerClass_SaturationFilter(L);
    lua_engine_extension_filter_registerClass_HueFilter(L);
    lua_engine_extension_filter_registerClass_ContrastFilter(L);
    lua_engine_extension_filter_registerClass_HazeFilter(L);
    lua_engine_extension_filter_registerClass_FilteredSpriteWithOne(L);
    lua_engine_extension_filter_registerClass_GrayFilter(L);
    lua_engine_extension_filter_registerClass_GaussianVBlurFilter(L);
    lua_engine_extension_filter_registerClass_CustomFilter(L);
    lua_engine_extension_filter_registerClass_SepiaFilter(L);
    lua_engine_extension_filter_registerClass_VBlurFilter(L);
    lua_engine_extension_filter_registerClass_GammaFilter(L);
    // This takes the cc table off the stack again and balances tolua_beginmodule, so a return
    // added before it would leave the table behind.
    tolua_endmodule(L);
    return 1;
}
