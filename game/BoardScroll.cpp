/*
 * Works out how far the board scrolls, when a game ends and how its clock runs. One const rule
 * decides the scroll on a row shift and a first-decision flag: planScroll hands it copies,
 * takeScroll the members, so only takeScroll commits and reports the move. checkEnd sets
 * gameEnded_ so that an end is reported once, until replay clears it.
 */
#include <algorithm>
#include <cmath>

#include "game/BoardCore.h"

int BoardCore::checkHeight() const {
    std::vector<int> rows;
    rows.reserve(count_);
    // Heights are cut to whole units, so 100.2 and 100.9 count as one row.
    for (const Cell& c : cells_)
        if (c.onBoard) rows.push_back(static_cast<int>(c.position.y));
    std::sort(rows.begin(), rows.end());
    return static_cast<int>(std::unique(rows.begin(), rows.end()) - rows.begin());
}

BoardCore::Scroll BoardCore::decideScroll(int& shifted, bool& decided) const {
    const int a = checkHeight();
    const int b = shifted;
    if (b >= a) {
        shifted = 0;
        return {true, -b};
    }
    if (b == 0) {
        const bool first = !decided;
        decided = true;
        const int keep = first ? rules_.firstScrollKeepRows : rules_.scrollKeepRows;
        // With 18 rows the first decision scrolls 8, a later one 3; a board of 15 or fewer stays
        // put but still uses up the first decision.
        if (a > rules_.scrollKeepRows) {
            shifted = a - keep;
            return {true, a - keep};
        }
        return {};
    }
    const int d = a - b;
    if (d > rules_.scrollKeepRows) {
        shifted = a - rules_.scrollKeepRows;
        return {true, d - rules_.scrollKeepRows};
    }
    if (d <= rules_.scrollBackRows) {
        // Never brings back more rows than were scrolled: 20 rows shifted by 14 show 6, so 9 come
        // back and 5 stay shifted.
        const int c = std::min(rules_.scrollKeepRows - d, b);
        shifted = b - c;
        return {true, -c};
    }
    return {};
}

BoardCore::Scroll BoardCore::planScroll() const {
    int shifted = shiftedRows_;
    bool decided = scrollDecided_;
    return decideScroll(shifted, decided);
}

BoardCore::Scroll BoardCore::takeScroll() {
    const Scroll scroll = decideScroll(shiftedRows_, scrollDecided_);
    if (scroll.move && scroll.rows != 0) emit(BoardEvent::Kind::Scroll, -1, scroll.rows);
    return scroll;
}

BoardCore::EndCheck BoardCore::checkEnd(bool timeRanOut, const std::function<bool()>& canBuy) {
    EndCheck check;
    if (count_ == 0 && anchors_.empty()) {
        check.over = true;
        if (gameEnded_) return check;
        // A board cleared before any counted shot (power-ups and electric hits only) earns the
        // bonus of one shot used; so does a count that a continue on a short level made negative.
        const int used = std::max(1, shots_ - movesLeft_);
        check.bonus = rules_.clearBonus / used;
        check.shotsLeftPoints = rules_.shotLeftPoints * movesLeft_;
        score_ += check.bonus + check.shotsLeftPoints;
        gameEnded_ = true;
        check.happened = End::Victory;
        return check;
    }
    if (movesLeft_ > 0 || shooting_) {
        if (timeRanOut && !gameEnded_) {
            gameEnded_ = true;
            check.happened = End::TimeUp;
        }
        return check;
    }
    check.over = true;
    if (gameEnded_) return check;
    gameEnded_ = true;
    // canBuy is asked last, only on an untimed first attempt; replay sets attempt_ to 2, so no
    // second offer follows.
    check.happened = attempt_ <= 1 && !timed_ && canBuy() ? End::OfferContinue : End::GameOver;
    return check;
}

void BoardCore::replay() {
    current_ = 0;
    next_ = 0;
    attempt_ = 2;
    shooting_ = false;
    movesLeft_ = rules_.continueShots;
    gameEnded_ = false;
    createNewMoving();
}

void BoardCore::startClock(int seconds, double now) {
    clocked_ = true;
    timeLeft_ = seconds;
    lastTick_ = std::floor(static_cast<float>(now));
    timeUp_ = false;
}

bool BoardCore::advanceClock(double now) {
    if (!clocked_) return false;
    const float second = std::floor(static_cast<float>(now));
    // A jump of several seconds still counts as one tick.
    if (std::fabs(second - lastTick_) < 1.f) return false;
    lastTick_ = second;
    // Zero is shown for a full second: a clock started at 2 emits 2, 1, 0, and the next tick sets
    // timeUp_.
    if (timeLeft_ < 0) {
        timeUp_ = true;
        return true;
    }
    emit(BoardEvent::Kind::Tick, -1, timeLeft_);
    --timeLeft_;
    return true;
}
