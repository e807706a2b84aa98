// Whole games on the ten-row board: memory stays with the bubbles on the board over a 60-shot
// game, and a fixed seed and list of taps give the same final board (pinned by its hash).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "BoardFixture.h"

using engine::Vec2;

namespace {

class BoardGameTest : public BoardTest {
  protected:
    // Plays every shot of the level with taps sweeping across the screen.
    void playOut() {
        for (int i = 0; i < 200 && !board->isGameEnded(); ++i) {
            if (!stepUntilReady(400)) break;
            const float x = 40.f + static_cast<float>((i * 389) % 1000);
            fire(Vec2(x, 1500.f - static_cast<float>((i * 151) % 700)));
        }
        frames(2);
    }

    static uint64_t mix(uint64_t h, const void* data, size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }
    uint64_t boardHash() const {
        uint64_t h = 14695981039346656037ull;
        for (Bubble* b : board->getBubbles()) {
            const float x = b->getPositionX(), y = b->getPositionY();
            const int code = b->getBubbleColor();
            h = mix(h, &x, sizeof x);
            h = mix(h, &y, sizeof y);
            h = mix(h, &code, sizeof code);
        }
        const int moves = board->getMovesLeft(), score = hud->getTotalScore();
        h = mix(h, &moves, sizeof moves);
        return mix(h, &score, sizeof score);
    }
};

TEST_F(BoardGameTest, SixtyShotGameKeepsOnlyTheBubblesOnTheBoard) {
    // What one bubble costs in live objects (the bubble, its label and what they hold).
    long perBubble;
    {
        const long before = engine::Ref::liveCount();
        engine::RefPtr<Bubble> probe = Bubble::createWithColor(1);
        engine::AutoreleasePool::getInstance()->clear();
        perBubble = engine::Ref::liveCount() - before;
    }
    ASSERT_TRUE(start(910));
    ASSERT_TRUE(stepUntilReady());
    const long liveAtStart = engine::Ref::liveCount();
    const long bubblesAtStart = static_cast<long>(board->getBubbles().size());

    playOut();
    ASSERT_TRUE(board->isGameEnded());
    EXPECT_EQ(record.fires, 60);
    frames(600);  // every falling bubble has left the screen

    int gone = static_cast<int>(record.falls.size());
    for (int size : record.pops) gone += size;
    ASSERT_GT(gone, 40) << "the game must pop and drop enough to show a leak";
    const long bubblesAtEnd = static_cast<long>(board->getBubbles().size());
    const long growth = engine::Ref::liveCount() - liveAtStart;
    // The board may hold more bubbles than at the start; everything else that grew is a leak.
    // The slack covers the shots label's pulse and the HUD's final defeat screen (its nodes,
    // pictures, button listeners and the cook), a fixed cost whatever the length of the game.
    EXPECT_LE(growth, perBubble * (bubblesAtEnd - bubblesAtStart + 2) + 64)
        << "per bubble " << perBubble << ", board " << bubblesAtStart << " -> " << bubblesAtEnd
        << ", popped or fallen " << gone;
}

// The pin changes whenever a rule of the board changes (or anything else draws from the colour
// generator during a game): check the new board is right, then pin it again.
TEST_F(BoardGameTest, FixedSeedAndTapsGiveThePinnedBoard) {
    ASSERT_TRUE(start(910));
    playOut();
    const uint64_t first = boardHash();
    const int firstScore = hud->getTotalScore();
    EXPECT_EQ(first, 0x1472ba384b928e73ull)
        << std::hex << first << std::dec << " score " << firstScore << " moves "
        << board->getMovesLeft() << " bubbles " << board->getBubbles().size();

    // The same again from a fresh start gives the same board.
    TearDown();
    SetUp();
    ASSERT_TRUE(start(910));
    playOut();
    EXPECT_EQ(boardHash(), first);
}

}  // namespace
