// A level of the level-progression tree: a world that is played in attempts. start() counts an
// attempt and notes its start time; end(true) stores the attempt (durations, play counts, every
// score's running value, completion) as one transaction. The attempt in play lives in this object
// only: a restart forgets it, and what was stored before stays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/storage/SqliteDatabase.h"
#include "platform/levels/World.h"

namespace progression {

class Level : public World {
  public:
    // Value of the duration and time accessors when nothing is stored.
    static constexpr int64_t kNone = -1;

    // Returns it autoreleased.
    static Level* create(const std::string& id);

    // Whether the gate lets the level start (no gate counts as open).
    bool canStart() const;
    // Starts an attempt: refused (false, with a log line) while an attempt runs or while the gate
    // is closed. Otherwise counts one start and notes the start time.
    bool start();
    // Ends the running attempt; false (ignored, with a log line) when none runs. Not completed:
    // nothing is stored and the running scores keep their values. Completed: see the header note;
    // the running scores return to their start values once stored. False as well when the store
    // could not be written (then nothing of the attempt is stored).
    bool end(bool completed);
    // Writes made inside the transaction that stores a completed attempt, on the progress
    // store's connection. Returning false rolls the whole attempt back.
    using Alongside = std::function<bool(engine::SqliteDatabase&)>;
    // end(true) with the files attached and alongside run in the same transaction: after a
    // crash at any moment the attempt and alongside's writes are both stored or neither.
    bool endCompleted(const std::vector<engine::SqliteDatabase::Attachment>& files,
                      const Alongside& alongside);
    bool isRunning() const { return running_; }

    int64_t getTimesStarted() const;
    int64_t getTimesPlayed() const;
    int64_t getTimesCompleted() const;
    // Milliseconds of the package clock: durations of completed attempts and the time of the last
    // start; kNone when there is none.
    int64_t getFastestDurationMillis() const;
    int64_t getSlowestDurationMillis() const;
    int64_t getLastStartTimeMillis() const;

  protected:
    explicit Level(const std::string& id) : World(id) {}
    ~Level() override = default;

  private:
    struct Commit {
        std::vector<engine::SqliteDatabase::Attachment> files;
        Alongside alongside;
    };
    bool end(bool completed, const Commit& with);
    bool storeCompletedAttempt(int64_t duration, const Commit& with);

    bool running_ = false;
    int64_t startMillis_ = 0;
};

}  // namespace progression
