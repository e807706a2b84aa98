/*
 * Drives the power-up store the way a player does, by touches and keys, and compares its labels
 * and pop-ups with the balances held by StoreEngine. A purchase runs through three stages: the buy
 * button opens a question, its yes button spends the coins, and an alert reports the result. The
 * question and the alert are children of the store found by name, so the helpers look them up
 * afresh at each call. showStore() comes first in nearly all tests, since it puts the store on the
 * director's stack above a plain scene that leaving must return to.
 */
#include "ScreensFixture.h"
#include "common/ConfirmPopUp.h"
#include "economy/BuyCoins.h"
#include "economy/StoreScene.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Label.h"

namespace {

using engine::Widget;

class StoreSceneTest : public ScreensFixture {
  protected:
    // The store pushed over another screen, as the menu and the briefing do it.
    StoreScene* showStore(int coins) {
        // The coins are added to what the player already has. The tests expect exact totals such
        // as 20000, so they rely on a new installation starting with no coins.
        if (coins > 0) {
            EXPECT_TRUE(StoreEngine::getInstance()->giveItem("coins", coins));
        }
        // Run first, so that the pushed store has a scene beneath it and leaving the store can be
        // told by this pointer.
        below_ = engine::Scene::create();
        director()->runWithScene(below_);
        engine::Scene* scene = StoreScene::createScene();
        EXPECT_NE(scene, nullptr);
        director()->pushScene(scene);
        // The frame is stepped before screen() looks, because that helper searches the running
        // scene.
        frames(1);
        return screen<StoreScene>();
    }
    // The offers lie deep inside the page view and need a path; label() reads direct children of
    // the store node instead.
    static engine::Node* offer(StoreScene* store, const char* name) {
        return engine::SceneReader::findNodeByPath(
            store->getStoreNode(), std::string("pageview/main_panel/main_child/") + name);
    }
    static std::string label(StoreScene* store, const char* name) {
        auto* l = dynamic_cast<engine::Label*>(store->getStoreNode()->getChildByName(name));
        return l ? l->getString() : "(no label)";
    }
    // Gives "(no alert)" when either the alert or its label is absent, so an empty result means an
    // alert that is there with no text.
    static std::string alertText(StoreScene* store) {
        engine::Node* alert = store->getChildByName("alert");
        auto* l = dynamic_cast<engine::Label*>(
            alert ? engine::SceneReader::findNodeByPath(alert, "board/alert_label") : nullptr);
        return l ? l->getString() : "(no alert)";
    }
    // Counts by hand because getChildByName gives a single node and could not reveal a second
    // alert.
    static int alerts(StoreScene* store) {
        int count = 0;
        for (engine::Node* child : store->getChildren())
            if (child->getName() == "alert") ++count;
        return count;
    }
    // Expected texts come from the language files, so rewording a message does not break the
    // tests.
    static std::string text(const char* key) {
        return LanguageManager::getInstance()->getStringForKey(key);
    }
    // The question a buy button asks; null when none is open.
    static engine::Node* question(StoreScene* store) {
        return store->getChildByName(StoreScene::kQuestionName);
    }
    // A buy button pressed and its question answered.
    void buy(StoreScene* store, const char* name, bool yes = true) {
        // The store's buttons must be free to take touches: tap() fails the test when a pop-up
        // covers them. The answer takes effect within the touch itself, so callers check balances
        // and alerts without stepping a frame.
        tap(offer(store, name));
        engine::Node* asked = question(store);
        ASSERT_NE(asked, nullptr) << "the store asks before spending";
        seconds(1.0);  // the question's timeline brings it in
        tap(engine::SceneReader::findNodeByPath(
            asked, yes ? "main_node/dim/panel/yes_button" : "main_node/dim/panel/no_button"));
    }
    static std::string owned(StoreScene* store, const char* name) {
        auto* l = dynamic_cast<engine::Label*>(offer(store, name));
        return l ? l->getString() : "(no label)";
    }

    // Not owned here: the director keeps the scene alive. It is replaced at each showStore() and
    // must not be used after a reset of the director until the next one.
    engine::Scene* below_ = nullptr;
};

TEST_F(StoreSceneTest, TwoRainbowPurchasesWithTwentyThousandCoins) {
    StoreScene* store = showStore(20000);
    ASSERT_NE(store, nullptr);
    seconds(1.0);
    // Taken as a base, because a new player may already own some; the test then checks the
    // difference.
    const int rainbows = balance("rainbow_bubble");
    EXPECT_EQ(label(store, "coinnotxt"), "20000");

    buy(store, "rainbow_button");
    EXPECT_EQ(alertText(store), text("item_purchased"));
    // The label shows the balance as it is after the purchase.
    EXPECT_EQ(label(store, "coinnotxt"), "10000");
    EXPECT_EQ(balance("coins"), 10000);
    // The reference keeps the first alert alive after the store drops it, so its parent and
    // actions can still be read, and the second alert cannot be given the same address.
    engine::RefPtr<engine::Node> first(store->getChildByName("alert"));

    buy(store, "rainbow_button");
    EXPECT_EQ(alertText(store), text("item_purchased"));
    // The second alert replaces the first instead of lying on top of it.
    EXPECT_EQ(alerts(store), 1);
    EXPECT_NE(store->getChildByName("alert"), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);  // removed with clean-up
    EXPECT_EQ(store->getChildByName("alert")->getLocalZOrder(), StoreScene::kPopUpZ);
    EXPECT_NE(store->getChildByName("alert")->getActionByTag(StoreScene::kAlertActionTag), nullptr);
    // Two purchases at 10000 each use up the 20000 coins exactly, so a balance equal to the price
    // is enough to buy.
    EXPECT_EQ(balance("rainbow_bubble"), rainbows + 2);
    EXPECT_EQ(balance("coins"), 0);
    EXPECT_EQ(label(store, "coinnotxt"), "0");
    EXPECT_EQ(played("sound/pop.aac"), 2) << "only the questions' yes buttons";
}

TEST_F(StoreSceneTest, BombWithTooFewCoinsIsRefusedAndChangesNothing) {
    // One coin short of the price of 10000. The question is still asked, and the refusal comes
    // only after yes.
    StoreScene* store = showStore(9999);
    ASSERT_NE(store, nullptr);
    seconds(1.0);
    const int bombs = balance("bomb_bubble");
    buy(store, "bomb_button");
    EXPECT_EQ(alertText(store), text("item_not_purchased"));
    EXPECT_EQ(balance("bomb_bubble"), bombs);
    EXPECT_EQ(balance("coins"), 9999);
    EXPECT_EQ(label(store, "coinnotxt"), "9999");
}

TEST_F(StoreSceneTest, AlertPlaysOnceAndStays) {
    StoreScene* store = showStore(0);
    ASSERT_NE(store, nullptr);
    store->showAlert(StoreScene::kAlertNotPurchased);
    engine::Node* alert = store->getChildByName("alert");
    ASSERT_NE(alert, nullptr);
    auto* animation =
        dynamic_cast<engine::ActionTimeline*>(alert->getActionByTag(StoreScene::kAlertActionTag));
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->isLooping());
    // The duration is counted in frames, 60 to the second; the added second goes past the end,
    // where a looping timeline would have started again.
    seconds(animation->getDuration() / 60.0 + 1.0);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentFrame(), animation->getDuration());
    EXPECT_EQ(store->getChildByName("alert"), alert);
    // A kind that is neither keeps the scene file's text.
    store->showAlert(7);
    // The empty text is the scene file's own. It also proves that an alert is present, as
    // alertText() would otherwise give "(no alert)".
    EXPECT_EQ(alertText(store), "");
}

TEST_F(StoreSceneTest, TagsOtherThanThePowerUpsDoNothing) {
    StoreScene* store = showStore(20000);
    ASSERT_NE(store, nullptr);
    auto* button = dynamic_cast<Widget*>(offer(store, "rainbow_button"));
    ASSERT_EQ(button->getTag(), StoreScene::kRainbowTag);
    EXPECT_EQ(offer(store, "bomb_button")->getTag(), StoreScene::kBombTag);
    // With a tag that belongs to neither power-up, even a finished touch has nothing to sell. The
    // second call is the reverse: a valid tag, but a touch that has only begun.
    button->setTag(5);
    store->buttonCallback(button, Widget::TouchEventType::ENDED);
    store->buttonCallback(offer(store, "bomb_button"), Widget::TouchEventType::BEGAN);
    EXPECT_EQ(store->getChildByName("alert"), nullptr);
    EXPECT_EQ(balance("coins"), 20000);
}

TEST_F(StoreSceneTest, BackKeyLeavesLikeTheCancelButton) {
    struct Case {
        const char* what;
        // Takes the store as an argument because each case builds a new one; the key cases ignore
        // it.
        std::function<void(StoreScene*)> leave;
    };
    const Case cases[] = {
        {"back", [](StoreScene*) { key(engine::KeyCode::KEY_BACK); }},
        {"escape", [](StoreScene*) { key(engine::KeyCode::KEY_ESCAPE); }},
        {"backspace", [](StoreScene*) { key(engine::KeyCode::KEY_BACKSPACE); }},
        {"cancel button", [](StoreScene* store) { tap(offer(store, "cancelbtn")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        StoreScene* store = showStore(0);
        ASSERT_NE(store, nullptr);
        seconds(1.0);
        c.leave(store);
        // The scene change is looked for after a frame, not directly after the key or tap.
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), below_);
        // One scene left means the store was popped; a new scene pushed over it would have made
        // the stack longer.
        EXPECT_EQ(director()->getSceneStack().size(), 1u);
    }
    StoreScene* store = showStore(0);
    // Enter stands for a key that is not a way back: the store must stay.
    key(engine::KeyCode::KEY_ENTER);
    frames(1);
    EXPECT_EQ(screen<StoreScene>(), store);
}

TEST_F(StoreSceneTest, BackKeyClosesAnAlertOnScreenFirst) {
    StoreScene* store = showStore(0);
    ASSERT_NE(store, nullptr);
    struct Case {
        int framesAfterAlert;
        bool alertCloses;  // otherwise the store goes
    };
    // The alert hides itself at frame 90 of its timeline and then stays, hidden.
    for (const Case& c : {Case{30, true}, Case{120, false}}) {
        SCOPED_TRACE(c.framesAfterAlert);
        director()->reset();
        store = showStore(0);
        store->showAlert(StoreScene::kAlertNotPurchased);
        frames(c.framesAfterAlert);
        key(engine::KeyCode::KEY_BACK);
        frames(1);
        // At 30 frames the alert is still visible, so the first back key removes only the alert
        // and a second one leaves the store. At 120 it is past frame 90 and hidden, so although
        // the node is still a child, one key is enough.
        if (c.alertCloses) {
            EXPECT_EQ(store->getChildByName("alert"), nullptr);
            EXPECT_EQ(screen<StoreScene>(), store);
            key(engine::KeyCode::KEY_BACK);
            frames(1);
        }
        EXPECT_EQ(director()->getRunningScene(), below_);
    }
}

TEST_F(StoreSceneTest, LivesLabelShowsTheGemBalance) {
    // Given before the store is built, so the label can pick the balance up from the start. The
    // label is hidden on screen, but its text is still filled and can be read.
    ASSERT_TRUE(StoreEngine::getInstance()->giveItem("gold", 42));
    StoreScene* store = showStore(0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(label(store, "heartnotxt"), "42");
}

TEST_F(StoreSceneTest, CoinPopUpOverTheStoreLeavesItAsItWas) {
    StoreScene* store = showStore(500);
    ASSERT_NE(store, nullptr);
    seconds(1.0);
    // The button is hidden (it sells nothing); its handler still opens the pop-up.
    store->menuCallback(store->getStoreNode()->getChildByName("BUYCOINSTN"),
                        Widget::TouchEventType::ENDED);
    BuyCoins* popUp = nullptr;
    // Found by type, not by name, among the store's direct children.
    for (engine::Node* child : store->getChildren())
        if (auto* p = dynamic_cast<BuyCoins*>(child)) popUp = p;
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getLocalZOrder(), StoreScene::kPopUpZ);
    // The pop-up covers the store: its buttons do not hear touches meant for them.
    tapAt(centreOf(offer(store, "rainbow_button")));
    // The touch was sent with tapAt(), which does not ask whether the button would accept it;
    // tap() would fail the test on a covered button.
    EXPECT_EQ(store->getChildByName("alert"), nullptr);
    seconds(1.0);
    tap(engine::SceneReader::findNodeByPath(popUp, "main_node/transparentbg1/Button_39"));
    // The one child left is the store's own node, so the pop-up has removed itself.
    EXPECT_EQ(store->getChildrenCount(), 1u);
    EXPECT_EQ(label(store, "coinnotxt"), "500");
    EXPECT_EQ(balance("coins"), 500);
    // Shows that the store's buttons hear touches again once the pop-up is gone; 500 coins are too
    // few, so the purchase ends in the refusal.
    buy(store, "bomb_button");
    EXPECT_EQ(alertText(store), text("item_not_purchased"));
}

// A buy button asks first, naming the power-up and its price; no spends nothing. Under each
// power-up the store says how many the player owns.
TEST_F(StoreSceneTest, TheStoreAsksBeforeSpendingAndShowsWhatIsOwned) {
    StoreScene* store = showStore(20000);
    ASSERT_NE(store, nullptr);
    seconds(1.0);
    const int rainbows = balance("rainbow_bubble"), bombs = balance("bomb_bubble");
    // The literal wording ties this check to the English texts, unlike the ones that go through
    // text().
    EXPECT_EQ(owned(store, "rainbow_owned"), "You have " + std::to_string(rainbows));
    EXPECT_EQ(owned(store, "bomb_owned"), "You have " + std::to_string(bombs));
    // Tapped directly, not through buy(), so that the question can be examined while it is open.
    tap(offer(store, "bomb_button"));
    auto* asked = dynamic_cast<ConfirmPopUp*>(question(store));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getQuestion(), "Buy a bomb bubble for 10000 coins?");
    EXPECT_EQ(balance("coins"), 20000) << "nothing spent before the answer";
    seconds(1.0);
    tap(engine::SceneReader::findNodeByPath(asked, "main_node/dim/panel/no_button"));
    EXPECT_EQ(question(store), nullptr);
    EXPECT_EQ(store->getChildByName("alert"), nullptr);
    EXPECT_EQ(balance("coins"), 20000);
    EXPECT_EQ(balance("bomb_bubble"), bombs);
    buy(store, "bomb_button");
    EXPECT_EQ(balance("coins"), 10000);
    // The count under the offer is refreshed in the open store, without building it again.
    EXPECT_EQ(owned(store, "bomb_owned"), "You have " + std::to_string(bombs + 1));
}

// The buy-coins button and the lives counter sell and count nothing: hidden, as on the map.
TEST_F(StoreSceneTest, ThePlusButtonAndTheLivesCounterAreHidden) {
    StoreScene* store = showStore(0);
    ASSERT_NE(store, nullptr);
    for (const char* name : {"BUYCOINSTN", "heart_box", "heart_icon", "heartnotxt"})
        EXPECT_FALSE(store->getStoreNode()->getChildByName(name)->isVisible()) << name;
    for (const char* name : {"coin_box", "coin_icon", "coinnotxt"})
        EXPECT_TRUE(store->getStoreNode()->getChildByName(name)->isVisible()) << name;
}

TEST_F(StoreSceneTest, MissingSceneFileFailsTheStoreWithTheLogLine) {
    // Fixture files are found before the game's own, so the folder must be added before the scene
    // is created. The fixture restores the search paths afterwards.
    useFixtureFolder("broken");
    engine::LogCapture logs;
    // Calls createScene() directly, as showStore() would go on to push the null scene.
    EXPECT_EQ(StoreScene::createScene(), nullptr);
    EXPECT_TRUE(logs.contains("couldnt load csb"));
}

TEST_F(StoreSceneTest, BrokenAlertFileStillBuysAndShowsTheBalance) {
    useFixtureFolder("brokenalert");
    // The store and its question still load with this folder in front; only the alert fails. The
    // coins match the price exactly, so a completed purchase leaves 0.
    StoreScene* store = showStore(10000);
    ASSERT_NE(store, nullptr);
    // Started after the store is up, so the line found below comes from the purchase and not from
    // the building of the store.
    engine::LogCapture logs;
    buy(store, "bomb_button");
    EXPECT_TRUE(logs.contains("Alert.csb"));
    EXPECT_EQ(store->getChildByName("alert"), nullptr);
    // The purchase does not depend on the alert: the coins are spent and the label updated even
    // though nothing could be shown.
    EXPECT_EQ(balance("coins"), 0);
    EXPECT_EQ(label(store, "coinnotxt"), "0");
}

}  // namespace
