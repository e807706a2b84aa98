// A score of the level-progression package: a running (temporary) value kept in memory for the
// attempt being played, and the latest and best values stored under its id by the level that owns
// it when an attempt ends completed. Created by whoever builds the world tree; the world or level
// it is added to holds it. Stored values are shared by every Score object with the same id.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace progression {

class Score : public engine::Ref {
  public:
    // Value reported by getLatest and getRecord when nothing is stored.
    static constexpr double kNone = -1.0;

    // Returns it autoreleased. The running value starts at 0.
    static Score* create(const std::string& id, const std::string& name, bool higherIsBetter);

    const std::string& getId() const { return id_; }
    const std::string& getName() const { return name_; }
    bool isHigherBetter() const { return higherIsBetter_; }

    // The running value of the attempt in play; not stored until the attempt ends completed.
    void setTempScore(double value) { tempScore_ = value; }
    void inc(double amount) { tempScore_ += amount; }
    double getTempScore() const { return tempScore_; }
    double getStartValue() const { return startValue_; }

    // Stored values, kNone when there are none.
    double getLatest() const;
    double getRecord() const;
    bool hasRecord() const;

    // Stores the running value as the latest and, when there is no best yet or the running value
    // is at least as good as it (a tie counts), as the best. Part of the
    // owning level's end-of-attempt transaction; the caller resets the running value after the
    // commit.
    bool storeRunningValue();
    void resetTempScore() { tempScore_ = startValue_; }

  protected:
    Score(const std::string& id, const std::string& name, bool higherIsBetter);
    ~Score() override = default;

  private:
    std::string id_;
    std::string name_;
    bool higherIsBetter_;
    double startValue_ = 0.0;
    double tempScore_ = 0.0;
};

}  // namespace progression
