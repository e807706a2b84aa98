/*
 * Plays key-frame timelines built from JSON text on small node trees and checks positions,
 * visibility and the current frame after a counted number of steps. Both fixtures build a root
 * with named children, create a timeline from text and run it as an action on that root; a test
 * then picks a frame or range and advances with frames(n). At speed 1 a step moves the timeline by
 * one frame, so the expected values can be counted by hand. The second fixture reads its text from
 * files with unusual names, speeds and key frames.
 */
#include <gtest/gtest.h>

#include "../core/CoreFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/ActionTimeline.h"

using namespace engine;

namespace {
// A panel that slides from x 0 (frame 0) to x 100 (frame 100), and a star shown from frame 50.
const char* kSceneText = R"({
  "duration": 100,
  "animations": [{"name": "open", "start": 40, "end": 60}],
  "root": {"name": "root", "children": [
    {"name": "panel", "frames": [{"frame": 0, "x": 0}, {"frame": 100, "x": 100}]},
    {"name": "star", "frames": [{"frame": 0, "visible": false}, {"frame": 50, "visible": true}]}
  ]}
})";

class TimelineTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        root = addNode();
        // These names must match the ones in kSceneText, because the timeline finds its nodes by
        // name.
        for (const char* name : {"panel", "star"}) {
            auto* n = Node::create();
            n->setName(name);
            root->addChild(n);
        }
        timeline = ActionTimeline::createFromText(kSceneText, "test.csb");
        ASSERT_NE(timeline, nullptr);
        root->runAction(timeline);
    }
    float panelX() { return root->getChildByName("panel")->getPositionX(); }
    bool starShown() { return root->getChildByName("star")->isVisible(); }

    Node* root = nullptr;
    ActionTimeline* timeline = nullptr;
};
}  // namespace

// Frame 40 lies between the panel's keys, so x is interpolated to 40. Visibility isn't blended:
// the star keeps the value of its key at 0 until frame 50. The 30 steps show that a paused
// timeline stays put.
TEST_F(TimelineTest, PausedOnAFrameShowsThatFrame) {
    timeline->gotoFrameAndPause(40);
    frames(30);
    EXPECT_FLOAT_EQ(panelX(), 40.f);
    EXPECT_FALSE(starShown());
    EXPECT_FALSE(timeline->isPlaying());
}

// After 49 steps the star is still hidden, and step 50 both shows it and ends the range. The extra
// 30 steps check that the callback ran once, not again on each step spent at rest.
TEST_F(TimelineTest, PlayingARangeOnceStopsOnItsLastFrame) {
    int lastFrameCalls = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrameCalls; });
    timeline->gotoFrameAndPlay(0, 50, false);
    frames(49);
    EXPECT_FLOAT_EQ(panelX(), 49.f);
    EXPECT_FALSE(starShown());
    frames(1);
    EXPECT_FLOAT_EQ(panelX(), 50.f);
    EXPECT_TRUE(starShown());
    frames(30);
    EXPECT_FLOAT_EQ(panelX(), 50.f);
    EXPECT_EQ(lastFrameCalls, 1);
}

TEST_F(TimelineTest, LoopStartingBeforeItsRangeLoopsOverTheRange) {
    // Plays 0 to 100 first, then 25 to 100 forever.
    timeline->gotoFrameAndPlay(25, 100, 0, true);
    // Reaching 100 wraps to 25 within the same step, so frame 100 is never seen here. A round is
    // 75 steps: 10 bring the panel to 35, and 65 more bring the frame back to 25.
    frames(100);
    EXPECT_EQ(timeline->getCurrentFrame(), 25);
    frames(10);
    EXPECT_FLOAT_EQ(panelX(), 35.f);
    frames(65);
    EXPECT_EQ(timeline->getCurrentFrame(), 25);
}

// 60 steps at half speed cover 60 * 0.5 = 30 frames.
TEST_F(TimelineTest, TimeSpeedSlowsThePlay) {
    timeline->setTimeSpeed(0.5f);
    timeline->gotoFrameAndPlay(0, false);
    frames(60);
    EXPECT_FLOAT_EQ(panelX(), 30.f);
}

TEST_F(TimelineTest, NamedRangePlays) {
    EXPECT_TRUE(timeline->play("open", false));
    // The first frame of the range is applied by play itself, before any step. The range runs from
    // 40 to 60, so 20 steps finish it.
    EXPECT_FLOAT_EQ(panelX(), 40.f);
    frames(20);
    EXPECT_FLOAT_EQ(panelX(), 60.f);
    EXPECT_FALSE(timeline->play("missing", false));
}

// Both failures come back as null, so a caller has to check the result before running it.
TEST(TimelineFileTest, MissingOrBrokenFileGivesNoTimeline) {
    EXPECT_EQ(ActionTimeline::create("no/such/file.csb"), nullptr);
    EXPECT_EQ(ActionTimeline::createFromText("{ not json", "broken.csb"), nullptr);
}

// Scene files whose timelines once crashed, froze or overflowed, each with the node it moves.
class HostileTimelineTest : public CoreTest {
  protected:
    // Builds one child per name, in the given order, which matters for nodes found by their place.
    // The result may be null, so each test checks it. The check on reading the file is an EXPECT
    // because gtest's ASSERT macros can't be used in a function that returns a value.
    ActionTimeline* load(const std::string& file, const std::vector<std::string>& names) {
        root = addNode();
        for (const std::string& name : names) {
            auto* n = Node::create();
            n->setName(name);
            root->addChild(n);
        }
        std::string text;
        EXPECT_TRUE(FileUtils::getInstance()->getContents(
            std::string(KOLBARO_TEST_FIXTURES) + "/scenefile/" + file, text));
        ActionTimeline* timeline = ActionTimeline::createFromText(text, file);
        if (timeline) root->runAction(timeline);
        return timeline;
    }
    Node* child(const std::string& name) { return root->getChildByName(name); }
    Node* root = nullptr;
};

// The digits of the second name exceed even a 64-bit integer, so reading them as an index would
// overflow. Each child must get its own values, which shows that none was mixed up with another.
TEST_F(HostileTimelineTest, NamesThatStartWithAHashAreNames) {
    // The third node has no name: it is found by its place.
    ActionTimeline* timeline = load("hash_names.csb", {"#a", "#99999999999999999999", "third"});
    ASSERT_NE(timeline, nullptr);
    timeline->gotoFrameAndPlay(0, false);
    frames(5);
    EXPECT_FLOAT_EQ(child("#a")->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(child("#99999999999999999999")->getPositionY(), 7.f);
    EXPECT_FLOAT_EQ(child("third")->getPositionX(), 3.f);
}

TEST_F(HostileTimelineTest, ASpeedOutOfRangeIsRefusedAndTheTimelineStillPlays) {
    // The capture has to exist before load, since the message is written while the timeline is
    // being created.
    LogCapture capture;
    ActionTimeline* timeline = load("fast.csb", {"panel"});
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(capture.contains("fast.csb"));
    EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 1.f);
    timeline->gotoFrameAndPlay(0, false);
    frames(50);
    EXPECT_FLOAT_EQ(child("panel")->getPositionX(), 50.f);

    // A huge speed set by code is refused too; the largest one allowed ends the play at once.
    timeline->setTimeSpeed(1e30f);
    // A refused speed leaves the earlier one in force, here 1.
    EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 1.f);
    timeline->setTimeSpeed(ActionTimeline::kMaxTimeSpeed);
    timeline->gotoFrameAndPlay(0, true);
    frames(2);
    // However far a step overshoots the end, a looping timeline must come back below frame 100 and
    // go on playing.
    EXPECT_LT(timeline->getCurrentFrame(), 100);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(HostileTimelineTest, KeyFrameValuesOutOfRangeAreIgnored) {
    LogCapture capture;
    ActionTimeline* timeline = load("huge_values.csb", {"panel"});
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(capture.contains("out of range"));
    // Set after loading, so an opacity key that was wrongly applied would show as a change from
    // 200. The position check shows that usable keys are still played.
    child("panel")->setOpacity(200);
    timeline->gotoFrameAndPlay(0, false);
    frames(5);
    EXPECT_EQ(child("panel")->getOpacity(), 200);
    EXPECT_FLOAT_EQ(child("panel")->getPositionX(), 4.f);
}

// The distance between the lowest and highest int is 2^32 - 1, which doesn't fit in an int, so it
// has to be worked out in a wider type. Frame 0 lies almost exactly halfway, hence the tolerance.
TEST_F(HostileTimelineTest, KeyFramesAtTheEndsOfTheIntRangeInterpolate) {
    ActionTimeline* timeline = load("extreme_frames.csb", {"panel"});
    ASSERT_NE(timeline, nullptr);
    timeline->gotoFrameAndPause(0);
    frames(1);
    EXPECT_NEAR(child("panel")->getPositionX(), 50.f, 0.01f);
}
