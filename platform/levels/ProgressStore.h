// The saved records of the level-progression package, in one SQLite file: completion of worlds and
// levels, play counts and durations of levels, latest and best values of scores, all by id. Owned
// by LevelProgress; each write commits on its own unless made inside transaction(), so a crash or
// kill loses at most the update that was being written. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/storage/SqliteDatabase.h"

namespace progression {

// What is kept of one level's attempts. Durations and times are milliseconds of the package clock.
struct LevelStats {
    int64_t timesStarted = 0;
    int64_t timesPlayed = 0;
    int64_t timesCompleted = 0;
    std::optional<int64_t> fastestMillis;
    std::optional<int64_t> slowestMillis;
    std::optional<int64_t> lastStartMillis;
};

// The stored values of one score; empty when never stored.
struct ScoreValues {
    std::optional<double> latest;
    std::optional<double> best;
};

class ProgressStore {
  public:
    // Opens (or creates) the file; a damaged file is moved aside and a fresh one used. False when
    // no file can be made; every read then gives the empty record and every write fails.
    bool open(const std::string& path);
    // New progress files are copies of one made now (see engine::SqliteDatabase::prepareFreshFile).
    static bool prepareFreshFile();
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }

    bool isCompleted(const std::string& id);
    bool setCompleted(const std::string& id, bool completed);

    LevelStats levelStats(const std::string& id);
    bool saveLevelStats(const std::string& id, const LevelStats& stats);

    ScoreValues scoreValues(const std::string& id);
    bool saveScoreValues(const std::string& id, const ScoreValues& values);

    // Runs work as one transaction: all of its writes are kept, or none (work returning false,
    // a failed write or a crash before the commit).
    bool transaction(const std::function<bool()>& work) { return db_.transaction(work); }
    // The connection, for attaching another file whose writes must commit with the progress.
    engine::SqliteDatabase& database() { return db_; }

  private:
    engine::SqliteDatabase db_;
};

}  // namespace progression
