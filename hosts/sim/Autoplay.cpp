#include "hosts/sim/Autoplay.h"

#include <cmath>

#include "common/Util.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/PlayerModel.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"

namespace sim {

namespace {

constexpr int kReadyLimit = 900;  // frames to wait for the board to be ready

bool waitUntilReady(BubbleMain& board, const AutoplayHost& host) {
    for (int i = 0; i < kReadyLimit && host.running(); ++i) {
        if (board.isReadyToShoot() || board.isGameEnded()) break;
        host.step();
    }
    return board.isReadyToShoot();
}

}  // namespace

void Autoplay::play(BubbleMain& board, const AutoplayHost& host) {
    engine::RefPtr<BubbleMain> keep(&board);
    while (!board.isGameEnded() && host.running()) {
        if (!waitUntilReady(board, host)) break;
        if (host.player && board.getLevelData()->isTimed()) {
            // A person's look at the board runs the clock; on other levels nothing waits.
            const int frames = static_cast<int>(std::lround(host.player->thinkSeconds() * 60.0));
            for (int i = 0; i < frames && host.running() && !board.isGameEnded(); ++i) host.step();
            if (board.isGameEnded() || !board.isReadyToShoot()) continue;
        }
        PlayChoice choice =
            host.player ? PlayBot::choose(board, *host.player) : PlayBot::choose(board);
        if (choice.found) {
            if (choice.swapFirst) host.tap(board.getNextBubble()->getPosition());
            host.tap(choice.tap);
            // The bot's taps keep clear of the HUD's controls; should one still open the pause
            // panel, closing it lets the next touch reach the board.
            auto* hud = GameScene::runningHud();
            if (hud && hud->isMenuOpen()) host.pressMenu();
        }
        if (!board.isShootingNow()) host.tap(engine::Vec2(540, 1500));
        if (!board.isShootingNow()) break;
        if (host.afterShot) host.afterShot(choice);
    }
}

}  // namespace sim
