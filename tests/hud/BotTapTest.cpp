// The simulator's bot aims with taps on the game's own screen: for every aim it can take, its
// tap fires along that aim and lands on no control of the HUD (the menu button, the power-up
// buttons), on a board at rest and on one that scrolled.
#include <cmath>
#include <vector>

#include "HudFixture.h"
#include "engine/ui/Widget.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/PlayerModel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class BotTapTest : public HudTest {};

TEST_F(BotTapTest, NoAimTapsAControlAndEveryTapFiresAlongItsAim) {
    give("rainbow_bubble", 1);  // the power-up buttons show their stock
    give("bomb_bubble", 1);
    for (int level : {4, 24, 39}) {
        SCOPED_TRACE(level);
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(start(level));
        ASSERT_TRUE(stepUntilReady());
        const std::vector<engine::Widget*> controls = sim::PlayBot::touchableControls();
        auto* menu = dynamic_cast<engine::Widget*>(rootChild("menu"));
        ASSERT_NE(menu, nullptr);
        bool menuListed = false;
        for (engine::Widget* control : controls) menuListed |= control == menu;
        ASSERT_TRUE(menuListed) << "the menu button is not among the controls";

        const engine::Vec2 from = board->getCurrentBubble()->getPosition();
        const float fromY = from.y + board->getMainNode()->getPositionY();
        const int steps =
            static_cast<int>(sim::PlayerModel::kWidestAim / sim::PlayerModel::kAimStep);
        for (int k = -steps; k <= steps; ++k) {
            const double degrees = k * sim::PlayerModel::kAimStep;
            const engine::Vec2 tap = sim::PlayBot::tapFor(*board, degrees);
            EXPECT_FALSE(sim::PlayBot::onControl(controls, tap))
                << "aim " << degrees << " taps a control at " << tap.x << ", " << tap.y;
            float stepX = 0.f;
            EXPECT_TRUE(board->aimStep(tap, &stepX)) << "aim " << degrees << " fires nothing";
            const double tapDegrees = std::atan2(tap.x - from.x, tap.y - fromY) * 180.0 / kPi;
            EXPECT_NEAR(tapDegrees, degrees, 0.01) << "aim " << degrees;
        }
    }
}

}  // namespace
