// The generator on small tables written here: the quirks its table format
// has to express come out in the emitted code, and bad tables are refused
// with a message instead of producing code.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include "tests/support/case_names.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the real generator script as a child process on tables written into a private temporary
// directory. A test first calls writeModule or writeTable, then generate, and after that reads
// emitted files with generated or the printed text in output.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test's name together make the directory name, so tests of one run do
        // not write into each other's tables.
        dir = fs::temp_directory_path() /
              ("generator_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an interrupted run go first: an old out directory would make the checks
        // that nothing was written fail.
        fs::remove_all(dir);
        // The name of a parameterised test holds a '/', so the path can be two levels deep and
        // needs create_directories. The out directory is deliberately not made here, because the
        // refusal tests check that it does not exist.
        fs::create_directories(dir / "tables");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // generate() starts the child process.
    void writeTable(const std::string& name, const std::string& text) { std::ofstream(dir / "tables" / name) << text; }
    // The order is raw JSON, quotes included: "\"Ref\", \"Thing\"" gives "order": ["Ref",
    // "Thing"]. No unit is named, and the emitted files then start with the module's name, as in
    // cc_things.cpp.
    void writeModule(const std::string& order) {
        writeTable("module.json", "{\"module\": \"cc\", \"order\": [" + order + "]}");
    }
    // Runs the generator; returns its exit status and keeps what it printed.
    int generate() {
        // The shell's 2>&1 joins the error stream to the pipe, so messages reach output whichever
        // stream the script prints them on.
        const std::string command = "python3 " VARNOKT_SOURCE_DIR "/bindings/generator/generate_bindings.py " +
                                    (dir / "tables").string() + " " + (dir / "out").string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        output.clear();
        char buffer[256];
        // Reads until the child closes its end, so it cannot block on a full pipe before pclose
        // waits for it. A line longer than 255 characters arrives in pieces, which the appending
        // joins again.
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // The value is the wait status from pclose, not the bare exit code (exit 1 is 256 on
        // Linux), so tests compare it with 0 only. A pipe that cannot be opened gives -1 and
        // leaves output empty.
        return pipe ? pclose(pipe) : -1;
    }
    // A file that does not exist reads as an empty string. A Not(HasSubstr) check therefore means
    // something only beside a positive check on the same text.
    std::string generated(const std::string& file) {
        std::ifstream in(dir / "out" / file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Root of the test's files: tables/ is the generator's input, out/ its output.
    fs::path dir;
    // Text of the latest generate() call only; each call clears it first.
    std::string output;
};

// One class carries a row for each quirk, so a single run yields all the code that the checks
// below search for fragments.
TEST_F(GeneratorTest, EmitsTheQuirksOfTheScheme) {
    // Ref stands before Thing because a class must be registered after its base; the reverse order
    // is one of the refused tables.
    writeModule("\"Ref\", \"Thing\"");
    // The raw string needs the delimiter T: the helper calls inside contain a parenthesis followed
    // by a quote, which would end a plain raw string.
    writeTable("things.json", R"T({"classes": [
      {"class": "Ref", "base": "", "functions": []},
      {"class": "Thing", "base": "Ref", "functions": [
        {"name": "endToLua", "method": "end"},
        {"name": "setReverseDirection", "params": ["bool"], "label": "setReverseProgress", "overloaded": true},
        {"name": "setText", "params": ["cstring"]},
        {"name": "setAttrs", "kind": "static", "params": ["never:engine::GLContextAttrs"]},
        {"name": "create", "kind": "static", "forms": [["vec3"], ["vec2"]], "result": "cc.Thing"},
        {"name": "new", "kind": "constructor"},
        {"name": "setColor", "params": ["color4b=engine::Color4B::BLACK"]},
        {"name": "setCode", "params": ["int>engine::Thing::Code"]},
        {"name": "getItems", "result": "[cc.Thing]"},
        {"name": "getVisiting", "kind": "static", "call": "thingVisiting()", "result": "cc.Thing"},
        {"name": "grab", "params": ["int"], "call": "grabThing(L, self, {args})", "result": "bool"},
        {"name": "setChild", "params": ["needed:cc.Thing", "int"]},
        {"name": "setListener", "params": ["callable>engine::Thing::Listener"]}
      ]}
    ]})T");
    // Fatal on purpose: without emitted files each later check would fail too and hide the
    // generator's own message.
    ASSERT_EQ(generate(), 0) << output;
    const std::string code = generated("cc_things.cpp");

    // binding and label follow the engine method, not the script name
    EXPECT_THAT(code, HasSubstr("int lua_engine_Thing_end(lua_State* L)"));
    EXPECT_THAT(code, HasSubstr("\"cc.Thing:end\""));
    EXPECT_THAT(code, HasSubstr("{\"endToLua\", lua_engine_Thing_end},"));
    // one engine method reporting as an overload set, under its own label
    EXPECT_THAT(code, HasSubstr("\"cc.Thing:setReverseProgress\""));
    EXPECT_THAT(code, Not(HasSubstr("lua_engine_Thing_setReverseDirection\")")));
    // C strings, types without a reader, casts and defaults
    EXPECT_THAT(code, HasSubstr("self->setText(arg0.c_str())"));
    // The prefix "never:" marks a type scripts cannot pass. Its conversion is emitted as a
    // constant false, and the next check makes sure the engine call is left out altogether.
    EXPECT_THAT(code, HasSubstr("false /* no conversion exists for this type */"));
    EXPECT_THAT(code, Not(HasSubstr("engine::Thing::setAttrs(")));
    // The text after '=' in "color4b=engine::Color4B::BLACK" becomes the initial value of the
    // argument's variable.
    EXPECT_THAT(code, HasSubstr("engine::Color4B arg0 = engine::Color4B::BLACK;"));
    // In "int>engine::Thing::Code" the left side is the type read from the script and the right
    // side the type it is cast to in the call.
    EXPECT_THAT(code, HasSubstr("self->setCode(static_cast<engine::Thing::Code>(arg0))"));
    // message kinds
    EXPECT_THAT(code, HasSubstr("WrongCount::Static, \"cc.Thing:setAttrs\""));
    // Two forms make the message kind StaticOverloads instead of Static. The number after argc is
    // 1 here, where both forms take one parameter, and 0 for the constructor below, which takes
    // none.
    EXPECT_THAT(code, HasSubstr("WrongCount::StaticOverloads, \"cc.Thing:create\", argc, 1"));
    // A constructor is labelled with the class name, not with its script name "new".
    EXPECT_THAT(code, HasSubstr("WrongCount::Method, \"cc.Thing:Thing\", argc, 0"));
    // overload order is the table's order
    EXPECT_LT(code.find("// form 1: (vec3)"), code.find("// form 2: (vec2)"));
    // The brackets in "[cc.Thing]" mean a list of objects, which goes back to the script through
    // the vector conversion.
    EXPECT_THAT(code, HasSubstr("ccvector_to_luaval(L, result);"));
    // a row's C++ is one helper call; an object the call needs; a typed empty callable
    EXPECT_THAT(code, HasSubstr("auto&& result = thingVisiting();"));
    // {args} is replaced by the converted arguments; with the single "int" parameter that is arg0.
    EXPECT_THAT(code, HasSubstr("auto&& result = grabThing(L, self, arg0);"));
    // The prefix "needed:" adds a null check in front of the call. Matching both statements as one
    // string proves that nothing stands between the check and the call.
    EXPECT_THAT(
        code,
        HasSubstr("if (!arg0)\n                return binding_object_needed(L, \"cc.Thing:setChild\", \"cc.Thing\");\n"
                  "            self->setChild(arg0, arg1);"));
    // For "callable>" the script's value is not handed on: the engine gets an empty Listener of
    // the named type.
    EXPECT_THAT(code, HasSubstr("self->setListener(engine::Thing::Listener())"));
    // the manifest holds each class's base and the names it binds
    EXPECT_THAT(generated("cc_manifest.cpp"), HasSubstr("{\"cc.Ref\", \"\", {}},"));
    // The match stops after the first function name, so the rest of Thing's list is not fixed
    // here.
    EXPECT_THAT(generated("cc_manifest.cpp"), HasSubstr("{\"cc.Thing\", \"cc.Ref\", {\"endToLua\""));
}

// Three names are kept apart: the unit "ui" prefixes files and C functions, the module "ccui"
// prefixes script classes, and the namespace entry gives the C++ prefix. Widget thus becomes
// lua_engine_ui_Widget_..., ccui.Widget and engine::ui::Widget.
TEST_F(GeneratorTest, AUnitNamesItsFunctionsFilesAndRegistrarsAndUsesBasesOfOtherUnits) {
    writeTable("module.json", R"({"module": "ccui", "unit": "ui", "namespaces": {"ccui": "engine::ui::"},
                                   "order": ["Widget", "Helper"]})");
    // The base cc.ProtectedNode is in neither the order nor the tables. Written with its module's
    // prefix it is accepted and passed on as it stands.
    writeTable("widgets.json", R"({"classes": [
      {"class": "Widget", "base": "cc.ProtectedNode", "functions": [
        {"name": "setEnabled", "params": ["bool"]}, {"name": "create", "kind": "static", "result": "ccui.Widget"},
        {"name": "new", "kind": "constructor"}]},
      {"class": "Helper", "base": "", "functions": []}
    ]})");
    ASSERT_EQ(generate(), 0) << output;
    const std::string code = generated("ui_widgets.cpp");
    EXPECT_THAT(code, HasSubstr("int lua_engine_ui_Widget_setEnabled(lua_State* L)"));
    // The row named "new" yields a C function ending in constructor.
    EXPECT_THAT(code, HasSubstr("int lua_engine_ui_Widget_constructor(lua_State* L)"));
    EXPECT_THAT(code, HasSubstr("tolua_checkself<engine::ui::Widget>(L, lua_engine_ui_classId_Widget, \"ccui.Widget\", "
                                "\"ccui.Widget:setEnabled\")"));
    EXPECT_THAT(code, HasSubstr("int lua_engine_ui_registerClass_Widget(lua_State* L)"));
    EXPECT_THAT(
        code,
        HasSubstr("tolua_registerclass(L, \"Widget\", \"ccui.Widget\", \"cc.ProtectedNode\", nullptr, 3, functions, "
                  "typeid(engine::ui::Widget).name());"));
    const std::string all = generated("ui_register_all.cpp");
    EXPECT_THAT(all, HasSubstr("int lua_engine_ui_registerAll(lua_State* L)"));
    // The Lua table that receives the classes is named after the module, not after the unit.
    EXPECT_THAT(all, HasSubstr("tolua_module(L, \"ccui\", 0);"));
    // Registration follows the order in module.json, which is what puts a base before the classes
    // derived from it.
    EXPECT_LT(all.find("lua_engine_ui_registerClass_Widget(L);"), all.find("lua_engine_ui_registerClass_Helper(L);"));
    EXPECT_THAT(generated("ui_manifest.cpp"), HasSubstr("lua_engine_ui_manifest()"));
    EXPECT_THAT(generated("lua_engine_ui_auto.h"),
                HasSubstr("const std::vector<BindingClassEntry>& lua_engine_ui_manifest();"));
}

// Covers both uses of by_hand: on a row it replaces the generated function in the registration, on
// the class it adds names that have no row.
TEST_F(GeneratorTest, HandWrittenFunctionsAreDeclaredAndRegisteredInTheirPlace) {
    writeModule("\"Sprite\"");
    writeTable("sprites.json", R"({"classes": [{"class": "Sprite", "base": "", "by_hand": ["getDescendants"],
        "functions": [{"name": "setBlendFunc", "params": ["int"], "by_hand": true}, {"name": "getTag"}]}]})");
    ASSERT_EQ(generate(), 0) << output;
    const std::string code = generated("cc_sprites.cpp");
    // the replaced row's generated function stays, for the hand-written one to hand forms to
    EXPECT_THAT(code, HasSubstr("// Scripts reach lua_manual_Sprite_setBlendFunc (hand-written) in place of this one.\n"
                                "int lua_engine_Sprite_setBlendFunc(lua_State* L)"));
    // Rows come first in table order, then the class's added names, then the null pair that ends
    // the list. Only the replaced row and the added name point at lua_manual_ functions.
    EXPECT_THAT(code, HasSubstr("        {\"setBlendFunc\", lua_manual_Sprite_setBlendFunc},\n"
                                "        {\"getTag\", lua_engine_Sprite_getTag},\n"
                                "        {\"getDescendants\", lua_manual_Sprite_getDescendants},\n"
                                "        {nullptr, nullptr},\n"
                                "    };\n"
                                "    tolua_registerclass(L, \"Sprite\", \"cc.Sprite\", \"\", nullptr, 3, functions, "
                                "typeid(engine::Sprite).name());\n"));
    // The generated registration refers to functions defined elsewhere, so the header has to
    // declare them.
    const std::string header = generated("lua_engine_cc_auto.h");
    EXPECT_THAT(header, HasSubstr("int lua_manual_Sprite_setBlendFunc(lua_State* L); // hand-written"));
    EXPECT_THAT(header, HasSubstr("int lua_manual_Sprite_getDescendants(lua_State* L); // hand-written"));
    // the manifest names the replaced rows and the added functions
    EXPECT_THAT(
        generated("cc_manifest.cpp"),
        HasSubstr("{\"cc.Sprite\", \"\", {\"setBlendFunc\", \"getTag\"}, {\"setBlendFunc\"}, {\"getDescendants\"}},"));
    // This specialisation lets C++ code find the script class name from the engine type at compile
    // time.
    EXPECT_THAT(generated("lua_engine_cc_classes.h"),
                HasSubstr("template <> struct BindingScriptClass<engine::Sprite> { static constexpr const char* name = "
                          "\"cc.Sprite\"; };"));
}

// A valid table sits beside the broken one, to show that one error keeps the valid table's code
// from being written too.
TEST_F(GeneratorTest, ErrorsNameTheFileTheClassAndTheFunction) {
    writeModule("\"Base\"");
    writeTable("ok.json", R"({"classes": []})");
    writeTable("bad.json", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "result": "widget"}]}]})");
    EXPECT_NE(generate(), 0);
    EXPECT_THAT(output, HasSubstr("bad.json: cc.Base.f: unknown result type 'widget'"));
    EXPECT_FALSE(fs::exists(dir / "out" / "cc_ok.cpp"));
}

// One refused input: the order as raw JSON for writeModule, the text of bad.json, and a part of
// the expected message, which also serves to name the test case.
struct BadTable {
    const char* order;
    const char* table;
    const char* message;
};

// Deriving from GeneratorTest gives each parameter its own directory through SetUp.
class GeneratorRefuses : public GeneratorTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(GeneratorRefuses, BadTables) {
    writeModule(GetParam().order);
    writeTable("bad.json", GetParam().table);
    EXPECT_NE(generate(), 0);
    EXPECT_THAT(output, HasSubstr(GetParam().message));
    // Every table is checked before anything is written.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// Each row breaks one rule. For example, "int=1" followed by "int" leaves a parameter without a
// default after one that has it, and two rows named f are refused even with different parameters,
// since overloads belong in "forms" of one row.
const BadTable kBadTables[] = {
    {"\"Child\", \"Base\"", R"({"classes": [{"class": "Base", "base": ""}, {"class": "Child", "base": "Base"}]})",
     "Child is registered before its base cc.Base"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "base": ""}, {"class": "Other", "base": ""}]})",
     "registration order and class tables differ"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "params": ["widget"]}]}]})",
     "unknown parameter type 'widget'"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f"}, {"name": "f", "params": ["int"]}]}]})",
     "script names given twice: f"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f"}], "pending": ["g"]}]})",
     "cc.Base: 'pending' is not a table key"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "params": ["int=1", "int"]}]}]})",
     "parameter without default after a defaulted one"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "result": "widget"}]}]})",
     "unknown result type 'widget'"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "invalid_arguments": "ignore", "functions": []}]})",
     "unknown void_result or invalid_arguments"},
    {"\"Base\"",
     R"T({"classes": [{"class": "Base", "functions": [{"name": "f", "call": "static_cast<engine::Ref*>({class}::create())"}]}]})T",
     "bad.json: cc.Base.f: call must name one helper function and hand it only L, self or {args}"},
    {"\"Base\"",
     R"T({"classes": [{"class": "Base", "functions": [{"name": "f", "forms": [{"params": ["int"], "call": "helper(arg0 + 1)"}]}]}]})T",
     "bad.json: cc.Base.f: call must name one helper function"},
    {"\"Base\"",
     R"T({"classes": [{"class": "Base", "functions": [{"name": "f", "params": ["string=std::string()"]}]}]})T",
     "bad.json: cc.Base.f: default must be a constant, not 'std::string()'"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "by_hand": ["f"], "functions": [{"name": "f"}]}]})",
     "script names given twice: f"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "by_hand": "f in f.cpp"}]}]})",
     "by_hand of a row is true or left out"},
    {"\"Base\"", R"({"classes": [{"class": "Base", "functions": [{"name": "f", "extended_by": "f in f.cpp"}]}]})",
     "extended_by is gone"},
};

// The index is passed along with the message because two rows expect "script names given twice:
// f", and gtest needs a distinct name for each case.
INSTANTIATE_TEST_SUITE_P(Generator, GeneratorRefuses, ::testing::ValuesIn(kBadTables),
                         [](const auto& info) { return case_names::fromText(info.param.message, info.index); });

} // namespace
