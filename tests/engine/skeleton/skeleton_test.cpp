// The skeletal-animation kit: bone world transforms (hierarchy, shear, the
// short way round, mid-mix) against values worked out by hand, the order of
// the animation state's reports, queues and skins, and refused files.

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Vec2;
using engine::spine::SkeletonAnimation;

// Each test drives one SkeletonAnimation through fixed time steps, then compares bone positions or
// slot corners with hand-worked numbers, or compares reports with exact text. The fixture's
// listeners write each report into a journal as it fires, and reading the journal empties it, so a
// comparison covers just what happened since the last read. The refusal tests need no fixture:
// they hand broken JSON or atlas text straight to the parser and look for the reason in the log.
constexpr float kPi = 3.14159265358979f;

class SkeletonTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/skeleton");
        hero = SkeletonAnimation::createWithFile("hero.json", "hero.atlas");
        ASSERT_NE(hero, nullptr);
        // Taken by reference, so that the assignments below reach the state's own listeners. The
        // lambdas capture this, and start and end also record what getCurrent() returns at the
        // moment of the call, which is how the tests see which entry is current during a report.
        auto& l = hero->getState()->listeners();
        l.start = [this](int t) { journal.push_back("start " + std::to_string(t) + " " + current(t)); };
        l.end = [this](int t) { journal.push_back("end " + std::to_string(t) + " " + current(t)); };
        l.complete = [this](int t, int n) {
            journal.push_back("complete " + std::to_string(t) + " " + std::to_string(n));
        };
        l.event = [this](int t, const engine::spine::EventData& e) {
            char text[128];
            // %g drops trailing zeros, so 0.5 prints as "0.5" and 0 as "0"; the expected journal
            // strings rely on this form.
            std::snprintf(text, sizeof text, "event %d %s %d %g '%s'", t, e.name.c_str(), e.intValue, e.floatValue,
                          e.stringValue.c_str());
            journal.push_back(text);
        };
    }
    std::string current(int track) const {
        auto* entry = hero->getState()->getCurrent(track);
        return entry ? entry->animation->name : "-";
    }
    // update moves the track times on and apply then writes the resulting pose into the skeleton.
    // In the other order the pose would lag one step behind the times the tests reckon with.
    void step(float dt) {
        hero->getState()->update(dt);
        hero->getState()->apply(*hero->getSkeleton());
    }
    // The index is used unchecked, so the name must be that of a bone in hero.json.
    Vec2 bone(const char* name) const {
        const auto& b =
            hero->getSkeleton()->bones()[static_cast<size_t>(hero->getSkeleton()->getData().findBone(name))];
        return Vec2(b.worldX, b.worldY);
    }
    // Joins the lines with " | " in the order they were reported, then clears them. A test that
    // does not care about earlier reports calls it once just to drop them.
    std::string takeJournal() {
        std::string all;
        for (const auto& line : journal)
            all += (all.empty() ? "" : " | ") + line;
        journal.clear();
        return all;
    }

    SkeletonAnimation* hero = nullptr;
    std::vector<std::string> journal;
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

float degrees(float d) { return d * kPi / 180; }

TEST_F(SkeletonTest, SetupPoseComposesParentsShearAndRegions) {
    expectNear(bone("hand"), {10, 5}); // the arm turned 90 degrees carries the hand up
    Vec2 c[4];
    ASSERT_TRUE(hero->getSlotCorners("arm", c));
    // The corners run from the region's lower left, anticlockwise in its own axes. Turned by 90
    // degrees about (10, 0), a local point (x, y) lands at (10 - y, x): (0, -1) gives (11, 0) and
    // (4, 1) gives (9, 4).
    expectNear(c[0], {11, 0});
    expectNear(c[1], {11, 4});
    expectNear(c[2], {9, 4});
    expectNear(c[3], {9, 0});
    // The flag bone is sheared 30 degrees along x: its x axis leans, its y axis does not.
    ASSERT_TRUE(hero->getSlotCorners("flag", c));
    const float cs = std::cos(degrees(30)), sn = std::sin(degrees(30));
    // With the x axis at (cs, sn) and the y axis still at (0, 1), the local corner (-1, -1) about
    // (0, 20) lands at (-0.866, 18.5), and its opposite (1, 1) at (0.866, 21.5).
    expectNear(c[0], {-cs, 20 - sn - 1});
    expectNear(c[2], {cs, 20 + sn + 1});
    EXPECT_FALSE(hero->getSlotCorners("tail", c));
}

TEST_F(SkeletonTest, RotationKeysInterpolateTheShortWay) {
    hero->setAnimation(0, "wave", true);
    step(0.25f); // 350 -> 10 through 0: offset -5, the arm at 85 degrees
    expectNear(bone("hand"), {10 + 5 * std::cos(degrees(85)), 5 * std::sin(degrees(85))});
    // Going the long way, from 350 down to 10, the halfway offset would be 180 and the hand would
    // hang at (10, -5) instead.
    step(0.25f); // offset 0
    expectNear(bone("hand"), {10, 5});
}

TEST_F(SkeletonTest, ReportsEventsThenLoopsInTimeOrder) {
    hero->setAnimation(0, "wave", true);
    EXPECT_EQ(takeJournal(), "start 0 wave");
    step(1.0f);
    EXPECT_EQ(takeJournal(), "event 0 hit 3 0.5 '' | event 0 swoosh 0 0 'whoosh' | complete 0 1");
    step(1.0f);
    EXPECT_EQ(takeJournal(), "event 0 hit 3 0.5 '' | event 0 swoosh 0 0 'whoosh' | complete 0 2");
    // The time goes from 2 to 4.25 s. The events of both loops come first and the two completions
    // follow together; the last quarter second stops short of the next hit.
    step(2.25f); // two loops in one long step: each event and completion once per loop
    EXPECT_EQ(takeJournal(), "event 0 hit 3 0.5 '' | event 0 swoosh 0 0 'whoosh' | event 0 hit 3 0.5 '' | "
                             "event 0 swoosh 0 0 'whoosh' | complete 0 3 | complete 0 4");
}

TEST_F(SkeletonTest, QueuedEntryStartsAfterItsDelayAndTheOldEndsWhileStillCurrent) {
    hero->setAnimation(0, "wave", true);
    hero->addAnimation(0, "jump", false, 0.3f);
    // Drops the start report of wave, so that the next check sees only what the steps cause.
    takeJournal();
    step(0.2f);
    EXPECT_EQ(takeJournal(), "");
    step(0.2f);
    EXPECT_EQ(takeJournal(), "end 0 wave | start 0 jump");
    // 0.4 s have passed against a delay of 0.3, and the 0.1 left over is carried into the new
    // entry rather than lost.
    EXPECT_NEAR(hero->getState()->getCurrent(0)->time, 0.1f, 1e-5f);
    step(0.4f); // the one-shot jump completes and ends where it stops, keeping its last pose
    EXPECT_EQ(takeJournal(), "complete 0 1 | end 0 jump");
    step(0.1f);
    // The root rises 20 units a second, so it stands at 10 when jump stops at 0.5 s, and a further
    // step must not move it.
    expectNear(bone("root"), {0, 10});
    hero->clearTrack(0); // already ended: nothing more
    EXPECT_EQ(takeJournal(), "");
    // With nothing before it, a delayed entry waits on an empty track.
    hero->addAnimation(1, "wave", true, 0.5f);
    step(0.4f);
    EXPECT_EQ(takeJournal(), "");
    step(0.2f);
    EXPECT_EQ(takeJournal(), "start 1 wave");
}

TEST_F(SkeletonTest, MixCrossFadesThePoseOverItsDuration) {
    hero->setMix("wave", "jump", 0.2f);
    hero->setAnimation(0, "wave", true);
    step(0.5f);
    // The reports come at once from setAnimation, although wave still shapes the pose: it goes on
    // running while it fades, from 0.5 to 0.6 s, which turns the arm from 90 to 92 degrees.
    hero->setAnimation(0, "jump", false);
    EXPECT_EQ(takeJournal(), "start 0 wave | event 0 hit 3 0.5 '' | end 0 wave | start 0 jump");
    step(0.1f);
    // Halfway through the mix: wave (at 0.6 s: the arm at 92 degrees) fully,
    // then jump (root 2 up at 0.1 s) at half weight.
    const Vec2 root(0, 1);
    expectNear(bone("root"), root);
    expectNear(bone("hand"), {10 + 5 * std::cos(degrees(92)), root.y + 5 * std::sin(degrees(92))});
    step(0.2f); // mix over: jump alone at 0.3 s, the arm back in its setup pose
    expectNear(bone("hand"), {10, 6 + 5});
}

TEST_F(SkeletonTest, SlotColoursAttachmentsAndSkins) {
    // A reference to the live slots, so the checks after each step see the new colours and
    // attachments.
    const auto& slots = hero->getSkeleton()->slots();
    const size_t hand = static_cast<size_t>(hero->getSkeleton()->getData().findSlot("hand"));
    EXPECT_FLOAT_EQ(slots[hand].color.g, 0.5f);
    hero->setAnimation(0, "jump", false);
    step(0.1f);
    EXPECT_FLOAT_EQ(slots[hand].color.g, 1.0f);
    ASSERT_NE(slots[hand].attachment, nullptr);
    step(0.2f); // the attachment key at 0.25 hides the fist
    EXPECT_EQ(slots[hand].attachment, nullptr);

    // The jump has left the hand slot without an attachment; the setup pose brings it back before
    // the skin is changed and the corners are asked for.
    hero->setToSetupPose();
    EXPECT_TRUE(hero->setSkin("gold"));
    Vec2 c[4];
    ASSERT_TRUE(hero->getSlotCorners("hand", c));
    EXPECT_NEAR(std::fabs(c[2].y - c[0].y), 6.0f, 1e-3f); // the gold fist is 6 wide
    EXPECT_FALSE(hero->setSkin("silver"));
}

TEST_F(SkeletonTest, RefusedTracksAndUnknownAnimationsAreLogged) {
    std::string logged;
    // The sink writes into a local string, so it has to be removed before that string goes out of
    // scope.
    const int sink = engine::addLogSink([&](const std::string& line) { logged += line + "\n"; });
    EXPECT_EQ(hero->setAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(hero->setAnimation(64, "wave", true), nullptr);
    EXPECT_EQ(hero->addAnimation(-1, "wave", true), nullptr);
    engine::removeLogSink(sink);
    EXPECT_NE(logged.find("Spine: Animation not found: dance"), std::string::npos) << logged;
    EXPECT_NE(logged.find("track 64 refused"), std::string::npos) << logged;
    // A refused request must not report a start either.
    EXPECT_EQ(takeJournal(), "");
}

struct BadSkeleton {
    const char* name;
    const char* json;
    const char* atlas;
    // A piece of text the log must contain, so a file refused for some other cause still fails the
    // test.
    const char* reason;
};

class SkeletonRefuses : public ::testing::TestWithParam<BadSkeleton> {};

TEST_P(SkeletonRefuses, BrokenFilesWithTheReasonLogged) {
    std::string logged;
    const int sink = engine::addLogSink([&](const std::string& line) { logged += line; });
    EXPECT_EQ(engine::spine::parseSkeleton(GetParam().json, GetParam().atlas, "", 1, "bad.json"), nullptr);
    engine::removeLogSink(sink);
    EXPECT_NE(logged.find("bad.json"), std::string::npos) << logged;
    EXPECT_NE(logged.find(GetParam().reason), std::string::npos) << logged;
}

// Shared by the cases whose fault lies in the JSON; the last two cases bring their own atlas text
// beside plain JSON.
const char* const kAtlas = "page: p.png\nregion: r\n  xy: 0, 0\n  size: 2, 2\n";

const BadSkeleton kBadSkeletons[] = {
    {"NotJson", "[", kAtlas, "offset"},
    {"NoBones", R"({"version": 1, "bones": []})", kAtlas, "at least the root"},
    {"UnknownParent", R"({"version": 1, "bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", kAtlas,
     "unknown bone \"c\""},
    {"SecondRoot", R"({"version": 1, "bones": [{"name": "a"}, {"name": "b"}]})", kAtlas, "only the first bone"},
    {"UnknownRegion",
     R"({"version": 1, "bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
         "skins": {"default": {"s": {"x": {"region": "nope"}}}}})",
     kAtlas, "no region \"nope\""},
    {"UnsortedKeys",
     R"({"version": 1, "bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
         [{"time": 1}, {"time": 0.5}]}}}}})",
     kAtlas, "sorted"},
    {"BadCurve",
     R"({"version": 1, "bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
         [{"time": 0, "curve": "bezier"}]}}}}})",
     kAtlas, "curve"},
    {"UnknownEvent", R"({"version": 1, "bones": [{"name": "a"}], "animations": {"x": {"events": [{"name": "boom"}]}}})",
     kAtlas, "unknown event"},
    {"AtlasRegionWithoutPage", R"({"version": 1, "bones": [{"name": "a"}]})", "region: r\n", "before any page"},
    {"AtlasBadSize", R"({"version": 1, "bones": [{"name": "a"}]})", "page: p.png\nregion: r\n  size: -2, x\n",
     "two numbers"},
};

INSTANTIATE_TEST_SUITE_P(Skeleton, SkeletonRefuses, ::testing::ValuesIn(kBadSkeletons),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
