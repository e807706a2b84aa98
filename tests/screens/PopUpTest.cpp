/*
 * Checks what the credits, coin, life and confirmation pop-ups share: closing, timelines, node
 * tree and failure to load. A table gives the first three their factory, close button path and
 * looping, and three of the tests walk it so that one body covers each kind. showScreen supplies a
 * plain scene whose layer carries the pop-ups, and animationOf reaches the timeline through the
 * concrete type. The back-key test builds its own list, which adds the confirmation question.
 */
#include <functional>

#include "ScreensFixture.h"
#include "common/ConfirmPopUp.h"
#include "common/Util.h"
#include "economy/BuyCoins.h"
#include "economy/BuyLives.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "shell/Credits.h"

namespace {

// A new kind also needs a branch in animationOf and in the close test, since both name the
// concrete classes; without them the timeline is null and the close call does nothing.
struct PopUpKind {
    const char* name;
    std::function<engine::Layer*()> create;
    const char* closePath;  // below the pop-up layer
    bool loops;
};

const PopUpKind kPopUps[] = {
    {"Credits", [] { return static_cast<engine::Layer*>(Credits::create()); },
     "root/main_bg/close_button", true},
    {"BuyCoins", [] { return static_cast<engine::Layer*>(BuyCoins::create()); },
     "main_node/transparentbg1/Button_39", false},
    {"BuyLives", [] { return static_cast<engine::Layer*>(BuyLives::create()); },
     "main_node/transparentbg1/cancelbtn", false},
};

class PopUpTest : public ScreensFixture {
  protected:
    // Returns the layer inside the running scene, not the scene, so callers can attach pop-ups to
    // it and count its children.
    engine::Layer* showScreen() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
        return layer;
    }
};

TEST_F(PopUpTest, EachCloseButtonRemovesOnlyItsOwnPopUp) {
    for (const PopUpKind& kind : kPopUps) {
        SCOPED_TRACE(kind.name);
        director()->reset();
        engine::Layer* below = showScreen();
        // These references keep both pop-ups alive after they leave their parent, so getParent can
        // still be asked of them.
        engine::RefPtr<engine::Layer> first(kind.create());
        engine::RefPtr<engine::Layer> second(kind.create());
        ASSERT_TRUE(first && second);
        below->addChild(first.get(), 10);
        below->addChild(second.get(), 10);
        // Noted before closing, to show that closing neither spends nor grants anything.
        const int coins = balance("coins"), gems = balance("gold");
        seconds(1.0);
        // The second lies on top, so the first one's button is reached through the call.
        auto* firstClose = dynamic_cast<engine::Widget*>(
            engine::SceneReader::findNodeByPath(first.get(), kind.closePath));
        ASSERT_NE(firstClose, nullptr);
        Credits* credits = dynamic_cast<Credits*>(first.get());
        BuyCoins* buyCoins = dynamic_cast<BuyCoins*>(first.get());
        BuyLives* buyLives = dynamic_cast<BuyLives*>(first.get());
        // Just one of the three casts is non-null for a given kind, so each call reaches one
        // callback.
        auto close = [&](engine::Widget::TouchEventType type) {
            if (credits) credits->closeCallback(firstClose, type);
            if (buyCoins) buyCoins->closeCallback(firstClose, type);
            if (buyLives) buyLives->closeCallback(firstClose, type);
        };
        // BEGAN and CANCELED must leave the pop-up in place; only ENDED removes it, while its twin
        // stays.
        close(engine::Widget::TouchEventType::BEGAN);
        close(engine::Widget::TouchEventType::CANCELED);
        EXPECT_EQ(first->getParent(), below);
        close(engine::Widget::TouchEventType::ENDED);
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(second->getParent(), below);
        // The one on top closes by a real tap on its button.
        tap(engine::SceneReader::findNodeByPath(second.get(), kind.closePath));
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(below->getChildrenCount(), 0u);
        EXPECT_EQ(balance("coins"), coins);
        EXPECT_EQ(balance("gold"), gems);
    }
}

engine::ActionTimeline* animationOf(engine::Layer* popUp) {
    if (auto* p = dynamic_cast<Credits*>(popUp)) return p->getAnimation();
    if (auto* p = dynamic_cast<BuyCoins*>(popUp)) return p->getAnimation();
    if (auto* p = dynamic_cast<BuyLives*>(popUp)) return p->getAnimation();
    return nullptr;
}

// The credits restart from frame 0 at their end; the coin and life pop-ups stop on their last.
TEST_F(PopUpTest, TimelinesPlayOnceOrLoop) {
    for (const PopUpKind& kind : kPopUps) {
        SCOPED_TRACE(kind.name);
        director()->reset();
        engine::Layer* popUp = kind.create();
        ASSERT_NE(popUp, nullptr);
        showScreen()->addChild(popUp, 10);
        engine::ActionTimeline* animation = animationOf(popUp);
        ASSERT_NE(animation, nullptr);
        const int duration = animation->getDuration();
        // With a duration of 60, the 66 frames run below leave a looping timeline near frame 6 and
        // a single run standing at 60. With 12 frames or fewer, the check for less than 12 would
        // hardly prove a restart.
        ASSERT_GT(duration, 12);
        EXPECT_EQ(animation->getCurrentFrame(), 0);
        frames(duration + 6);
        EXPECT_EQ(animation->isPlaying(), kind.loops);
        if (kind.loops) {
            EXPECT_LT(animation->getCurrentFrame(), 12);
        } else {
            EXPECT_EQ(animation->getCurrentFrame(), duration);
        }
    }
}

TEST_F(PopUpTest, CoinAndLifeTreesSitUnderTheirName) {
    // Both are cast to the base type because a braced list in a range-based loop needs a single
    // element type.
    for (engine::Layer* popUp : {static_cast<engine::Layer*>(BuyCoins::create()),
                                 static_cast<engine::Layer*>(BuyLives::create())}) {
        ASSERT_NE(popUp, nullptr);
        engine::Node* tree = popUp->getChildByName("main_node");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->getLocalZOrder(), 1);
        EXPECT_EQ(popUp->getChildrenCount(), 1u);
    }
}

TEST_F(PopUpTest, MissingSceneFilesFailThePopUpsWithTheLogLine) {
    useFixtureFolder("broken");
    for (const PopUpKind& kind : kPopUps) {
        SCOPED_TRACE(kind.name);
        // Built anew for each kind, so a line logged for an earlier one cannot satisfy the check.
        engine::LogCapture logs;
        EXPECT_EQ(kind.create(), nullptr);
        EXPECT_TRUE(logs.contains("couldnt load csb"));
    }
}

// The back key closes the pop-up on top, and only that one: the screen below hears it only when
// no pop-up is left. A question answers no.
TEST_F(PopUpTest, BackKeyClosesOnlyThePopUpOnTop) {
    // Captured by reference and shared by all passes, so a single yes from either question would
    // still show after the loop.
    int yes = 0;
    const std::pair<const char*, std::function<engine::Layer*()>> kinds[] = {
        {"Credits", [] { return Credits::create(); }},
        {"BuyCoins", [] { return BuyCoins::create(); }},
        {"BuyLives", [] { return BuyLives::create(); }},
        {"ConfirmPopUp", [&yes] { return ConfirmPopUp::create("Sure?", [&yes] { ++yes; }); }},
    };
    for (const auto& [name, create] : kinds) {
        SCOPED_TRACE(name);
        director()->reset();
        engine::Layer* below = showScreen();
        // Through one pass: the back key closes the second pop-up and the count stays 0, enter
        // closes nothing and makes it 1, escape closes the first and leaves it at 1, and backspace
        // finds no pop-up and makes it 2.
        int screenHeard = 0;
        Util::listenForKeyReleases(below, [&](engine::KeyCode, engine::Event*) { ++screenHeard; });
        engine::RefPtr<engine::Layer> first(create());
        engine::RefPtr<engine::Layer> second(create());
        ASSERT_TRUE(first && second);
        below->addChild(first.get(), 10);
        below->addChild(second.get(), 10);
        frames(1);
        key(engine::KeyCode::KEY_BACK);
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(first->getParent(), below);
        EXPECT_EQ(screenHeard, 0);
        key(engine::KeyCode::KEY_ENTER);  // not the back key: nothing closes
        EXPECT_EQ(first->getParent(), below);
        key(engine::KeyCode::KEY_ESCAPE);
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(screenHeard, 1) << "only the key that closed nothing reaches the screen";
        key(engine::KeyCode::KEY_BACKSPACE);
        EXPECT_EQ(screenHeard, 2);
    }
    EXPECT_EQ(yes, 0) << "the back key is no";
}

}  // namespace
