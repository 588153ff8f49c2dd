// The hand-written additions of module cc: where they land, their argument
// counts and their refusal of a wrong self.
#include "tests/bindings/manual_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "bindings/ModuleRegistrars.h"

namespace manual_test {
namespace {

using ManualRegistration = ManualTest;

// Runs small Lua snippets and compares strings: run executes statements and gives an empty string
// or the error message, eval gives an expression as text. One test looks functions up on their
// class tables, two feed tables of bad calls and match the messages, and the rest check what the
// blend, file and user default functions return. Objects travel between run and eval as script
// globals, so a test's set-up must succeed before its cases mean anything. Tests that create
// globals set them back to nil at the end.
TEST_F(ManualRegistration, AddedFunctionsReachTheirClassesAndDerivedOnes) {
    const char* present[] = {
        "cc.Node.registerScriptHandler",
        "cc.Node.unregisterScriptHandler",
        "cc.Node.scheduleUpdateWithPriorityLua",
        "cc.Node.unscheduleUpdate",
        "cc.Sprite.registerScriptHandler",
        "cc.Layer.registerScriptTouchHandler",
        "cc.LayerColor.setTouchEnabled",
        "cc.Layer.setAccelerometerInterval",
        "cc.MenuItem.registerScriptTapHandler",
        "cc.CallFunc.create",
        "cc.Scheduler.scheduleScriptFunc",
        "cc.Scheduler.unscheduleScriptEntry",
        "cc.EventListenerKeyboard.clone",
        "cc.EventListenerMouse.registerScriptHandler",
        "cc.EventListenerTouchOneByOne.create",
        "cc.EventListenerTouchAllAtOnce.clone",
        "cc.EventListenerCustom.create",
        "cc.EventListenerAcceleration.create",
        "cc.UserDefault.getInstance",
        "cc.FileUtils.getStringFromFile",
        "cc.Sprite.setBlendFunc",
    };
    // The lookup is an ordinary Lua index, so a function inherited from a base class counts as
    // much as one stored on the class itself. A missing function yields 'nil', and the streamed
    // name then tells which entry failed.
    for (const char* name : present)
        EXPECT_EQ("function", eval(std::string("type(") + name + ")")) << name;
    // The listener clone shadows the generated cc.EventListener:clone.
    EXPECT_EQ("true", eval("cc.EventListenerKeyboard.clone ~= cc.EventListener.clone"));
    // A plain node does not get the layer's input functions.
    EXPECT_EQ("nil", eval("cc.Node.registerScriptTouchHandler"));
}

// The object before the colon is not counted as an argument: node:registerScriptHandler(f, 1)
// reports 2, not 3. The expected count in a message is fixed text and need not name each accepted
// form. For example, cc.CallFunc:create(f, 1, 2) is told 1 was expected, although
// script_handlers_test.cpp also calls it with two arguments.
TEST_F(ManualRegistration, WrongArgumentCountsRaiseTheMessageOfEachFunction) {
    setGlobal("item", engine::MenuItem::create(), "cc.MenuItem");
    ASSERT_EQ("", run(R"(
        f = function() end
        node = cc.Node:create()
        layer = cc.Layer:create()
        scheduler = cc.Director:getInstance():getScheduler()
        mouse = cc.EventListenerMouse:create()
    )"));
    // One bad call and the complete text it must raise. The closing newline belongs to the
    // message, so a new row has to include it.
    struct Case {
        const char* code;
        const char* message;
    };
    // Rows share the globals made above, and since each call is refused, no row changes what the
    // next one sees. The getStringFromFile row is the odd one: its count is right but a table
    // stands where the path belongs. That is reported through the same count message, hence
    // 'arguments: 1, was expecting 1'.
    const Case cases[] = {
        {"item:registerScriptTapHandler()",
         "cc.MenuItem:registerScriptTapHandler has wrong number of arguments: 0, was expecting 1\n"},
        {"item:unregisterScriptTapHandler(f)",
         "cc.MenuItem:unregisterScriptTapHandler has wrong number of arguments: 1, was expecting 0\n"},
        {"node:registerScriptHandler(f, 1)",
         "cc.Node:registerScriptHandler has wrong number of arguments: 2, was expecting 1\n"},
        {"node:unregisterScriptHandler(1)",
         "cc.Node:unregisterScriptHandler has wrong number of arguments: 1, was expecting 0\n"},
        {"node:scheduleUpdateWithPriorityLua(f)",
         "cc.Node:scheduleUpdateWithPriorityLua has wrong number of arguments: 1, was expecting 2\n"},
        {"node:unscheduleUpdate(1)", "cc.Node:unscheduleUpdate has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.CallFunc:create()", "cc.CallFunc:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.CallFunc:create(f, 1, 2)", "cc.CallFunc:create has wrong number of arguments: 3, was expecting 1\n"},
        {"scheduler:scheduleScriptFunc(f, 0)",
         "cc.Scheduler:scheduleScriptFunc has wrong number of arguments: 2, was expecting 3\n"},
        {"scheduler:unscheduleScriptEntry()",
         "cc.Scheduler:unscheduleScriptEntry has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.EventListenerKeyboard:create(1)",
         "cc.EventListenerKeyboard:create has wrong number of arguments: 1, was expecting 0\n"},
        {"mouse:registerScriptHandler(f)",
         "cc.EventListenerMouse:registerScriptHandler has wrong number of arguments: 1, was expecting 2\n"},
        {"mouse:clone(1)", "cc.EventListenerMouse:clone has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.EventListenerCustom:create('x')",
         "cc.EventListenerCustom:create has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.EventListenerAcceleration:create()",
         "cc.EventListenerAcceleration:create has wrong number of arguments: 0, was expecting 1\n"},
        {"layer:registerScriptTouchHandler()",
         "cc.Layer:registerScriptTouchHandler has wrong number of arguments: 0, was expecting 1\n"},
        {"layer:registerScriptTouchHandler(f, true, 0, true, 1)",
         "cc.Layer:registerScriptTouchHandler has wrong number of arguments: 5, was expecting 1\n"},
        {"layer:registerScriptKeypadHandler()",
         "cc.Layer:registerScriptKeypadHandler has wrong number of arguments: 0, was expecting 1\n"},
        {"layer:unregisterScriptAccelerateHandler(1)",
         "cc.Layer:unregisterScriptAccelerateHandler has wrong number of arguments: 1, was expecting 0\n"},
        {"layer:setTouchEnabled()", "cc.Layer:setTouchEnabled has wrong number of arguments: 0, was expecting 1\n"},
        {"layer:isTouchEnabled(1)", "cc.Layer:isTouchEnabled has wrong number of arguments: 1, was expecting 0\n"},
        {"layer:setAccelerometerInterval()",
         "cc.Layer:setAccelerometerInterval has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.FileUtils:getInstance():getStringFromFile({})",
         "cc.FileUtils:getStringFromFile has wrong number of arguments: 1, was expecting 1\n"},
        {"cc.UserDefault:getInstance(1)",
         "cc.UserDefault:getInstance has wrong number of arguments: 1, was expecting 0\n"},
    };
    // A call that was wrongly accepted makes run return an empty string, which differs from each
    // expected message, so it shows up here as a failure.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // One nil is enough for all six names: Lua fills the missing values of a multiple assignment
    // with nil.
    run("f, node, layer, item, scheduler, mouse = nil");
}

// The functions are taken from the class table and called with a dot, so that the first argument
// is a self of the test's choosing: nil, a number, a plain table or an object of an unrelated
// class. The dead object needs a real destroyed node and is handled after the table.
TEST_F(ManualRegistration, EveryFunctionRefusesANilForeignOrDeadSelf) {
    // Here message is a fragment that must occur somewhere in the error, not the whole text.
    // Several rows stop before the part that names the received type.
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"cc.Node.registerScriptHandler(nil, print)",
         "invalid 'self' in function 'cc.Node:registerScriptHandler': 'cc.Node' expected, got 'nil'"},
        {"cc.Layer.setTouchEnabled(cc.Node:create(), true)",
         "invalid 'self' in function 'cc.Layer:setTouchEnabled': 'cc.Layer' expected, got 'cc.Node'"},
        {"cc.MenuItem.registerScriptTapHandler(cc.Node:create(), print)",
         "invalid 'self' in function 'cc.MenuItem:registerScriptTapHandler': 'cc.MenuItem' expected"},
        {"cc.EventListenerTouchOneByOne.registerScriptHandler(cc.EventListenerMouse:create(), print, 40)",
         "invalid 'self' in function 'cc.EventListenerTouchOneByOne:registerScriptHandler': "
         "'cc.EventListenerTouchOneByOne' expected"},
        {"cc.EventListenerKeyboard.clone({})", "invalid 'self' in function 'cc.EventListenerKeyboard:clone'"},
        {"cc.Scheduler.scheduleScriptFunc(1, print, 0, false)",
         "invalid 'self' in function 'cc.Scheduler:scheduleScriptFunc'"},
        {"cc.Sprite.setBlendFunc(cc.Node:create(), 1, 771)", "invalid 'self' in function 'cc.Sprite:setBlendFunc'"},
    };
    // find gives npos when the fragment is absent, which includes the case where the call raised
    // nothing. The text after << is evaluated only on failure, so the second run happens only
    // then, to show the actual message.
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, run(c.code).find(c.message)) << c.code << "\n -> " << run(c.code);

    // The node has to die while the script global still refers to it. The extra reference is given
    // back before drain(), so nothing from this test keeps the node alive through it. The call
    // must then report the destroyed object instead of reaching into freed memory.
    auto* node = engine::Node::create();
    node->retain();
    setGlobal("dead", node, "cc.Node");
    node->release();
    drain();
    EXPECT_EQ("invalid 'self' in function 'cc.Node:registerScriptHandler': the object has been destroyed",
              run("dead:registerScriptHandler(print)"));
    run("dead = nil");
}

// Two functions answer under one name, and their results tell them apart: the two-number form
// returns nothing, while the table form returns the sprite so that calls can be chained. The error
// texts for other arguments are those of the table form.
TEST_F(ManualRegistration, BlendFuncTakesTwoNumbersOrHandsTheTableFormOn) {
    ASSERT_EQ("", run(R"(
        sprite = cc.Sprite:create()
        results = select('#', sprite:setBlendFunc(770, 771))
        b = sprite:getBlendFunc()
        first = b.src .. ',' .. b.dst
        same = sprite:setBlendFunc({src = 1, dst = 0}) == sprite
        b = sprite:getBlendFunc()
        second = b.src .. ',' .. b.dst
    )"));
    // select('#', ...) counts returned values, so 0 means no result at all, which a comparison
    // with nil could not tell from one returned nil.
    EXPECT_EQ("0", eval("results"));
    EXPECT_EQ("770,771", eval("first"));
    EXPECT_EQ("true", eval("same"));
    EXPECT_EQ("1,0", eval("second"));
    // A single number does not fit the two-number form, so it goes on to the table form, which
    // refuses 5 because it is no table.
    EXPECT_EQ("invalid arguments in function 'lua_engine_Sprite_setBlendFunc'", run("sprite:setBlendFunc(5)"));
    // This message has a space before its newline, unlike the count messages in the table further
    // up. The space shows which of the two functions produced it, so keep it when editing.
    EXPECT_EQ("cc.Sprite:setBlendFunc has wrong number of arguments: 3, was expecting 1 \n",
              run("sprite:setBlendFunc(1, 2, 3)"));
    // A number that does not convert leaves the blend function as it was.
    ASSERT_EQ("", run("sprite:setBlendFunc('x', 1); b = sprite:getBlendFunc(); third = b.src .. ',' .. b.dst"));
    EXPECT_EQ("1,0", eval("third"));
    run("sprite, results, b, first, same, second, third = nil");
}

// The content contains a zero byte in the middle, so both the length and the bytes after it are
// checked. A file that does not exist must give nil rather than an error.
TEST_F(ManualRegistration, GetStringFromFileReturnsTheWholeContentOrNil) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal. Afterwards it holds the name of the new directory.
    char pattern[] = "/tmp/manual_test_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/text.bin";
    {
        // The surrounding block ends the stream's life, which flushes and closes the file before
        // the script reads it.
        std::ofstream out(path, std::ios::binary);
        // The length is passed explicitly because inserting the literal with << would stop at the
        // zero byte. The five bytes are a, b, zero, c, d.
        out.write("ab\0cd", 5);
    }
    ASSERT_EQ("", run("files = cc.FileUtils:getInstance()"));
    // Zero bytes are kept: stopping at the first one would lose data.
    EXPECT_EQ("5", eval("#files:getStringFromFile('" + path + "')"));
    // The doubled backslash leaves \0 for Lua to interpret. Lua's decimal escape ends at the
    // letter c, so the literal again has five bytes.
    EXPECT_EQ("true", eval("files:getStringFromFile('" + path + "') == 'ab\\0cd'"));
    EXPECT_EQ("nil", eval("files:getStringFromFile('" + std::string(pattern) + "/missing.txt')"));
    // The file goes first because rmdir removes only empty directories.
    std::remove(path.c_str());
    ::rmdir(pattern);
    run("files = nil");
}

// Equality is tested inside Lua, so it covers what a script relies on: values from two separate
// calls compare as the same object.
TEST_F(ManualRegistration, UserDefaultGetInstanceGivesTheSingleton) {
    EXPECT_EQ("cc.UserDefault", eval("tolua.type(cc.UserDefault:getInstance())"));
    EXPECT_EQ("true", eval("cc.UserDefault:getInstance() == cc.UserDefault:getInstance()"));
}

} // namespace
} // namespace manual_test
