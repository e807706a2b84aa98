/*
 * Plays a running game by repeating one cycle: step frames until the board accepts a shot, clear a
 * tutorial overlay, ask the bot for a choice and tap it in. The cycle stops when the game or
 * application ends, a frame limit runs out, or no shot gets going.
 */
#include "hosts/sim/RunAutoplay.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "game/BubbleMain.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/RunInput.h"
#include "levels/GameHUD.h"
#include "shell/Util.h"

namespace sim {

namespace {

constexpr int kReadyLimit = 900;                   // frames to wait for the board to be ready
constexpr long long kFrameLimit = 60LL * 60 * 30;  // half an hour of game time

bool tutorialShown() {
    engine::Node* hud = Util::hudLayer();
    engine::Node* overlay = hud ? hud->getChildByName("tutorial") : nullptr;
    return overlay && overlay->isVisible();
}

}  // namespace

bool RunAutoplay::play(RunInput& input, const std::function<void()>& stepFrame,
                       std::string& result) {
    engine::RefPtr<BubbleMain> board(dynamic_cast<BubbleMain*>(Util::gameLayer()));
    engine::RefPtr<GameHUD> hud(dynamic_cast<GameHUD*>(Util::hudLayer()));
    if (!board) return false;
    auto* director = engine::Director::getInstance();
    long long frames = 0;
    auto step = [&] {
        stepFrame();
        ++frames;
    };
    // Only frames run through step count toward the limit.
    auto running = [&] { return !director->isEnded() && frames < kFrameLimit; };

    while (!board->isGameEnded() && running()) {
        for (int i = 0; i < kReadyLimit && running(); ++i) {
            if (board->isReadyToShoot() || board->isGameEnded()) break;
            step();
        }
        // Still not ready means the game ended, the run stopped or 900 frames passed.
        if (!board->isReadyToShoot()) break;
        if (tutorialShown()) {
            input.tap(engine::Vec2(540, 1000));  // the first touch only closes the overlay
            continue;
        }
        PlayChoice choice = PlayBot::choose(*board);
        if (choice.found) {
            // The swap has to come before the shot, since the choice was made for the swapped
            // colour.
            if (choice.swapFirst) input.tap(board->getNextBubble()->getPosition());
            input.tap(choice.tap);
            PlayBot::closePausePanel(hud.get());
        }
        // With no choice, or a tap that launched nothing, one fixed tap is tried; if that fails
        // too, play stops rather than repeating the same turn.
        if (!board->isShootingNow()) input.tap(engine::Vec2(540, 1500));
        if (!board->isShootingNow()) break;
    }
    result = hud && !hud->getEndings().empty() ? hud->getEndings().back() : "none";
    return true;
}

}  // namespace sim
