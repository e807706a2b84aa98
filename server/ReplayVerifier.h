// Plays a submitted replay with the game's own headless player (kolbaro-sim replay: the board
// core inside the game's scene, as the game played it) in a child process with a time limit, and
// says whether it reproduces the claimed level and score. Thread-safe; at most `parallel` replays
// play at once, the others wait their turn.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

namespace server {

struct ReplayVerdict {
    bool verified = false;
    long long replayedScore = -1;  // the score the replay reached; -1 when it did not play
    std::string reason;            // why it is not verified (no player data in it)
};

class ReplayVerifier {
  public:
    // simulator: the kolbaro-sim program; empty turns verification off (every replay refused).
    ReplayVerifier(std::string simulator, int timeoutSeconds, int parallel);
    ReplayVerdict verify(int level, long long claimedScore, const std::string& replay);
    bool enabled() const { return !simulator_.empty(); }

  private:
    // Checks the header before anything runs: our replay of that level, the level file's shots
    // and clock.
    static bool headerFits(const std::string& replay, int level, std::string* reason);
    ReplayVerdict play(int level, long long claimedScore, const std::string& replay);

    std::string simulator_;
    int timeoutSeconds_;
    int parallel_;
    std::mutex mutex_;
    std::condition_variable turn_;
    int running_ = 0;
};

}  // namespace server
