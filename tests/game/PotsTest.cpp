// Falling bubbles and the pots: a bubble dropped over a pot splashes it once and falls through its
// floor; one out of the playfield leaves the board; after the game has ended the splash still
// shows but makes no sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoardFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Sprite.h"

using engine::Vec2;

namespace {

class PotsTest : public BoardTest {
  protected:
    // A bubble at rest at the scene point, falling from the next frame on.
    engine::RefPtr<Bubble> drop(const Vec2& scenePoint) {
        engine::RefPtr<Bubble> b = Bubble::createWithColor(1);
        board->getMainNode()->addChild(b.get(), 10);
        b->setScenePosition(scenePoint);
        b->addPhysics();
        b->getPhysicsBody()->setVelocity(Vec2());
        return b;
    }
    std::string splashShown(int pot) const {
        auto* splash = dynamic_cast<engine::Sprite*>(board->getChildByTag(100 * pot));
        return splash ? splash->getTextureName() : "no splash sprite";
    }
};

TEST_F(PotsTest, BubbleOverAPotSplashesItOnceAndFallsThrough) {
    ASSERT_TRUE(start(907));
    engine::RefPtr<Bubble> b = drop(Vec2(540, 700));  // pot 3 stands at (540, 150)
    float lowest = 700;
    for (int i = 0; i < 240 && b->getParent(); ++i) {
        frames(1);
        if (b->getParent()) lowest = std::min(lowest, b->getScenePosition().y);
    }
    frames(60);  // the splash runs ten frames at 15 a second
    EXPECT_EQ(soundsPlayed("sound/water_splash.mp3"), 1);
    EXPECT_EQ(soundsPlayed("sound/pop.aac"), 0);
    EXPECT_EQ(splashShown(3), "splash0009.png");
    for (int other : {1, 2, 4, 5}) EXPECT_EQ(splashShown(other), "") << other;
    EXPECT_LT(lowest, 0.f) << "the pot floor at y 150 must let the bubble through";
    EXPECT_EQ(b->getParent(), nullptr) << "a bubble below the screen leaves the board";
}

// Every splash plays the whole animation from its first frame, the second as the first (they
// share the frames the board read at the first splash).
TEST_F(PotsTest, EverySplashPlaysTheWholeAnimation) {
    ASSERT_TRUE(start(907));
    for (int pot : {3, 1, 3}) {
        SCOPED_TRACE(pot);
        const float x = pot == 3 ? 540.f : 108.f;
        engine::RefPtr<Bubble> b = drop(Vec2(x, 700));
        // The frames shown from the splash's first on (a pot that splashed before still shows its
        // last frame until then).
        std::vector<std::string> shown;
        for (int i = 0; i < 300 && (shown.empty() || shown.back() != "splash0009.png"); ++i) {
            frames(1);
            const std::string now = splashShown(pot);
            if (shown.empty() ? now == "splash0000.png" : shown.back() != now) shown.push_back(now);
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "splash0000.png");
        EXPECT_EQ(shown.back(), "splash0009.png");
        EXPECT_EQ(shown.size(), 10u);
        frames(120);
    }
    EXPECT_EQ(soundsPlayed("sound/water_splash.mp3"), 3);
}

// Where a falling bubble is let go at rest, and whether it is still on the board a second later.
struct LeavingCase {
    const char* name;
    Vec2 at;
    bool stays;
};

TEST_F(PotsTest, FallingBubblesThatLeaveTheFieldAreRemovedWithTheirBodies) {
    const std::vector<LeavingCase> cases = {
        {"over the top edge, coming to rest on it", {540, 2100}, false},
        {"just over the top edge", {300, 1990}, false},
        {"beyond the left wall", {-120, 1400}, false},
        {"beyond the right wall", {1200, 1400}, false},
        {"in view under the top edge", {540, 1800}, true},
    };
    ASSERT_TRUE(start(907));
    engine::PhysicsWorld* world =
        engine::Director::getInstance()->getRunningScene()->getPhysicsWorld();
    auto inWorld = [world](const engine::PhysicsBody* body) {
        const auto& bodies = world->getBodies();
        return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
    };
    // All at once, far enough apart not to meet.
    std::vector<engine::RefPtr<Bubble>> bubbles;
    std::vector<engine::RefPtr<engine::PhysicsBody>> bodies;
    for (const LeavingCase& c : cases) {
        bubbles.push_back(drop(c.at));
        bodies.emplace_back(bubbles.back()->getPhysicsBody());
        ASSERT_TRUE(inWorld(bodies.back().get())) << c.name;
    }
    frames(60);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(bubbles[i]->getParent() != nullptr, cases[i].stays);
        EXPECT_EQ(inWorld(bodies[i].get()), cases[i].stays);
    }
}

TEST_F(PotsTest, TwoFallingBubblesThatMeetBounceWithAPop) {
    ASSERT_TRUE(start(907));
    engine::RefPtr<Bubble> low = drop(Vec2(760, 900));
    engine::RefPtr<Bubble> high = drop(Vec2(760, 1100));
    high->getPhysicsBody()->setVelocity(Vec2(0, -600));
    frames(30);
    EXPECT_GE(soundsPlayed("sound/pop.aac"), 1);
}

// A fruit that lands on a pot's rim is collected by that pot: a splash, no bounce and no pop, and
// it drops on through the pot and off the board.
TEST_F(PotsTest, AFruitThatReachesAPotsRimIsCollectedByIt) {
    ASSERT_TRUE(start(907));
    engine::RefPtr<Bubble> fruit = Bubble::createWithColor(21);
    ASSERT_NE(fruit, nullptr);
    board->getMainNode()->addChild(fruit.get(), 10);
    fruit->setScenePosition(Vec2(324 - 110, 600));  // over the left side of pot 2
    fruit->addPhysics();
    fruit->getPhysicsBody()->setVelocity(Vec2());
    for (int i = 0; i < 300 && fruit->getParent(); ++i) frames(1);
    EXPECT_EQ(fruit->getPot(), 2);
    EXPECT_TRUE(fruit->isLetGo());
    EXPECT_EQ(fruit->getParent(), nullptr) << "it fell on off the board";
    EXPECT_EQ(soundsPlayed("sound/water_splash.mp3"), 1);
    EXPECT_EQ(soundsPlayed("sound/pop.aac"), 0);
    frames(30);
    EXPECT_EQ(splashShown(2), "splash0009.png");
}

// A bubble too wide for a pot comes to rest across its rims; it is let go after the settle time
// and falls off the board, instead of lying (or bouncing) there for the rest of the game.
TEST_F(PotsTest, ABubbleThatComesToRestOnAPotIsGoneSoonAfterTheSettleTime) {
    ASSERT_TRUE(start(907));
    engine::RefPtr<Bubble> wide = Bubble::createWithColor(1);
    board->getMainNode()->addChild(wide.get(), 10);
    wide->setScale(2.5f);  // 235 across; the pot's sides stand 205 apart
    wide->setScenePosition(Vec2(532, 600));
    wide->addPhysics();
    wide->getPhysicsBody()->setVelocity(Vec2());
    const int settle = static_cast<int>(BubbleMain::kSettleSeconds * 60);
    frames(settle - 10);
    ASSERT_NE(wide->getParent(), nullptr);
    EXPECT_FALSE(wide->isLetGo());
    EXPECT_GT(wide->getScenePosition().y, 225.f) << "it lies on the rims";
    EXPECT_LT(std::abs(wide->getPhysicsBody()->getVelocity().y), 60.f) << "and has come to rest";
    frames(10 + 60);  // one second more
    EXPECT_EQ(wide->getParent(), nullptr);
}

// A touch makes a pop only when the two bodies meet fast enough to be heard.
TEST_F(PotsTest, SlowTouchesAreSilent) {
    const struct {
        float dropFrom;  // the bubble's lowest point above the rim (pot 2's left side, y 225)
        bool heard;
    } cases[] = {{4.f, false}, {20.f, false}, {300.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropFrom);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->clearPlayed();
        ASSERT_TRUE(start(907));
        engine::RefPtr<Bubble> b = drop(Vec2(324 - 110 + 30, 225 + 47 + c.dropFrom));
        frames(60);
        EXPECT_EQ(soundsPlayed("sound/pop.aac") > 0, c.heard);
    }
}

TEST_F(PotsTest, AfterTheGameHasEndedSplashesShowWithoutSound) {
    ASSERT_TRUE(start(908));  // one shot
    ASSERT_TRUE(stepUntilReady());
    ASSERT_TRUE(fire(Vec2(540, 1500)));
    frames(1);
    ASSERT_TRUE(board->isGameEnded());
    engine::RefPtr<Bubble> b = drop(Vec2(324, 700));  // pot 2
    frames(120);
    EXPECT_EQ(splashShown(2), "splash0009.png");
    EXPECT_EQ(soundsPlayed("sound/water_splash.mp3"), 0);
}

}  // namespace
