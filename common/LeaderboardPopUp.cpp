/*
 * Shows one level's leaderboard as two blocks, the top rows and the rows around the player. init()
 * loads the tree, listens for page events and then asks the profile manager for both pages.
 * Answers come back as events and reach showPage(), which writes them into named labels through
 * fillRows(), setRow() and setText(). A scheduled callback counts the waiting time and turns to
 * the offline text when an answer is overdue. The destructor undoes the listener and the schedule.
 */
#include "common/LeaderboardPopUp.h"

#include <cstdio>

#include "common/LanguageManager.h"
#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Config.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Label.h"
#include "online/LeaderboardPage.h"
#include "online/VorlixProfileManager.h"

using engine::Widget;

namespace {
const char* const kSceneFile = "Leaderboard.csb";
// Names the scheduled wait; schedule() and both unschedule() calls must use the same key and
// target.
const char* const kWaitKey = "LeaderboardPopUp.wait";

std::string text(const char* key) {
    return LanguageManager::getInstance()->getStringForKey(key);
}

// A localised pattern with one or two numbers ("Level %d", "Your place: %lld of %lld"); the
// pattern is the string table's, the numbers ours.
std::string formatted(const char* key, long long a, long long b = 0) {
    const std::string pattern = text(key);
    int conversions = 0;
    for (size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == '%') {
            // "%%" prints a plain percent sign and takes no argument, so both characters are
            // skipped. "%d%%" counts as one conversion.
            if (pattern[i + 1] == '%') {
                ++i;
                continue;
            }
            ++conversions;
        }
    // A table text with another number of conversions than ours is not used as a format.
    const bool usable =
        conversions == (b ? 2 : 1) && (pattern.find("%lld") != std::string::npos ||
                                       (pattern.find("%d") != std::string::npos && !b));
    // The numbers are appended instead: "Level" with 7 gives "Level 7", and "Place" with 5 and 120
    // gives "Place 5 / 120".
    if (!usable) return pattern + " " + std::to_string(a) + (b ? " / " + std::to_string(b) : "");
    // Longer results are cut to 255 characters plus the terminator. The argument type has to
    // follow the pattern: long long for "%lld", int for "%d". A pattern with a single "%lld"
    // ignores b.
    char buffer[256];
    if (pattern.find("%lld") != std::string::npos)
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), a, b);
    else
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<int>(a));
    return buffer;
}
}  // namespace

LeaderboardPopUp* LeaderboardPopUp::create(int level) {
    // A failed init() leaves the layer owned here, so it is deleted directly. After autorelease()
    // the caller has to add it to a parent to keep it alive.
    auto* layer = new LeaderboardPopUp(level);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LeaderboardPopUp::isShown() {
    // Only the exact value "on" counts; a different or empty setting hides the leaderboard.
    return engine::Config::getInstance()->getString("serverLeaderboards") == "on";
}

engine::Node* LeaderboardPopUp::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

// Both the event listener and the scheduled wait capture this, so they must be gone before the
// object is. listener_ is still null when init() failed early.
LeaderboardPopUp::~LeaderboardPopUp() {
    if (listener_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool LeaderboardPopUp::init() {
    if (!Layer::init()) return false;
    tree_ = createGameScene();
    if (!tree_) return false;
    addChild(tree_);
    if (auto* close = dynamic_cast<Widget*>(
            engine::SceneReader::findNodeByPath(tree_, "main_bg/close_button")))
        close->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closeCallback(sender, type);
        });
    else
        engine::log("LeaderboardPopUp: %s has no button main_bg/close_button", kSceneFile);
    // The back key goes through the same path as the button, passing ENDED because closeCallback()
    // ignores other touch types.
    Util::closeOnBackKey(this, [this] { closeCallback(this, Widget::TouchEventType::ENDED); });
    // For level 0 or below the title keeps the scene file's own text.
    if (level_ > 0) setText("title", formatted("leaderboard_level", level_));

    listener_ = engine::EventListenerCustom::create(
        VorlixProfileManager::kLeaderboardPageEvent, [this](engine::EventCustom* event) {
            const auto* page = static_cast<const LeaderboardPage*>(event->getUserData());
            // The event is shared by all page requests, so answers for another level are dropped
            // here.
            if (page && page->level == level_) showPage(*page);
        });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener_.get(), 1);
    // Requested last, so that the listener and the labels are ready even if an answer is
    // dispatched during the call.
    requestPages();
    return true;
}

void LeaderboardPopUp::requestPages() {
    // Before the client has started (the title menu starts it a little after it shows), there
    // is no profile to ask with.
    if (!VorlixProfileManager::isVorlixInitialized()) {
        showOffline();
        return;
    }
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    client->fetchBoardPage(level_, 0, kTopRows);
    client->fetchAroundMe(level_, kNearRadius);
    // Adds up frame times in waited_ until both blocks are shown or kAnswerWait is reached. One
    // block alone does not end the wait: if only the top rows came, the offline text still
    // appears.
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) {
            waited_ += dt;
            if (topShown_ && nearShown_) {
                engine::Director::getInstance()->getScheduler()->unschedule(kWaitKey, this);
            } else if (waited_ >= kAnswerWait) {
                engine::Director::getInstance()->getScheduler()->unschedule(kWaitKey, this);
                showOffline();
            }
        },
        this, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kWaitKey);
}

void LeaderboardPopUp::showOffline() {
    // Nothing here resets this flag, so a top page that arrives later fills its rows but leaves
    // the offline text standing.
    offline_ = true;
    setText("status", text("leaderboard_offline"));
}

void LeaderboardPopUp::showPage(const LeaderboardPage& page) {
    if (page.offline) {
        showOffline();
        return;
    }
    if (page.kind == LeaderboardPage::Kind::TOP) {
        // Set for an empty board too, since an empty answer is still an answer and must end the
        // wait.
        topShown_ = true;
        if (!offline_)
            setText("status", page.entries.empty() ? text("leaderboard_empty") : std::string());
        fillRows("", "top_mark", kTopRows, page);
        return;
    }
    nearShown_ = true;
    // Refusal is tested before rank, so a player without an accepted profile gets that message
    // rather than the unranked one. Rank 5 of 120 reaches formatted() as a = 5 and b = 120.
    if (page.refused)
        setText("place", text("leaderboard_no_profile"));
    else if (page.rank <= 0)
        setText("place", text("leaderboard_unranked"));
    else
        setText("place", formatted("leaderboard_place", page.rank, page.total));
    fillRows("near_", "near_mark", kNearRows, page);
}

void LeaderboardPopUp::fillRows(const char* prefix, const char* mark, int rows,
                                const LeaderboardPage& page) {
    engine::Node* bar = engine::SceneReader::findNodeByName(tree_, mark);
    // Hidden first, so a page without the player's own row shows no bar left over from an earlier
    // page.
    if (bar) bar->setVisible(false);
    for (int row = 0; row < rows; ++row) {
        if (row >= static_cast<int>(page.entries.size())) {
            // Rows past the end of the page are blanked, replacing placeholder or older text. With
            // 3 entries, row 4 and those after it become empty.
            setRow(prefix, row + 1, "", "", "");
            continue;
        }
        const auto& e = page.entries[static_cast<size_t>(row)];
        setRow(prefix, row + 1, std::to_string(e.rank) + ".", e.userName, std::to_string(e.score));
        // The player's own row stands on a shaded bar.
        engine::Node* name = engine::SceneReader::findNodeByName(
            tree_, std::string(prefix) + "name_" + std::to_string(row + 1));
        // Only the height is copied, so the bar keeps its horizontal place from the scene file.
        if (e.me && bar && name) {
            bar->setPositionY(name->getPositionY());
            bar->setVisible(true);
        }
    }
}

void LeaderboardPopUp::setRow(const char* prefix, int row, const std::string& rank,
                              const std::string& name, const std::string& score) {
    const std::string n = std::to_string(row);
    const std::string p = prefix;
    // Node names are built from prefix, column and a row number starting at 1: "near_" with row 2
    // addresses near_rank_2, near_name_2 and near_score_2.
    for (const auto& [node, value] : {std::pair<std::string, std::string>{p + "rank_" + n, rank},
                                      {p + "name_" + n, name},
                                      {p + "score_" + n, score}}) {
        setText(node, value);
    }
}

void LeaderboardPopUp::setText(const std::string& name, const std::string& value) {
    // The cast also yields null for a node of another type, so a wrong scene file costs a log line
    // and the other labels are still filled.
    auto* label = dynamic_cast<engine::Label*>(engine::SceneReader::findNodeByName(tree_, name));
    if (label)
        label->setString(value);
    else
        engine::log("LeaderboardPopUp: %s has no label %s", kSceneFile, name.c_str());
}

void LeaderboardPopUp::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // The parent may hold the last reference, so removal can destroy this pop-up; no member may be
    // used afterwards. Without a parent the call only plays the sound.
    if (engine::Node* parent = getParent()) parent->removeChild(this, true);
}
