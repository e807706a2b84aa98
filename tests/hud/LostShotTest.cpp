// A shot lost through a gap in the ceiling is seen and heard: it fades out at the top edge of the
// screen with its short sound, and the shots label flashes once; the shot is still lost.
#include "HudFixture.h"

namespace {

class LostShotTest : public HudTest {
  protected:
    struct Lost : BubbleMain::Observer {
        Bubble* shot = nullptr;
        void onLost(Bubble* b) override { shot = b; }
    };
};

TEST_F(LostShotTest, FadesAtTheTopWithASoundAndTheShotsLabelFlashes) {
    ASSERT_TRUE(start(kLostLevel));
    Lost lost;
    board->setObserver(&lost);
    ASSERT_TRUE(stepUntilReady());
    const int moves = board->getMovesLeft();
    tap(engine::Vec2(540, 1500));
    ASSERT_TRUE(stepUntil([&] { return lost.shot != nullptr; }, 120));
    engine::RefPtr<Bubble> shot(lost.shot);
    engine::Label* label = board->getMovesLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(board->getMovesLeft(), moves - 1) << "the shot is lost all the same";
    EXPECT_EQ(soundsPlayed("sound/lost.mp3"), 1);

    const float top = 1920.f - board->getBubbleRadius();
    EXPECT_TRUE(shot->isVisible());
    EXPECT_NEAR(shot->getScenePosition().y, top, 1.f) << "on screen, at the top edge";
    frames(6);
    EXPECT_LT(shot->getOpacity(), 255) << "fading";
    EXPECT_GT(shot->getOpacity(), 0);
    EXPECT_LT(label->getOpacity(), 255) << "the shots label flashes";
    seconds(0.5f);
    EXPECT_FALSE(shot->isVisible());
    EXPECT_EQ(label->getOpacity(), 255) << "once";
    seconds(1.f);
    EXPECT_EQ(shot->getParent(), nullptr) << "the spent shot leaves the board";
    EXPECT_EQ(soundsPlayed("sound/lost.mp3"), 1);
    board->setObserver(nullptr);
}

}  // namespace
