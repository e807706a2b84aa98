// The score server's board over a screen: the top 10 and the player's place with two neighbours
// on each side, of one level or of the overall board, from "Leaderboard.csb". It asks the
// profile server client for both pages when it opens and fills them as the answers come; until
// then it says it is loading, and when the server cannot be reached it says so: play goes on
// underneath either way. The screen that opens it adds it (z-order 10 or above) and holds it; it
// removes itself (close button, back key).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Widget.h"

struct LeaderboardPage;

class LeaderboardPopUp : public engine::Layer {
  public:
    static constexpr int kTopRows = 10;
    static constexpr int kNearRadius = 2;  // neighbours above and below the player
    static constexpr int kNearRows = 2 * kNearRadius + 1;
    // No answer after this many seconds of game time: shown as offline.
    static constexpr float kAnswerWait = 10.f;

    // level 0: the overall board. Autoreleased; null when "Leaderboard.csb" cannot be loaded.
    static LeaderboardPopUp* create(int level);
    // Whether the screens show their leaderboard buttons for these boards: the configuration's
    // "serverLeaderboards" is "on" (otherwise the buttons stay hidden, as the screens had them).
    static bool isShown();
    static engine::Node* createGameScene();
    bool init() override;

    void closeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    // What the pages' answers do; public for tests.
    void showPage(const LeaderboardPage& page);

    int getLevel() const { return level_; }
    bool isOffline() const { return offline_; }

  protected:
    explicit LeaderboardPopUp(int level) : level_(level) {}
    ~LeaderboardPopUp() override;

  private:
    void requestPages();
    void showOffline();
    // The rows of one section (prefix "" or "near_") from the page, the player's marked.
    void fillRows(const char* prefix, const char* mark, int rows, const LeaderboardPage& page);
    void setRow(const char* prefix, int row, const std::string& rank, const std::string& name,
                const std::string& score);
    void setText(const std::string& name, const std::string& text);

    int level_;
    bool offline_ = false;
    bool topShown_ = false, nearShown_ = false;
    float waited_ = 0.f;
    engine::Node* tree_ = nullptr;
    engine::RefPtr<engine::EventListenerCustom> listener_;
};
