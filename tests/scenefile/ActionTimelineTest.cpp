#include <gtest/gtest.h>

#include "../core/CoreFixture.h"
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

TEST_F(TimelineTest, PausedOnAFrameShowsThatFrame) {
    timeline->gotoFrameAndPause(40);
    frames(30);
    EXPECT_FLOAT_EQ(panelX(), 40.f);
    EXPECT_FALSE(starShown());
    EXPECT_FALSE(timeline->isPlaying());
}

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
    frames(100);
    EXPECT_EQ(timeline->getCurrentFrame(), 25);
    frames(10);
    EXPECT_FLOAT_EQ(panelX(), 35.f);
    frames(65);
    EXPECT_EQ(timeline->getCurrentFrame(), 25);
}

TEST_F(TimelineTest, TimeSpeedSlowsThePlay) {
    timeline->setTimeSpeed(0.5f);
    timeline->gotoFrameAndPlay(0, false);
    frames(60);
    EXPECT_FLOAT_EQ(panelX(), 30.f);
}

TEST_F(TimelineTest, NamedRangePlays) {
    EXPECT_TRUE(timeline->play("open", false));
    EXPECT_FLOAT_EQ(panelX(), 40.f);
    frames(20);
    EXPECT_FLOAT_EQ(panelX(), 60.f);
    EXPECT_FALSE(timeline->play("missing", false));
}

TEST(TimelineFileTest, MissingOrBrokenFileGivesNoTimeline) {
    EXPECT_EQ(ActionTimeline::create("no/such/file.csb"), nullptr);
    EXPECT_EQ(ActionTimeline::createFromText("{ not json", "broken.csb"), nullptr);
}
