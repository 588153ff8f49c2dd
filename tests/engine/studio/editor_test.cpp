// Our editor files: trees read back from JSON and from the container (packed
// by the Python script, zlib's other implementation), every kind of bad file
// refused with one log line, scenes with their components in both attach
// modes, attribute stores and render components.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/studio/CSLoader.h"
#include "engine/studio/ComAttribute.h"
#include "engine/studio/ComAudio.h"
#include "engine/studio/ComController.h"
#include "engine/studio/ComRender.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/GUIReader.h"
#include "engine/studio/ObjectFactory.h"
#include "engine/studio/SceneReader.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextWidgets.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Node;

// Good and bad entries are mixed on purpose, and their order matters: the log names them by index,
// so "lost" is children[2], "odd" is children[3] and the bare 7 is children[4]. Inserting an entry
// before them changes the paths that the test looks for.
const char* kPanel = R"({"format": "varnokt-editor", "version": 1, "kind": "widget",
 "root": {"class": "Layout", "name": "panel", "tag": 1, "size": [200, 100],
  "props": {"backgroundColor": [0, 64, 0], "clipping": true},
  "children": [
   {"class": "Text", "name": "title", "tag": 2, "position": [100, 80],
    "props": {"text": "Hello", "fontName": "Serif", "fontSize": 1e30}},
   {"class": "Button", "name": "ok", "tag": 3, "actionTag": 7, "position": [100, 20], "scale": [2, 0.5],
    "rotation": 30, "visible": false, "opacity": 128, "color": [255, 0, 0],
    "props": {"touchEnabled": true, "callbackName": "onOk", "callbackType": "Click", "text": "OK"},
    "children": [{"class": "Node", "name": "inner", "tag": 4, "zOrder": 3}]},
   {"class": "NoSuchWidget", "name": "lost", "children": [{"name": "lostChild"}]},
   {"class": "Text", "name": "odd", "tag": "five", "position": [1], "props": {"text": 9}},
   7]}})";

class EditorFiles : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp writes the folder's real name over the six X characters, so the pattern must be
        // a writable array and not a pointer to a literal.
        char pattern[] = "/tmp/studio_editor_test_XXXXXX";
        root = ::mkdtemp(pattern);
        // The closing slash lets file names be appended directly, and it matches the form in which
        // the loaders report a file's folder.
        root += "/";
        // The sink captures the fixture, so TearDown has to remove it before the fixture dies, or
        // a later log line would write into a dead vector.
        sink = engine::addLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        engine::removeLogSink(sink);
        // The reader holds on to the last scene it made; destroying it gives that scene up while
        // the engine is still running.
        engine::studio::SceneReader::destroyInstance();
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as they are, which the container files need. The stream is a
        // temporary, so it is flushed and closed at the end of this statement and the file is
        // complete when its path is returned.
        std::ofstream(root + name, std::ios::binary) << bytes;
        return root + name;
    }
    // Packed by the committed Python script (zlib and CRC-32 from Python).
    std::string pack(const std::string& json, const std::string& name) {
        const std::string in = write(name + ".src", json);
        const std::string command =
            "python3 " VARNOKT_SOURCE_DIR "/scripts/pack_editor_file.py " + in + " " + root + name;
        // A failing script is recorded but does not stop the test here; the path is returned
        // regardless and the load that follows fails as well.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return root + name;
    }
    std::string logged() const {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }

    std::string root;
    int sink = 0;
    std::vector<std::string> lines;
};

// What a tree holds, in one line per node, depth first.
std::string describe(Node* node, int depth = 0) {
    // Two spaces are added for each level, and positions are cut to whole numbers so that the text
    // has no decimals. Two trees with equal text agree in names, tags, positions and nesting, but
    // may still differ in other properties.
    std::string out = std::string(depth * 2, ' ') + node->getName() + " #" + std::to_string(node->getTag()) + " (" +
                      std::to_string(static_cast<int>(node->getPositionX())) + "," +
                      std::to_string(static_cast<int>(node->getPositionY())) + ")\n";
    for (Node* child : node->getChildren())
        out += describe(child, depth + 1);
    return out;
}

TEST_F(EditorFiles, AWidgetTreeReadsBackTheSameFromJsonAndFromTheContainer) {
    // "odd" stays in the tree although its tag and position are of the wrong kind: they fall back
    // to -1 and (0, 0). "lost" has an unknown class and goes together with its child, and the
    // number entry makes no node.
    const std::string expected = "panel #1 (0,0)\n"
                                 "  title #2 (100,80)\n"
                                 "  ok #3 (100,20)\n"
                                 "    inner #4 (0,0)\n"
                                 "  odd #-1 (0,0)\n";
    for (const std::string& file : {write("panel.json", kPanel), pack(kPanel, "panel.vnkb")}) {
        SCOPED_TRACE(file);
        // Without this, messages from the JSON pass could satisfy the log checks of the container
        // pass.
        lines.clear();
        engine::ui::Widget* widget = engine::studio::GUIReader::getInstance()->widgetFromJsonFile(file.c_str());
        ASSERT_NE(widget, nullptr);
        auto* panel = dynamic_cast<engine::ui::Layout*>(widget);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(describe(panel), expected);
        EXPECT_EQ(panel->getContentSize().width, 200);
        EXPECT_TRUE(panel->isClippingEnabled());
        EXPECT_EQ(panel->getBackGroundColor(), engine::Color3B(0, 64, 0));
        auto* title = dynamic_cast<engine::ui::Text*>(panel->getChildByName("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "Hello");
        EXPECT_EQ(title->getFontName(), "Serif");
        EXPECT_EQ(title->getFontSize(), 4096); // clamped before it became an integer
        auto* ok = dynamic_cast<engine::ui::Button*>(panel->getChildByName("ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getActionTag(), 7);
        EXPECT_EQ(ok->getTitleText(), "OK");
        EXPECT_FLOAT_EQ(ok->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(ok->getScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(ok->getRotation(), 30.0f);
        EXPECT_FALSE(ok->isVisible());
        EXPECT_EQ(ok->getOpacity(), 128);
        EXPECT_EQ(ok->getColor(), engine::Color3B(255, 0, 0));
        EXPECT_TRUE(ok->isTouchEnabled());
        EXPECT_EQ(ok->getCallbackName(), "onOk");
        EXPECT_EQ(ok->getCallbackType(), "Click");
        EXPECT_EQ(ok->getChildByName("inner")->getLocalZOrder(), 3);
        EXPECT_EQ(engine::studio::GUIReader::getInstance()->getFilePath(), root);
        // The unknown class with its child, the wrong kinds and the number entry, each logged.
        const std::string log = logged();
        EXPECT_NE(log.find("root.children[2] has class \"NoSuchWidget\""), std::string::npos) << log;
        EXPECT_NE(log.find("root.children[3].tag is not an integer"), std::string::npos) << log;
        EXPECT_NE(log.find("root.children[3].position is not an array of two finite numbers"), std::string::npos);
        EXPECT_NE(log.find("root.children[3].props.text is not a string"), std::string::npos) << log;
        EXPECT_NE(log.find("root.children[4] is not an object"), std::string::npos) << log;
        // The child of a skipped entry is not visited at all, so one unknown class gives no
        // further messages about what lies below it.
        EXPECT_EQ(log.find("lostChild"), std::string::npos);
        drain();
    }
}

TEST_F(EditorFiles, CsLoaderBuildsNodesFromFilesAndContentAndLooksUpResourcesUnderTheJsonPath) {
    const std::string json = R"({"format": "varnokt-editor", "version": 1, "kind": "node",
        "root": {"name": "top", "children": [{"class": "Sprite", "name": "s", "props": {"texture": "x.png"}}]}})";
    const std::string file = write("tree.json", json);
    std::filesystem::copy_file(VARNOKT_SOURCE_DIR "/tests/data/sprites/atlas.png", root + "x.png");
    engine::CSLoader* loader = engine::CSLoader::getInstance();
    Node* fromFile = loader->createNodeFromJson(file);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(describe(fromFile), "top #-1 (0,0)\n  s #-1 (0,0)\n");
    EXPECT_EQ(loader->getJsonPath(), root); // recorded from the file
    auto* sprite = dynamic_cast<engine::Sprite*>(fromFile->getChildByName("s"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr); // found under the file's folder
    // The cache's key is the full path, folder included. The same pointer under that key shows
    // which file the relative name "x.png" was resolved to.
    EXPECT_EQ(sprite->getTexture(),
              engine::Director::getInstance()->getTextureCache()->getTextureForKey(root + "x.png"));
    Node* fromContent = loader->loadNodeWithContent(json);
    ASSERT_NE(fromContent, nullptr);
    EXPECT_EQ(describe(fromContent), describe(fromFile));
    // The same call takes JSON text or container bytes, so it must tell the two apart from the
    // content itself; no file name is there to help.
    Node* packed = loader->loadNodeWithContent(engine::studio::packEditorContainer(json));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(describe(packed), describe(fromFile));
    // A scene file is not a node tree.
    EXPECT_EQ(loader->loadNodeWithContent(R"({"format":"varnokt-editor","version":1,"kind":"scene","root":{}})"),
              nullptr);
    EXPECT_NE(logged().find("kind \"scene\" holds no node tree"), std::string::npos);
    // A percent far out of range stays in range (and never overflows an int).
    Node* slider = loader->loadNodeWithContent(R"({"format": "varnokt-editor", "version": 1, "kind": "widget",
        "root": {"class": "Slider", "props": {"percent": 1e30}}})");
    ASSERT_NE(dynamic_cast<engine::ui::Slider*>(slider), nullptr);
    EXPECT_EQ(static_cast<engine::ui::Slider*>(slider)->getPercent(), 100);
    int seen = 0;
    EXPECT_NE(engine::CSLoader::createNode(file, [&seen](engine::Ref*) { ++seen; }), nullptr);
    // The callback runs once for each node built, the root included: "top" and "s" make two.
    EXPECT_EQ(seen, 2);
    // The loader keeps its JSON path between loads, so the instance is dropped to keep this test's
    // folder out of the next one.
    engine::CSLoader::destroyInstance();
    drain();
}

// The name serves both as the trace label and as the file's name in the temporary folder, so it
// must be unique and free of slashes. The reason is only a part of the expected log line.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* reason;
};

// Builds a container by hand, with header fields that need not match the body. The layout is four
// letters, then version, length and CRC as 32-bit numbers with the low byte first, then the
// compressed data. Version 9 becomes the bytes 9, 0, 0, 0. The header is thus 16 bytes long, which
// is why the cases below use substr(16) to get at the body alone.
std::string container(uint32_t version, uint32_t length, uint32_t crc, const std::string& body) {
    std::string out = "VNKB";
    for (uint32_t v : {version, length, crc})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out + body;
}

TEST_F(EditorFiles, EveryKindOfBadFileGivesNilAndOneLineNamingFileReasonAndOffset) {
    const std::string good = R"({"format":"varnokt-editor","version":1,"kind":"node","root":{}})";
    const std::string packed = engine::studio::packEditorContainer(good);
    std::string wrongCrc = packed;
    // Byte 12 is the first of the stored CRC, after the letters, version and length. Turning over
    // one bit leaves the compressed data whole, so only the checksum can disagree.
    wrongCrc[12] = static_cast<char>(wrongCrc[12] ^ 1);
    // The brackets balance, so the text is well-formed JSON and can be refused only for its depth:
    // 200 levels against a limit of 128.
    std::string deep = R"({"format":"varnokt-editor","version":1,"kind":"node","root":{"custom":)";
    deep += std::string(200, '[') + std::string(200, ']') + "}}";
    // Each case breaks one thing, so the reason shows which check caught it. The six-byte header
    // is given with its length because the literal holds a zero byte. The two wrong lengths carry
    // a CRC of 0 and yet report the compressed data, so the length is compared before the
    // checksum.
    const std::vector<BadFile> cases = {
        {"malformed", "{\"format\": ", "JSON"},
        {"not_json", "PNG\x89 nothing", "JSON"},
        {"not_object", "[1, 2]", "not a JSON object"},
        {"no_envelope", R"({"version": 1, "kind": "node", "root": {}})", "not an editor file"},
        {"later_version", R"({"format":"varnokt-editor","version":2,"kind":"node","root":{}})", "unsupported"},
        {"no_root", R"({"format":"varnokt-editor","version":1,"kind":"node"})", "no \"root\" object"},
        {"too_deep", deep, "nested deeper than 128"},
        {"short_container", std::string("VNKB\1\0", 6), "short container header"},
        {"container_version", container(9, 2, 0, "xx"), "unsupported container version 9"},
        {"container_too_long", container(1, 0x7fffffff, 0, "xx"), "over the limit"},
        {"wrong_crc", wrongCrc, "CRC-32 mismatch"},
        {"cut_short", packed.substr(0, packed.size() - 4), "compressed data"},
        {"length_too_small", container(1, 3, 0, packed.substr(16)), "compressed data"},
        {"length_too_large", container(1, static_cast<uint32_t>(good.size() + 5), 0, packed.substr(16)),
         "compressed data"},
        {"empty", "", "empty or unreadable"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::string file = write(bad.name, bad.bytes);
        lines.clear();
        EXPECT_EQ(engine::CSLoader::getInstance()->loadNodeWithFile(file), nullptr);
        // Exactly one line is wanted, so a loader that reports the same failure at two levels
        // fails here. The assertion also guards the lines[0] reads below.
        ASSERT_EQ(lines.size(), 1u) << logged();
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("offset"), std::string::npos) << lines[0];
    }
    lines.clear();
    EXPECT_EQ(engine::CSLoader::getInstance()->loadNodeWithFile(root + "missing.json"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not found"), std::string::npos);
    // Over 64 MiB: refused before it is read (a sparse file).
    const std::string huge = write("huge.json", "{");
    // The file grows to one byte over the limit without its content being written. Had it been
    // parsed, the lone brace would have given a JSON error, so the reason shows that the size was
    // checked first.
    std::filesystem::resize_file(huge, engine::studio::kEditorMaxFileSize + 1);
    lines.clear();
    EXPECT_EQ(engine::CSLoader::getInstance()->loadNodeWithFile(huge), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("larger than 64 MiB"), std::string::npos);
    engine::CSLoader::destroyInstance();
}

const char* kScene = R"({"format": "varnokt-editor", "version": 1, "kind": "scene",
 "root": {"name": "scene", "children": [
   {"name": "hero", "tag": 10, "position": [50, 60], "components": [
     {"class": "ComRender", "name": "body", "node": {"class": "Sprite", "name": "bodySprite", "tag": 11}},
     {"class": "ComAttribute", "values": {"hp": 30, "speed": 1.5, "boss": false, "title": "Hero", "bad": [1]}},
     {"class": "ComAudio", "file": "step.wav", "loop": true},
     {"class": "ComController"},
     {"class": "ComNothing"}],
    "children": [{"name": "shadow", "tag": 12}]},
   {"name": "plain", "tag": 20}]}})";

TEST_F(EditorFiles, SceneObjectsCarryTheirComponentsInBothAttachModes) {
    using Type = engine::studio::SceneReader::AttachComponentType;
    const std::string file = write("scene.json", kScene);
    engine::studio::SceneReader* reader = engine::studio::SceneReader::getInstance();

    // In this mode the object is a node of its own and the sprite hangs below it, held by the
    // render component. That is why tags 10 and 11 find two different nodes.
    Node* scene = reader->createNodeWithSceneFile(file, Type::EMPTY_NODE);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(reader->getAttachComponentType(), Type::EMPTY_NODE);
    Node* hero = reader->getNodeByTag(10);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getName(), "hero");
    auto* render = dynamic_cast<engine::studio::ComRender*>(hero->getComponent("body"));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->getNode()->getParent(), hero); // the render node is the object's child
    EXPECT_EQ(reader->getNodeByTag(11), render->getNode());
    // A component that the file gives no name is found under its class name, while the render
    // component above goes by its own name, "body".
    auto* attributes = dynamic_cast<engine::studio::ComAttribute*>(hero->getComponent("ComAttribute"));
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->getInt("hp"), 30);
    EXPECT_FLOAT_EQ(attributes->getFloat("speed"), 1.5f);
    // The default is true, so false can only have come from the file.
    EXPECT_FALSE(attributes->getBool("boss", true));
    EXPECT_EQ(attributes->getString("title"), "Hero");
    // An array is not a value the store can hold, so the caller's default of -3 comes back.
    EXPECT_EQ(attributes->getInt("bad", -3), -3);
    auto* audio = dynamic_cast<engine::studio::ComAudio*>(hero->getComponent("ComAudio"));
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->getFile(), "step.wav");
    EXPECT_TRUE(audio->isLoop());
    EXPECT_NE(dynamic_cast<engine::studio::ComController*>(hero->getComponent("ComController")), nullptr);
    EXPECT_NE(logged().find("component class \"ComNothing\", skipped"), std::string::npos) << logged();
    EXPECT_EQ(reader->getNodeByTag(12)->getParent(), hero);
    EXPECT_EQ(reader->getNodeByTag(20)->getName(), "plain");
    EXPECT_EQ(reader->getNodeByTag(99), nullptr);

    // Loading again redirects the tag lookup to the new scene, so nodes of the first one can no
    // longer be reached through the reader.
    Node* second = reader->createNodeWithSceneFile(file, Type::RENDER_NODE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reader->getAttachComponentType(), Type::RENDER_NODE);
    Node* object = reader->getNodeByTag(10);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(object), nullptr); // the render node stands for the object
    EXPECT_EQ(object->getName(), "hero");
    EXPECT_EQ(object->getPositionX(), 50);
    // With the sprite standing for the object no render component is left, but the other
    // components are carried by the sprite, and the object's child "shadow" hangs below it too.
    EXPECT_EQ(object->getComponent("body"), nullptr);
    EXPECT_NE(object->getComponent("ComAttribute"), nullptr);
    EXPECT_EQ(reader->getNodeByTag(12)->getParent(), object);
    drain();
    // The last scene stays reachable after the pool drained.
    EXPECT_EQ(reader->getNodeByTag(10), object);
}

TEST_F(EditorFiles, RenderComponentsKeepTheirNodeAsTheOwnersChildOnlyWhileAttached) {
    Node* owner = Node::create();
    Node* body = Node::create();
    auto* render = engine::studio::ComRender::create(body, "look");
    EXPECT_EQ(render->getName(), "look");
    // Creating the component does not place its node anywhere; the node gets a parent only when
    // the component gains an owner.
    EXPECT_EQ(body->getParent(), nullptr);
    ASSERT_TRUE(owner->addComponent(render));
    EXPECT_EQ(body->getParent(), owner);
    Node* other = Node::create();
    // Changing the node while attached swaps the children at once: the old one leaves the owner
    // before the component itself is removed.
    render->setNode(other);
    EXPECT_EQ(body->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), owner);
    owner->removeComponent(render);
    EXPECT_EQ(other->getParent(), nullptr);
    drain();
}

TEST_F(EditorFiles, AttributeStoresConvertAndParseAttributeFiles) {
    auto* attributes = engine::studio::ComAttribute::create();
    attributes->setString("n", "42");
    attributes->setFloat("f", 2.75f);
    EXPECT_EQ(attributes->getInt("n"), 42);
    // The conversion cuts the fraction off, so 2.75 gives 2 and not 3.
    EXPECT_EQ(attributes->getInt("f"), 2);
    EXPECT_EQ(attributes->getString("missing", "dflt"), "dflt");
    const std::string file = write("attrs.json", R"({"format":"varnokt-editor","version":1,"kind":"attributes",
        "values":{"n": 7, "name": "x", "on": true}})");
    // Parsing merges into the store: "n" changes from the text "42" to the number 7, while "f",
    // which the file does not mention, stays.
    EXPECT_TRUE(attributes->parse(file));
    EXPECT_EQ(attributes->getInt("n"), 7);
    EXPECT_TRUE(attributes->getBool("on"));
    EXPECT_FLOAT_EQ(attributes->getFloat("f"), 2.75f); // kept
    // A well-formed editor file of another kind is refused just as an absent one is; the result is
    // false in both cases.
    EXPECT_FALSE(attributes->parse(write("scene.json", kScene)));
    EXPECT_FALSE(attributes->parse(root + "none.json"));
    drain();
}

// A widget that can be tapped from the test, and a root that hands out
// callbacks by name.
class TapWidget : public engine::ui::Widget {
public:
    static TapWidget* create() {
        // The one reference from new is handed to the pool, so the caller borrows the widget and
        // must retain it or give it a parent to keep it past a drain.
        auto* widget = new TapWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // A full tap needs both halves in this order. The press alone would send a touch callback its
    // first event, and the release completes the click.
    void tap() {
        pushDownEvent();
        releaseUpEvent();
    }
};

class CallbackRoot : public Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    static CallbackRoot* create() {
        auto* node = new CallbackRoot();
        node->init();
        node->autorelease();
        return node;
    }
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
        // An empty function tells the loader that this name is not handled; the loader then logs
        // it and leaves the widget unwired.
        if (name != "onPress")
            return {};
        // The callback captures the root, so it may be called only while the root is alive.
        // Widgets loaded below the root meet this as its children.
        return [this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            calls.push_back("touch " + std::to_string(static_cast<int>(type)));
        };
    }
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        if (name != "onOk")
            return {};
        return [this](engine::Ref*) { calls.push_back("click"); };
    }
    std::vector<std::string> calls;
};

TEST_F(EditorFiles, WidgetCallbacksAreWiredOnlyFromHandlersThatHandThemOut) {
    // The file names these classes as plain strings, so they must be registered before the load.
    // The fixture's address is passed as the owner, and the same address is needed to remove them
    // at the end.
    auto* factory = engine::ObjectFactory::getInstance();
    factory->registerType(engine::ObjectFactory::TInfo(
        "TapWidget", [] { return static_cast<engine::Ref*>(TapWidget::create()); }, this));
    factory->registerType(engine::ObjectFactory::TInfo(
        "CallbackRoot", [] { return static_cast<engine::Ref*>(CallbackRoot::create()); }, this));
    Node* loaded = engine::CSLoader::getInstance()->loadNodeWithContent(R"({"format": "varnokt-editor", "version": 1,
        "kind": "node", "root": {"class": "CallbackRoot", "children": [
          {"class": "TapWidget", "name": "ok", "props": {"callbackName": "onOk", "callbackType": "Click"}},
          {"class": "TapWidget", "name": "press", "props": {"callbackName": "onPress", "callbackType": "Touch"}},
          {"class": "TapWidget", "name": "none", "props": {"callbackName": "onNothing", "callbackType": "Click"}}]}})");
    auto* root = dynamic_cast<CallbackRoot*>(loaded);
    ASSERT_NE(root, nullptr);
    static_cast<TapWidget*>(root->getChildByName("ok"))->tap();
    static_cast<TapWidget*>(root->getChildByName("press"))->tap();
    static_cast<TapWidget*>(root->getChildByName("none"))->tap();
    // One tap gives a single click but two touch events, 0 for the press and 2 for the release.
    // The third widget adds nothing, since the root knows no "onNothing".
    EXPECT_EQ(root->calls, (std::vector<std::string>{"click", "touch 0", "touch 2"}));
    EXPECT_NE(logged().find("no Click callback \"onNothing\""), std::string::npos) << logged();

    // By hand: a handler without the interface wires nothing.
    TapWidget* sender = TapWidget::create();
    engine::CSLoader* loader = engine::CSLoader::getInstance();
    // Each refusal lacks one thing: a handler with the interface, a widget to wire, and a callback
    // type for which the root hands something out. The fourth call has all three and differs from
    // the third only in the type.
    EXPECT_FALSE(loader->bindCallback("onOk", "Click", sender, Node::create()));
    EXPECT_FALSE(loader->bindCallback("onOk", "Click", nullptr, root));
    EXPECT_FALSE(loader->bindCallback("onOk", "Event", sender, root));
    EXPECT_TRUE(loader->bindCallback("onOk", "Click", sender, root));
    sender->tap();
    EXPECT_EQ(root->calls.back(), "click");
    // The factory is shared, so the types must go before the fixture does; their registration
    // refers to it as owner.
    factory->removeType("TapWidget", this);
    factory->removeType("CallbackRoot", this);
    EXPECT_FALSE(factory->hasType("TapWidget"));
    engine::CSLoader::destroyInstance();
    drain();
}

TEST_F(EditorFiles, VersionStringsBecomeIntegersByTheDocumentedRule) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"1.2.3.4", 1020304},
                          {"1.2", 1020000},
                          {"0.0.0.1", 1},
                          {"99.99.99.99", 99999999},
                          {"", 0},
                          {"1..2", 0},
                          {"1.2.3.4.5", 0},
                          {"100", 0},
                          {"a.b", 0},
                          {"1.2 ", 0}};
    auto* reader = engine::studio::GUIReader::getInstance();
    for (const Case& c : cases)
        EXPECT_EQ(reader->getVersionInteger(c.text), c.expected) << c.text;
    // Null is accepted and gives the same 0 as a malformed string, so callers cannot tell the two
    // apart from the result.
    EXPECT_EQ(reader->getVersionInteger(nullptr), 0);
}

} // namespace
