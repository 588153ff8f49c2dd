// JSON nested 150,000 levels deep (300 KB) is refused by every reader with a
// log line or a reason, in bounded time and stack, and the nesting cap is
// exact: brackets inside strings do not count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/3d/ModelData.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/builder/BuilderDocument.h"
#include "engine/extension/ManifestReader.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/studio/EditorData.h"

namespace {

// Gives 2 * depth bytes, all openings before all closings, so the deepest point is exactly depth.
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const std::string kDeep = nestedArrays(150000);

TEST(HostileJson, TheNestingCapIsExactAndIgnoresBracketsInStrings) {
    // Every row sits at its cap or one past it. The objects row holds three objects and an array,
    // four levels against a cap of 3. In the last row but one the string is a single escaped
    // backslash, so the quote after it closes the string and the brackets that follow count: three
    // levels, just allowed.
    const struct {
        const char* name;
        std::string text;
        int maxDepth;
        bool read;
    } cases[] = {
        {"at the cap", nestedArrays(8), 8, true},
        {"one past the cap", nestedArrays(9), 8, false},
        {"objects count too", R"({"a":{"b":{"c":[1]}}})", 3, false},
        {"brackets in strings", R"(["[[[[[[[[[[\"{{{{{{{{"])", 1, true},
        {"escaped quote then brackets", R"(["\\", [[]]])", 3, true},
        {"default cap", nestedArrays(engine::kJsonMaxDepth), engine::kJsonMaxDepth, true},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        engine::JsonTextError error;
        EXPECT_EQ(engine::parseJsonText(doc, c.text, error, {c.maxDepth, false}), c.read)
            << c.name << ": " << error.reason;
        // The reason is compared only for refused texts, and it must name the cap that was passed
        // in, not the default.
        if (!c.read) {
            EXPECT_EQ(error.reason, "nested deeper than " + std::to_string(c.maxDepth) + " levels") << c.name;
        }
    }
    rapidjson::Document doc;
    engine::JsonTextError error;
    EXPECT_FALSE(engine::parseJsonText(doc, kDeep, error));
    // Offsets start at 0, so the brackets within the cap take offsets 0 to cap - 1; with a cap of
    // 8 the refusal would be at offset 8.
    EXPECT_EQ(error.offset, static_cast<std::size_t>(engine::kJsonMaxDepth)); // the first bracket past the cap
    EXPECT_FALSE(engine::parseJsonText(doc, "[1] junk", error));
    // The same text that was just refused is read once the second option permits text after the
    // value.
    EXPECT_TRUE(engine::parseJsonText(doc, "[1] junk", error, {engine::kJsonMaxDepth, true}));
}

TEST(HostileJson, EveryReaderRefusesDeepNestingWithAReason) {
    std::vector<std::string> logged;
    const int sink = engine::addLogSink([&](const std::string& line) { logged.push_back(line); });
    // Each row hides one reader's own signature and result type behind a plain bool, so a single
    // loop can check them all.
    const struct {
        const char* name;
        std::function<bool()> read; // true when the reader took the file
        const char* reason;         // in the log line, or in the error text
    } readers[] = {
        {"model",
         [] { return engine::parseModelJson(R"({"version":1,"meshes":)" + kDeep + "}", "deep.json") != nullptr; },
         "deep.json"},
        {"skeleton",
         [] {
             // The text around the deep part is well-formed and carries a version, which leaves
             // the nesting as the reason to refuse it.
             return engine::spine::parseSkeleton(R"({"version":1,"bones":)" + kDeep + "}", "", "", 1, "deep.json") !=
                    nullptr;
         },
         "deep.json"},
        {"builder",
         [] {
             engine::builder::BuilderDocument document;
             return engine::builder::readBuilderDocument(R"({"class":"Node","x":)" + kDeep + "}", "deep.json",
                                                         document);
         },
         "deep.json"},
        {"editor",
         [] {
             engine::studio::EditorDocument document;
             return engine::studio::readEditorBytes(
                 R"({"format":"varnokt-editor","version":1,"kind":"node","root":{"custom":)" + kDeep + "}}",
                 "deep.json", document);
         },
         "deep.json"},
        {"manifest",
         [&logged] {
             engine::extension::ManifestData data;
             std::string error;
             const std::string text = R"({"version":"1","assets":)" + kDeep + "}";
             const bool read = engine::extension::readManifest(text.data(), text.size(), data, error);
             // This reader hands its reason back in a string. Adding it to the logged lines lets
             // the loop treat it like the others, and a log line on top of it would break the
             // count of one.
             logged.push_back(error);
             return read;
         },
         "nested deeper than"},
    };
    for (const auto& reader : readers) {
        // Empties the list so that the count below belongs to this reader alone.
        logged.clear();
        EXPECT_FALSE(reader.read()) << reader.name;
        ASSERT_EQ(logged.size(), 1u) << reader.name;
        // For the readers given a file name this looks for that name, so the line tells which file
        // was refused; the manifest row has no name and repeats the nesting text.
        EXPECT_NE(logged[0].find(reader.reason), std::string::npos) << reader.name << ": " << logged[0];
        EXPECT_NE(logged[0].find("nested deeper than"), std::string::npos) << reader.name << ": " << logged[0];
    }
    engine::removeLogSink(sink);
}

} // namespace
