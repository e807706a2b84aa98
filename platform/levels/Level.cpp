/*
 * Runs a level's attempts one at a time. A start is checked against the gate and committed to the
 * store before the attempt exists in memory; both public ways of ending it meet in the private
 * end(), which commits statistics, scores and completion together. Stored figures are read afresh
 * on each call, so the object itself holds only whether an attempt runs and when it began.
 */
#include "platform/levels/Level.h"

#include <cinttypes>

#include "engine/base/Log.h"
#include "platform/levels/LevelProgress.h"

namespace progression {

namespace {
// Fetched anew on each use, since destroyInstance() deletes the object that owns the store and a
// kept reference would dangle.
ProgressStore& store() {
    return LevelProgress::getInstance()->store();
}
}  // namespace

Level* Level::create(const std::string& id) {
    auto* level = new Level(id);
    level->autorelease();
    return level;
}

bool Level::canStart() const {
    return !getGate() || getGate()->isOpen();
}

bool Level::start() {
    if (running_) {
        engine::log("Level %s: an attempt is already running; start refused", getId().c_str());
        return false;
    }
    if (!canStart()) {
        engine::log("Level %s: gate %s is closed; start refused", getId().c_str(),
                    getGate()->getId().c_str());
        return false;
    }
    // Read once, so the stored start time and the one the duration is counted from are the same.
    int64_t now = LevelProgress::getInstance()->now();
    bool stored = store().transaction([&] {
        LevelStats stats = store().levelStats(getId());
        stats.timesStarted += 1;
        stats.lastStartMillis = now;
        return store().saveLevelStats(getId(), stats);
    });
    if (!stored) {
        engine::log("Level %s: the start could not be stored; start refused", getId().c_str());
        return false;
    }
    // Set only after the commit: a start that could not be stored leaves the level idle, and
    // start() may be called again.
    running_ = true;
    startMillis_ = now;
    return true;
}

bool Level::end(bool completed) {
    return end(completed, Commit{});
}

bool Level::endCompleted(const std::vector<engine::SqliteDatabase::Attachment>& files,
                         const Alongside& alongside) {
    return end(true, Commit{files, alongside});
}

bool Level::end(bool completed, const Commit& with) {
    if (!running_) {
        engine::log("Level %s: no attempt is running; end ignored", getId().c_str());
        return false;
    }
    // Cleared before anything is written, so the attempt is over even if storing fails; a second
    // end() is then ignored.
    running_ = false;
    if (!completed) return true;

    int64_t duration = LevelProgress::getInstance()->now() - startMillis_;
    // The wall clock can be set back during play: a start at 5000 and an end at 4200 give -800,
    // logged as 800 and stored as 0.
    if (duration < 0) {
        engine::log("Level %s: the clock went back by %" PRId64 " ms; duration taken as 0",
                    getId().c_str(), -duration);
        duration = 0;
    }
    if (!storeCompletedAttempt(duration, with)) {
        engine::log("Level %s: the completed attempt could not be stored", getId().c_str());
        return false;
    }
    // Must follow the commit, which reads the running values; after a rollback they are still
    // there.
    for (Score* score : getScores()) score->resetTempScore();
    return true;
}

bool Level::storeCompletedAttempt(int64_t duration, const Commit& with) {
    return store().database().transactionAcross(with.files, [&] {
        LevelStats stats = store().levelStats(getId());
        // The first completed attempt sets both bounds. With 900 and 1500 stored, 1200 changes
        // neither and 800 becomes the fastest.
        if (!stats.fastestMillis || duration < *stats.fastestMillis) stats.fastestMillis = duration;
        if (!stats.slowestMillis || duration > *stats.slowestMillis) stats.slowestMillis = duration;
        stats.timesPlayed += 1;
        stats.timesCompleted += 1;
        if (!store().saveLevelStats(getId(), stats)) return false;
        for (Score* score : getScores())
            if (!score->storeRunningValue()) return false;
        if (!store().setCompleted(getId(), true)) return false;
        // Runs last, inside the open transaction, so its false also undoes the writes above. An
        // empty function counts as success.
        return !with.alongside || with.alongside(store().database());
    });
}

int64_t Level::getTimesStarted() const {
    return store().levelStats(getId()).timesStarted;
}

int64_t Level::getTimesPlayed() const {
    return store().levelStats(getId()).timesPlayed;
}

int64_t Level::getTimesCompleted() const {
    return store().levelStats(getId()).timesCompleted;
}

int64_t Level::getFastestDurationMillis() const {
    return store().levelStats(getId()).fastestMillis.value_or(kNone);
}

int64_t Level::getSlowestDurationMillis() const {
    return store().levelStats(getId()).slowestMillis.value_or(kNone);
}

int64_t Level::getLastStartTimeMillis() const {
    return store().levelStats(getId()).lastStartMillis.value_or(kNone);
}

}  // namespace progression
