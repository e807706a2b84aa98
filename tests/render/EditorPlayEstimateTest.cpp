// The editor's session and its difficulty estimate: playing the drawn level pauses the estimate,
// a change waiting for its estimate starts none while the level is played, and coming back to
// the editor resumes the run and starts the one that waited, on the board as it is; another
// level opened drops the figures of the one before.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EditorPlayFixture.h"

namespace {

using editview::EditorScene;

// A runner that plays nothing: it counts what the view asks of it, and runs until stopped.
class CountingEstimate : public editor::DifficultyEstimate {
  public:
    struct Counts {
        int starts = 0, holds = 0, releases = 0, cancels = 0;
        uint64_t bubblesAtLastStart = 0;
    };
    CountingEstimate(int seeds, Counts* counts) : DifficultyEstimate(seeds), counts_(counts) {}

    bool start(const editor::LevelDocument& level) override {
        ++counts_->starts;
        counts_->bubblesAtLastStart = level.bubbles.size();
        running_ = true;
        if (paused()) holdRun();
        return true;
    }
    void poll() override {}
    void cancel() override {
        if (running_) ++counts_->cancels;
        running_ = false;
    }
    // The run ends with figures (what a real run reads from its report).
    void finish() {
        running_ = false;
        expert_.games = casual_.games = seeds();
        done_ = true;
    }
    bool running() const override { return running_; }

  private:
    void holdRun() override { ++counts_->holds; }
    void releaseRun() override { ++counts_->releases; }

    Counts* counts_;
    bool running_ = false;
};

class EditorPlayEstimateTest : public EditorPlayFixture {
  protected:
    void SetUp() override {
        EditorScene::Setup setup;
        setup.root = KOLBARO_SOURCE_ASSETS;  // opened, never saved
        setup.level = 12;
        setup.estimate = [this](int seeds) {
            return std::make_unique<CountingEstimate>(seeds, &counts_);
        };
        ASSERT_NO_FATAL_FAILURE(openSession(setup));
    }

    // Frames until the condition holds, at most a number of them.
    bool framesUntil(const std::function<bool()>& condition, int most = 600) {
        for (int i = 0; i < most && !condition(); ++i) frames(1);
        return condition();
    }

    const editor::DifficultyEstimate& estimate() const { return *session_->layer()->estimate(); }
    CountingEstimate& counting() {
        return *static_cast<CountingEstimate*>(
            const_cast<editor::DifficultyEstimate*>(session_->layer()->estimate()));
    }
    void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) { ASSERT_TRUE(press(code, mod)); }

    CountingEstimate::Counts counts_;
};

TEST_F(EditorPlayEstimateTest, PlayingPausesTheEstimateAndTheEditorResumesItOnTheBoardAsItIs) {
    ASSERT_TRUE(framesUntil([&] { return counts_.starts == 1; }));
    const uint64_t opened = counts_.bubblesAtLastStart;
    EXPECT_TRUE(estimate().running());

    // A bubble erased, and the level played before its estimate could start.
    key(SDLK_x);
    const engine::Vec2 cell = session_->layer()->cellPoint({7, 2});  // a bubble of level 12
    const engine::Vec2 at = view_->designToFrame(cell);
    view_->handleTouchBegan(1, at.x, at.y);
    frames(1);
    view_->handleTouchEnded(1, at.x, at.y);
    frames(1);
    ASSERT_EQ(session_->layer()->levelEditor().document().bubbles.size(), opened - 1);
    session_->play();
    ASSERT_TRUE(session_->playing());
    EXPECT_TRUE(estimate().paused());
    EXPECT_EQ(counts_.holds, 1);
    // Seconds of the game: the run stays held and the waiting change starts nothing.
    frames(180);
    EXPECT_TRUE(session_->playing());
    EXPECT_EQ(counts_.starts, 1);
    EXPECT_EQ(counts_.releases, 0);

    session_->backToEditor("back from the game");
    EXPECT_FALSE(estimate().paused());
    EXPECT_EQ(counts_.releases, 1);
    ASSERT_TRUE(framesUntil([&] { return counts_.starts == 2; }));
    EXPECT_EQ(counts_.bubblesAtLastStart, opened - 1);
}

TEST_F(EditorPlayEstimateTest, AnotherLevelOpenedDropsTheFiguresOfTheLevelBefore) {
    ASSERT_TRUE(framesUntil([&] { return counts_.starts == 1; }));
    counting().finish();
    frames(1);
    ASSERT_TRUE(estimate().done());
    const uint64_t shown = session_->layer()->estimateRevision();
    EXPECT_EQ(shown, session_->layer()->levelEditor().revision());

    key(SDLK_n, KMOD_LCTRL);  // a new level: nothing unsaved, so nothing is asked
    ASSERT_TRUE(session_->layer()->levelEditor().document().bubbles.empty());
    EXPECT_FALSE(estimate().done());
    EXPECT_EQ(estimate().expert().games, 0);
    EXPECT_NE(session_->layer()->estimateRevision(), session_->layer()->levelEditor().revision());
    ASSERT_TRUE(framesUntil([&] { return counts_.starts == 2; }));
    EXPECT_EQ(counts_.bubblesAtLastStart, 0u);
    EXPECT_EQ(session_->layer()->estimateRevision(), session_->layer()->levelEditor().revision());
}

}  // namespace
