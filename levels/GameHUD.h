// The HUD layer over the board: level number, running score, countdown, the pause panel behind the
// menu button and the back key, the two power-up buttons with their stock, celebration words, and
// the results screens that end a game (victory, completion, the offer of five more shots, time up,
// the final defeat), and the tutorial's overlay. The game scene's builder (GameScene) holds it with
// tag 2, added after the board, and hands it its board, whose listener it is. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"
#include "game/BoardRules.h"
#include "game/BubbleMain.h"
#include "levels/StarBar.h"

namespace engine {
class ActionTimeline;
class EventCustom;
class EventListenerCustom;
class Label;
}  // namespace engine
namespace progression {
class Level;
}

class GameHUD : public engine::Layer, public BubbleMain::Listener {
  public:
    using TouchType = engine::Widget::TouchEventType;

    static constexpr int kRainbowTag = 111;  // "rainbow_button", board power-up 1
    static constexpr int kBombTag = 222;     // "bomb_button", board power-up 2
    static constexpr int kPulseTag = 10;     // the countdown's pulse
    static constexpr int kResultsZ = 10;     // results screens; the tutorial lies above them
    static constexpr int kTutorialZ = 15;
    static constexpr int kConfirmZ = 20;      // the question over the pause panel
    static constexpr int kLeaderboardZ = 25;  // the score server's board over the results
    // Tag of the timeline each results screen runs on itself.
    static constexpr int kScreenTimelineTag = 4242;
    static constexpr int kContinuePrice = BoardRules{}.continuePrice;  // coins for more shots

    // Null when "GameHUD.csb" cannot be loaded.
    static GameHUD* create();
    // The root of "GameHUD.csb", or null after the line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;
    // On a level without a clock the countdown's box and label are hidden.
    void onEnter() override;
    // Leaving the running scene: the HUD's "tick" listener goes.
    void onExit() override;
    // The board of the HUD's scene; the HUD becomes its listener and keeps a reference to it.
    void setBoard(BubbleMain* board);
    BubbleMain* getBoard() const { return board_.get(); }

    // What the board tells: a shot's points, a celebration, the end of the game, a level that is
    // not played (back to the map), the tutorial's overlay (on levels 1 and 3; the board takes it
    // away on the next touch, the menu button here).
    void onShotScore(int points) override;
    void onCelebrate() override { celebrate(); }
    void onEnd(const End& end) override;
    void onUnplayable() override;
    engine::Node* showTutorial(int level) override;
    void onGoalChanged() override { showGoal(); }

    // While the game is in progress.
    // The score label and the star bar show the board's score.
    void showScore();
    // The goal box: fruit left on a fruit level, bubbles left on any other.
    void showGoal();
    const StarBar& getStarBar() const { return starBar_; }
    void celebrate();
    void endCelebrate(float);
    // Opens the pause panel, or closes it when it is open. While it is open the game stands
    // still (BubbleMain::pauseGame), so do the HUD's own timers, and the panel's cover takes
    // every touch but the panel's buttons and the menu button.
    void menuCallback(engine::Ref* sender, TouchType type);
    // The pause panel's buttons: resume, sound on or off (the title menu's setting), and back to
    // the map, which asks "Leave this level?" first.
    void resumeCallback(engine::Ref* sender, TouchType type);
    void soundCallback(engine::Ref* sender, TouchType type);
    void mapCallback(engine::Ref* sender, TouchType type);
    // The player said yes: the attempt ends as not completed and the level map comes.
    void leaveLevel();
    // The back key (a question on top closes itself first): resumes from the pause panel, opens
    // it while the game is in progress, and on a final results screen does what its way out does.
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Arms a power-up on the board and takes one of the item; refused (the item kept, the
    // button greyed) when no shooter is left to carry it.
    void powerupCallback(engine::Ref* sender, TouchType type);
    // What a press of that power-up's button does (the briefing arms the one the player chose
    // for the game this way); false when nothing was armed.
    bool armPowerUp(PowerUp power);
    // The countdown for s seconds left (what a "tick" shows): the clock, and from 10 s on its
    // warning: red, a pulse, and a tick each second of the last ten.
    void showCountdown(int seconds);

    // The end of a game, as the board decides it. A won game is first committed: commitWin ends
    // the level's attempt as completed and gives the win's coins (WinReward::coins) and back the
    // items of the power-ups armed and never shot, in one commit, so a crash never keeps one
    // without the other (an item the store refuses, such as coins on a balance at its limit, is
    // left out and the rest still given: the completion screen then shows no coins); then
    // victory.
    void commitWin(progression::Level* levelRecord, int levelNumber,
                   const std::vector<PowerUp>& unfired = {});
    void victory(progression::Level* levelRecord, int levelNumber);
    void levelCompleted();
    void timeUp();
    void noMoreBubbles();
    void callGameOver();
    // Buttons of the results screens; each acts on ENDED only.
    void buyCallback(engine::Ref* sender, TouchType type);
    void gameOverCallback(engine::Ref* sender, TouchType type);
    void closeCallback(engine::Ref* sender, TouchType type);
    // The final defeat screen's retry: a new game of the same level (a new attempt, which the
    // level's gate lets start as it did this one), faded in.
    void retryCallback(engine::Ref* sender, TouchType type);
    // The completion screen's next: the briefing of the next level (the map after the last).
    void nextCallback(engine::Ref* sender, TouchType type);
    void showLeaderboard(engine::Ref* sender, TouchType type);
    // After a won level: "HScore" and the level's best to the score server, with the replay.
    void reportWinOnline(int levelBest);

    // Why a game was lost, as the final defeat screen says it.
    enum class Defeat { OutOfShots, TimeUp };
    static const char* defeatTitleKey(Defeat reason);
    Defeat getDefeat() const { return defeat_; }

    // Read access for the board, hosts and tests.
    // The board's score (its core's), 0 without a board.
    int getTotalScore() const;
    // The pause panel is open.
    bool isMenuOpen() const { return menuOpen_; }
    engine::Node* getRootNode() const { return rootNode_.get(); }
    engine::ActionTimeline* getTimeline() const { return timeline_.get(); }
    progression::Level* getLevelRecord() const { return levelRecord_.get(); }
    int getCelebrations() const { return celebrations_; }
    // The board's calls that ended the game, in order: "victory", "timeUp", "noMoreBubbles",
    // "callGameOver".
    const std::vector<std::string>& getEndings() const { return endings_; }

  protected:
    GameHUD() = default;
    ~GameHUD() override;

  private:
    // What the back key does once the game has ended.
    enum class BackKey { IGNORED, DECLINES, LEAVES };

    engine::Node* rootChild(const std::string& name) const;
    void bindPausePanel();
    void openPausePanel();
    void closePausePanel();
    void showSoundSetting();
    void bindButton(engine::Node* button, void (GameHUD::*handler)(engine::Ref*, TouchType));
    void refreshStock(engine::Node* button, int balance);
    void refreshPowerUps();
    void onTick(engine::EventCustom* event);
    // The clock's text and colour for s seconds left.
    void showClock(int seconds);
    void removeTickListener();
    void playTimeline(int from, int to);
    // A results screen from its file, added at kResultsZ (under name unless it is empty); null
    // with a log line when the file cannot be loaded.
    engine::Node* addResultsScreen(const std::string& file, const std::string& name);
    engine::ActionTimeline* runScreenTimeline(engine::Node* screen, const std::string& file);
    // The cook at the screen's "tula_node" (looked up in holder), in the node that holds it.
    void showCook(engine::Node* holder, const std::string& file, const std::string& animation,
                  float scale);
    // What callGameOver shows: the root hidden, then the final defeat screen.
    void showGameOver();
    void silenceTheLevel();
    void goToLevelMap();

    engine::RefPtr<engine::Node> rootNode_;
    engine::RefPtr<engine::ActionTimeline> timeline_;
    int winCoins_ = 0;  // given by commitWin, shown by the completion screen
    bool menuOpen_ = false;
    BackKey backKey_ = BackKey::IGNORED;
    engine::RefPtr<progression::Level> levelRecord_;
    int wonLevel_ = 0;  // the level number victory was told
    Defeat defeat_ = Defeat::OutOfShots;

    engine::Label* levelLabel_ = nullptr;  // nodes of the root, which holds them
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* goalLabel_ = nullptr;
    StarBar starBar_;
    engine::Label* durationLabel_ = nullptr;
    bool clockShown_ = false;  // the clock shows a time: the level's at the start, then the ticks
    engine::Label* celebrateLabel_ = nullptr;
    engine::Node* pausePanel_ = nullptr;
    engine::Widget* pauseCover_ = nullptr;
    engine::RefPtr<engine::EventListenerCustom> tickListener_;
    engine::RefPtr<BubbleMain> board_;
    int celebrations_ = 0;
    std::vector<std::string> endings_;
};
