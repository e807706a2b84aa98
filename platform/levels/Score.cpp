/*
 * Keeps the running value in memory and goes to the progress store by id for the latest and best
 * values. Nothing stored is cached, so a getter sees the last write at once.
 */
#include "platform/levels/Score.h"

#include "platform/levels/LevelProgress.h"

namespace progression {

Score* Score::create(const std::string& id, const std::string& name, bool higherIsBetter) {
    auto* score = new Score(id, name, higherIsBetter);
    score->autorelease();
    return score;
}

Score::Score(const std::string& id, const std::string& name, bool higherIsBetter)
    : id_(id), name_(name), higherIsBetter_(higherIsBetter) {
    tempScore_ = startValue_;
}

double Score::getLatest() const {
    return LevelProgress::getInstance()->store().scoreValues(id_).latest.value_or(kNone);
}

double Score::getRecord() const {
    return LevelProgress::getInstance()->store().scoreValues(id_).best.value_or(kNone);
}

bool Score::hasRecord() const {
    // Asks the store directly instead of comparing getRecord() with kNone, because -1 can be a
    // real score.
    return LevelProgress::getInstance()->store().scoreValues(id_).best.has_value();
}

bool Score::storeRunningValue() {
    ProgressStore& store = LevelProgress::getInstance()->store();
    ScoreValues values = store.scoreValues(id_);
    // With lower being better and a best of 12, a run of 10 or 12 counts as a record and 13 does
    // not; latest changes either way.
    bool record =
        !values.best || (higherIsBetter_ ? tempScore_ >= *values.best : tempScore_ <= *values.best);
    values.latest = tempScore_;
    if (record) values.best = tempScore_;
    return store.saveScoreValues(id_, values);
}

}  // namespace progression
