// The desktop's replays of its last 20 games, in the "replays" folder of the data directory (the
// engine's writable path), so a player can send one with a bug report. Every game scene built is
// seeded afresh and recorded from the moment it enters the stage until the screen leaves it or
// the run ends; the oldest files go once there are more than 20. Made once by the host, which
// calls finish() before the director is reset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "game/BubbleMain.h"
#include "levels/Replay.h"
#include "levels/ReplayRecorder.h"

namespace engine {
class Scene;
struct InputRecord;
}  // namespace engine

namespace desktop {

class ReplayShelf : public BubbleMain::Observer {
  public:
    static constexpr int kKept = 20;

    // firstSeed: the seed of the first game (the run's --seed when it opens a level directly);
    // below 0, and for every later game, a seed drawn from the run's generator.
    explicit ReplayShelf(long long firstSeed);
    ~ReplayShelf() override;
    ReplayShelf(const ReplayShelf&) = delete;
    ReplayShelf& operator=(const ReplayShelf&) = delete;

    // Closes the replay of the game in progress; nothing is recorded afterwards.
    void finish();

    // The folder the replays go to, and the file names in it, oldest first.
    static std::string folder();
    static std::vector<std::string> files();

    void onResolved() override;

  private:
    void onGameStart(LevelData* level);
    void onSceneChange(engine::Scene* scene);
    void onInput(const engine::InputRecord& input);
    long long frameNow() const;
    void closeGame();
    // Removes the oldest of `before` (the files before the one just added) beyond the kept.
    static void dropOldest(const std::vector<std::string>& before);

    engine::RefPtr<engine::EventListenerCustom> starts_;
    ReplayRecorder recorder_;
    Replay header_;
    bool headerPending_ = false;  // built, not yet on the stage
    long long nextSeed_;          // the first game's seed; -1 (or none given): drawn
    uint64_t enteredAt_ = 0;      // the director's frame count when the game entered the stage
    // Held while recorded: the scene change that ends a recording may be the scene's last hold.
    engine::RefPtr<BubbleMain> board_;
    engine::RefPtr<engine::Scene> scene_;
    bool finished_ = false;
};

}  // namespace desktop
