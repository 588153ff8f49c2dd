// Builder node graphs: a small file with a sub-file read into nodes, its
// outlet and callback lists, sequences stepped by the scheduler, and files
// that must be refused with one log line and nothing left behind.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/builder/CCBReader.h"
#include "engine/extension/ControlButton.h"
#include "engine/label/Label.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Node;
using engine::builder::CCBAnimationManager;
using engine::builder::CCBReader;

// The macro has to be a string literal, as it is joined to the path by adjacency. The trailing
// slash matches the folders writeCase returns, since both go to setCCBRootPath unchanged.
const std::string kBuilderData = VARNOKT_SOURCE_DIR "/tests/data/builder/";

// Turns a value list into plain strings, so that one comparison checks its length, order and
// content.
std::vector<std::string> textsOf(const engine::ValueVector& values) {
    std::vector<std::string> out;
    for (const engine::Value& v : values)
        out.push_back(v.asString());
    return out;
}

std::vector<int> intsOf(const engine::ValueVector& values) {
    std::vector<int> out;
    for (const engine::Value& v : values)
        out.push_back(v.asInt());
    return out;
}

// Gives each test a fresh reader and collects the log lines that mention the builder. Tests then
// check both what was built and what was reported.
class BuilderReader : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The sink captures this, so it must be removed before the fixture goes away. Lines
        // without "builder" are dropped, which keeps other engine messages out of the counts.
        sink = engine::addLogSink([this](const std::string& line) {
            if (line.find("builder") != std::string::npos)
                logged.push_back(line);
        });
        reader = new CCBReader();
    }
    // The reader goes first, while the sink is still listening and the engine set up by the base
    // class is still there. The base class is torn down last.
    void TearDown() override {
        reader->release();
        engine::removeLogSink(sink);
        EngineTest::TearDown();
    }
    // The owner may be null. The result is null when the file is refused, so callers assert on it
    // before using it.
    Node* readFixture(engine::Ref* owner) {
        reader->setCCBRootPath(kBuilderData);
        return reader->readNodeGraphFromFile("scene.json", owner);
    }
    // Frames of 1/8 s, exact in binary.
    static void tickFrames(int frames) {
        // Time moves only through these calls: tickFrames(4) is four updates of 0.125 s, half a
        // second in all.
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(0.125f);
    }

    // Holds the one reference from new, given back in TearDown.
    CCBReader* reader = nullptr;
    // The handle addLogSink returned, needed to remove the sink again.
    int sink = 0;
    std::vector<std::string> logged;
};

TEST_F(BuilderReader, TheFixtureBuildsItsNodesAndSubFile) {
    Node* root = readFixture(nullptr);
    ASSERT_NE(root, nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_NE(dynamic_cast<engine::Layer*>(root), nullptr);
    EXPECT_EQ(root->getName(), "title");
    EXPECT_FLOAT_EQ(root->getContentSize().width, 480);
    ASSERT_EQ(root->getChildrenCount(), 3);
    auto* play = dynamic_cast<engine::extension::ControlButton*>(root->getChildByName("play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTag(), 3);
    EXPECT_EQ(play->getCurrentTitle(), "Play");
    EXPECT_EQ(play->getPosition(), engine::Vec2(240, 100));
    Node* menu = root->getChildByName("menu");
    ASSERT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
    // The item is looked up under the menu, not under the root, so this also checks that nested
    // children keep their parent.
    EXPECT_NE(dynamic_cast<engine::MenuItemImage*>(menu->getChildByName("quit")), nullptr);
    // The sub-file's root stands in the File entry's place, with the entry's name and position.
    auto* badge = dynamic_cast<engine::LayerColor*>(root->getChildByName("badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), engine::Vec2(40, 280));
    EXPECT_EQ(badge->getColor(), engine::Color3B(200, 40, 40));
    ASSERT_EQ(badge->getChildrenCount(), 1);
    auto* badgeText = dynamic_cast<engine::Label*>(badge->getChildren().at(0));
    ASSERT_NE(badgeText, nullptr);
    EXPECT_EQ(badgeText->getAnchorPoint(), engine::Vec2::ZERO) << "a label without an anchor stands by its bottom left";

    // One manager per file, each its root's user object; the reader keeps the outer one.
    ASSERT_EQ(reader->getAnimationManagersForNodes().size(), 2u);
    ASSERT_EQ(reader->getNodesWithAnimationManagers().size(), 2u);
    // The two lists run in parallel: the manager at index i belongs to the node at index i.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(reader->getNodesWithAnimationManagers().at(i)->getUserObject(),
                  reader->getAnimationManagersForNodes().at(i));
    CCBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_EQ(root->getUserObject(), manager);
    EXPECT_EQ(manager->getRootNode(), root);
    EXPECT_EQ(manager->getDocumentControllerName(), "TitleScene");
    EXPECT_EQ(manager->getSequenceId("idle"), 1);
    // The tests that step "intro" rely on this half second for their frame counts.
    EXPECT_FLOAT_EQ(manager->getSequenceDuration("intro"), 0.5f);
    // An unknown sequence name gives -1, not an error.
    EXPECT_EQ(manager->getSequenceId("none"), -1);
    EXPECT_EQ(textsOf(manager->getKeyframeCallbacks()), (std::vector<std::string>{"introDone", "idleDone"}));
    // The sub-file's outlet is filed with its own manager. The outer document's list holds only
    // its own "quitItem", as the next test shows.
    auto* badgeManager = dynamic_cast<CCBAnimationManager*>(badge->getUserObject());
    ASSERT_NE(badgeManager, nullptr);
    EXPECT_EQ(textsOf(badgeManager->getDocumentOutletNames()), std::vector<std::string>{"badgeText"});
}

TEST_F(BuilderReader, OutletsAndCallbacksFillTheOwnerAndDocumentLists) {
    Node* owner = Node::create();
    Node* root = readFixture(owner);
    ASSERT_NE(root, nullptr);
    Node* play = root->getChildByName("play");
    Node* quit = root->getChildByName("menu")->getChildByName("quit");

    // Links aimed at the owner are collected in the reader, those aimed at the document in that
    // file's manager. In both places names, nodes and control events are parallel lists, so an
    // entry must be added to all of them or none.
    EXPECT_EQ(textsOf(reader->getOwnerOutletNames()), std::vector<std::string>{"playButton"});
    ASSERT_EQ(reader->getOwnerOutletNodes().size(), 1u);
    EXPECT_EQ(reader->getOwnerOutletNodes().at(0), play);
    EXPECT_EQ(textsOf(reader->getOwnerCallbackNames()), std::vector<std::string>{"onPlay"});
    ASSERT_EQ(reader->getOwnerCallbackNodes().size(), 1u);
    EXPECT_EQ(reader->getOwnerCallbackNodes().at(0), play);
    EXPECT_EQ(intsOf(reader->getOwnerCallbackControlEvents()), std::vector<int>{33});

    CCBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_EQ(textsOf(manager->getDocumentOutletNames()), std::vector<std::string>{"quitItem"});
    ASSERT_EQ(manager->getDocumentOutletNodes().size(), 1u);
    EXPECT_EQ(manager->getDocumentOutletNodes().at(0), quit);
    EXPECT_EQ(textsOf(manager->getDocumentCallbackNames()), std::vector<std::string>{"onQuit"});
    ASSERT_EQ(manager->getDocumentCallbackNodes().size(), 1u);
    EXPECT_EQ(manager->getDocumentCallbackNodes().at(0), quit);
    // A menu item's callback has no control events.
    EXPECT_EQ(intsOf(manager->getDocumentCallbackControlEvents()), std::vector<int>{0});

    // Without an owner, links aimed at the owner are filed nowhere.
    CCBReader* second = new CCBReader(reader);
    // The second reader gets no setCCBRootPath call of its own and relies on the path taken over
    // from the first one.
    ASSERT_NE(second->readNodeGraphFromFile("scene.json"), nullptr);
    EXPECT_TRUE(second->getOwnerOutletNames().empty());
    EXPECT_TRUE(second->getOwnerCallbackNodes().empty());
    // A missing owner affects only the owner's links: the document callback is still filed.
    EXPECT_EQ(textsOf(second->getAnimationManager()->getDocumentCallbackNames()), std::vector<std::string>{"onQuit"});
    second->release();
}

TEST_F(BuilderReader, ASequenceTweensRunsItsCallbackAndChainsToNext) {
    Node* root = readFixture(nullptr);
    ASSERT_NE(root, nullptr);
    // The root belongs to no scene, so the test enters it by hand and has to call onExit and
    // cleanup itself at the end.
    root->onEnter();
    std::vector<std::string> calls;
    CCBAnimationManager* manager = reader->getAnimationManager();
    // The name is captured by value because it changes with each turn of the loop. The list is
    // captured by reference, so no callback may run once the test body has ended.
    for (const char* name : {"introDone", "idleDone"})
        manager->setCallFunc(engine::CallFunc::create([&calls, name]() { calls.push_back(name); }), name);
    Node* play = root->getChildByName("play");

    manager->runAnimationsForSequenceNamed("intro");
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    // 0.375 s of 0.5 s is three quarters of the tween, where x is 75. The callback at the end must
    // not have run yet.
    tickFrames(4); // the first step starts the clock: 3/8 s in
    EXPECT_NEAR(play->getPositionX(), 75, 0.01);
    EXPECT_TRUE(calls.empty());
    // Two more frames bring the clock to 0.625 s. Crossing the end runs the callback, records
    // "intro" as completed and starts "idle" without a further call from the test.
    tickFrames(2); // past 1/2 s
    EXPECT_EQ(calls, std::vector<std::string>{"introDone"});
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "intro");
    EXPECT_EQ(manager->getRunningSequenceName(), "idle");
    // "idle" does not animate the position: it is back at the file's value.
    EXPECT_FLOAT_EQ(play->getPositionX(), 240);
    // No sequence follows "idle", so when it completes the running name becomes empty while the
    // completed name stays readable.
    tickFrames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"introDone", "idleDone"}));
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "idle");
    EXPECT_EQ(manager->getRunningSequenceName(), "");
    root->onExit();
    root->cleanup();
}

// Rerunning the running sequence stops the nodes' animation actions, the
// last ones of each node, before it starts them again.
TEST_F(BuilderReader, RerunningTheRunningSequenceStartsItAgain) {
    Node* root = readFixture(nullptr);
    ASSERT_NE(root, nullptr);
    root->onEnter();
    int introDone = 0;
    CCBAnimationManager* manager = reader->getAnimationManager();
    manager->setCallFunc(engine::CallFunc::create([&introDone]() { ++introDone; }), "introDone");
    Node* play = root->getChildByName("play");
    manager->runAnimationsForSequenceNamed("intro");
    // The first of the three steps only starts the clock, so the first run is 0.25 s old when it
    // is restarted.
    tickFrames(3);
    manager->runAnimationsForSequenceNamed("intro");
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    // Had the old actions gone on, they would now be at 0.25 + 0.5 = 0.75 s, past the end, and
    // introDone would already be 1. Position 75 and a count of 0 show that only the new run is
    // alive.
    tickFrames(4); // 3/8 s into the second run
    EXPECT_NEAR(play->getPositionX(), 75, 0.01);
    EXPECT_EQ(introDone, 0);
    // The second run reaches 0.625 s and ends. A count of 2 would mean that a leftover of the
    // first run had called back as well.
    tickFrames(2);
    EXPECT_EQ(introDone, 1);
    root->onExit();
    root->cleanup();
}

// Writes the files of one case into a fresh folder.
std::string writeCase(const std::vector<std::pair<std::string, std::string>>& files) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/builder_case_XXXXXX";
    const std::string dir = std::string(mkdtemp(pattern)) + "/";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the reader opens them. The caller removes both files and folder.
    for (const auto& [name, text] : files)
        std::ofstream(dir + name) << text;
    return dir;
}

// Wraps a root node in the document header. The text is not checked, which the truncated case
// uses: its "children" array is still open when the final brace arrives.
std::string fileOf(const std::string& root) {
    return R"({"format": "varnokt-builder", "version": 1, "root": )" + root + "}";
}

// Builds a chain of nodes from the inside out: nested(1) is a single node, nested(2) a node with
// one child. nested(33) is thus one node past the limit of 32. Its JSON is only 66 levels deep
// (the document, 33 nodes and 32 arrays), so the JSON limit of 128 does not trip first.
std::string nested(int depth) {
    std::string text = R"({"class": "Node"})";
    for (int i = 1; i < depth; ++i)
        text = R"({"class": "Node", "children": [)" + text + "]}";
    return text;
}

struct RefusedCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // The file handed to the reader, which need not be among those written: the "missing" case
    // asks for b.json but writes a.json.
    const char* read;
    std::vector<std::pair<std::string, std::string>> files;
    const char* logged; // part of the one log line
};

// Inherits the reader and log sink, so every case starts with a new reader and an empty log.
class BuilderRefusals : public BuilderReader, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BuilderRefusals, GiveNullOneLogLineAndLeaveNothingBehind) {
    const RefusedCase& c = GetParam();
    const std::string dir = writeCase(c.files);
    reader->setCCBRootPath(dir);
    // Taken before the owner is made and after the reader exists, so the owner has to be gone
    // again for the counts to match, while the reader cancels out.
    const int before = engine::liveRefCount();
    Node* owner = Node::create();
    EXPECT_EQ(reader->readNodeGraphFromFile(c.read, owner), nullptr);
    // An assertion, because the next line reads logged[0]. On failure the message shows the second
    // line if there are several.
    ASSERT_EQ(logged.size(), 1u) << (logged.empty() ? "" : logged[1]);
    EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    // In the cases with kGoodChild an owner outlet was read before the refusal. The list must
    // still be empty, so outlets may reach the reader only once the whole graph has been accepted.
    EXPECT_TRUE(reader->getOwnerOutletNames().empty());
    EXPECT_TRUE(reader->getAnimationManagersForNodes().empty());
    // The owner from create() is still held by the autorelease pool, so the pool has to be emptied
    // before the live objects are counted.
    drain();
    EXPECT_EQ(engine::liveRefCount(), before);
    for (const auto& file : c.files)
        std::remove((dir + file.first).c_str());
    // rmdir only removes an empty folder, so the files have to go first.
    rmdir(dir.c_str());
}

// A child built before the fault, whose owner outlet must not be filed.
const std::string kGoodChild = R"({"class": "Node", "outlet": {"name": "s", "target": "owner"}})";

// The cases follow a read from outside in: finding the file, parsing its text, checking node
// content and links, then the cycle and depth limits. The expected text names the file and place
// of the problem; for the cycle that is b.json, whose entry leads back to a.json. The "deepJson"
// brackets sit under a key of no meaning to a node, so depth is limited for the whole text and not
// only for the parts that are used.
INSTANTIATE_TEST_SUITE_P(
    Files, BuilderRefusals,
    ::testing::Values(
        RefusedCase{"missing", "b.json", {{"a.json", ""}}, "builder file \"b.json\": (file): not found"},
        RefusedCase{"truncated",
                    "a.json",
                    {{"a.json", fileOf(R"({"class": "Node", "children": [)" + kGoodChild)}},
                    "builder file \"a.json\": offset "},
        RefusedCase{
            "unknownClass",
            "a.json",
            {{"a.json", fileOf(R"({"class": "Node", "children": [)" + kGoodChild + R"(, {"class": "Sprit"}]})")}},
            "builder file \"a.json\": root.children[1].class: unknown class \"Sprit\""},
        RefusedCase{"wrongType",
                    "a.json",
                    {{"a.json", fileOf(R"({"class": "Node", "position": [1, "2"]})")}},
                    "root.position: not an array of two finite numbers"},
        RefusedCase{"unknownSequence",
                    "a.json",
                    {{"a.json", fileOf(R"({"class": "Node", "animations": {"intro": {}}})")}},
                    "root.animations.intro: no sequence has that name"},
        RefusedCase{
            "callbackOnPlainNode",
            "a.json",
            {{"a.json", fileOf(R"({"class": "Node", "children": [{"class": "Node", "callback": {"name": "x"}}]})")}},
            "root.children[0].callback: only menu items and controls take callbacks"},
        RefusedCase{"cycle",
                    "a.json",
                    {{"a.json", fileOf(R"({"class": "Node", "children": [)" + kGoodChild +
                                       R"(, {"class": "File", "file": "b.json"}]})")},
                     {"b.json", fileOf(R"({"class": "Node", "children": [{"class": "File", "file": "a.json"}]})")}},
                    "builder file \"b.json\": root.children[0].file: sub-file cycle through \"a.json\""},
        RefusedCase{"deepNesting", "a.json", {{"a.json", fileOf(nested(33))}}, "nodes nested deeper than 32"},
        RefusedCase{
            "deepJson",
            "a.json",
            {{"a.json", fileOf(R"({"class": "Node", "x": )" + std::string(200, '[') + std::string(200, ']') + "}")}},
            "(document): nested deeper than 128"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
