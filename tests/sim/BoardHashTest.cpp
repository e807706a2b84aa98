// The determinism hash: a fixed script on several levels gives pinned hashes (the same in every
// build, plain or sanitized), and the hash tells apart boards that differ in one bit of one field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "SimRun.h"
#include "TempWritableDir.h"
#include "game/BoardCore.h"
#include "game/BoardHash.h"

namespace {

// A rule or a level file changed on purpose changes these: re-pin them from the message of the
// failing case (it prints the new hash), once the change is meant.
struct PinnedGame {
    int level;
    const char* hash;  // of the last "board" line
};

const PinnedGame kPinnedGames[] = {
    {1, "8511cab546b31d1f"},   // the tutorial (the touch that closes it fires), an ordinary board
    {9, "61dc78a991aead38"},   // fruit
    {14, "aff63e9282ed3379"},  // timed
    {22, "3889644b6d9a7282"},  // electric bubbles
    {39, "b253e60c0721c60b"},  // a tall board that scrolls
    {60, "561eba6829e2bb57"},  // the last level, scrolled
};

const char* const kScript =
    "ready\ntap 540 1500\nready\ntap 300 1400\nready\ntap 800 1450\nready\ntap 150 1200\n"
    "ready\ntap 950 1300\nready\ntap 600 1700\nready\ntap 420 1650\nready\ntap 700 1250\nready\n";

std::string lastHash(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const size_t at = it->find("\"hash\": \"");
        if (it->find("\"event\": \"board\"") != std::string::npos && at != std::string::npos)
            return it->substr(at + 9, 16);
    }
    return "";
}

TEST(BoardHashTest, AFixedScriptGivesThePinnedHashes) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    TempWritableDir dir;
    std::ofstream(dir.file("script.txt")) << kScript;
    for (const PinnedGame& game : kPinnedGames) {
        const std::string run = "play --level " + std::to_string(game.level) +
                                " --seed 3 --quiet --script " + dir.file("script.txt") +
                                " --data-dir " + dir.file("data" + std::to_string(game.level));
        SimRun played = runSim(run, dir.file("err"));
        ASSERT_EQ(played.status, 0) << played.errors;
        EXPECT_EQ(lastHash(played.lines), game.hash) << "kolbaro-sim " << run;
    }
}

// Each of 64 seeds deals its own board on levels of three, four and five colours.
TEST(BoardHashTest, EverySeedDealsItsOwnBoard) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    TempWritableDir dir;
    for (int level : {2, 8, 22, 23}) {
        std::map<std::string, int> seedOf;
        for (int seed = 1; seed <= 64; ++seed) {
            const std::string run = "play --level " + std::to_string(level) + " --seed " +
                                    std::to_string(seed) + " --quiet --data-dir " +
                                    dir.file("data" + std::to_string(level));
            SimRun played = runSim(run, dir.file("err"));
            ASSERT_EQ(played.status, 0) << played.errors;
            const std::string hash = lastHash(played.lines);
            ASSERT_EQ(hash.size(), 16u) << "kolbaro-sim " << run;
            const auto [at, isNew] = seedOf.emplace(hash, seed);
            EXPECT_TRUE(isNew) << "level " << level << ": seeds " << at->second << " and " << seed
                               << " deal the same board " << hash;
        }
    }
}

struct Board {
    std::vector<std::array<float, 3>> bubbles;  // x, y, code
    int movesLeft, score, shiftedRows;
};

uint64_t hashOf(const Board& board) {
    BoardHash hash;
    for (const auto& b : board.bubbles) hash.addBubble(b[0], b[1], static_cast<int>(b[2]));
    return hash.value(board.movesLeft, board.score, board.shiftedRows);
}

TEST(BoardHashTest, BoardsThatDifferInOneFieldHashApart) {
    const Board base{{{117, 1794, 1}, {211, 1794, 2}}, 20, 150, 0};
    std::vector<Board> others(7, base);
    others[0].bubbles[0][0] = std::nextafter(117.f, 200.f);  // one bit of one position
    others[1].bubbles[1][2] = 3;                             // a code
    std::swap(others[2].bubbles[0], others[2].bubbles[1]);   // the list order
    others[3].movesLeft = 19;
    others[4].score = 160;
    others[5].shiftedRows = 1;
    others[6].bubbles.pop_back();  // a bubble fewer
    const uint64_t baseHash = hashOf(base);
    // The board core holding the same board hashes it the same.
    BoardCore core;
    core.startGame(base.movesLeft, 2, false);
    for (const auto& b : base.bubbles)
        core.add(engine::Vec2(b[0], b[1]), static_cast<int>(b[2]), 94, 94);
    core.addScore(base.score);
    EXPECT_EQ(core.hash(), baseHash);
    core.addScore(10);
    EXPECT_NE(core.hash(), baseHash);
    for (size_t i = 0; i < others.size(); ++i) EXPECT_NE(hashOf(others[i]), baseHash) << i;
}

TEST(BoardHashTest, HexKeepsAllSixtyFourBits) {
    EXPECT_EQ(BoardHash::hex(0x9f86d081884c7d65ULL), "9f86d081884c7d65");
    EXPECT_EQ(BoardHash::hex(1), "0000000000000001");
    EXPECT_EQ(BoardHash::hex(~0ULL), "ffffffffffffffff");
}

}  // namespace
