#include <algorithm>

#include "game/BoardCore.h"

using Kind = BoardEvent::Kind;
using Place = BoardEvent::Place;

int BoardCore::codeOf(int token) const {
    if (token <= 0 || static_cast<size_t>(token) >= tokenCodes_.size()) return 0;
    return tokenCodes_[static_cast<size_t>(token)];
}

void BoardCore::setShotCode(int token, int code) {
    if (token <= 0 || static_cast<size_t>(token) >= tokenCodes_.size()) return;
    tokenCodes_[static_cast<size_t>(token)] = code;
}

int BoardCore::makeToken(int code, Place place) {
    const int token = static_cast<int>(tokenCodes_.size());
    tokenCodes_.push_back(code);
    BoardEvent event;
    event.kind = Kind::Make;
    event.token = token;
    event.value = code;
    event.place = place;
    events_.push_back(event);
    return token;
}

void BoardCore::recolorToken(int token, int code) {
    if (token <= 0 || static_cast<size_t>(token) >= tokenCodes_.size()) return;
    tokenCodes_[static_cast<size_t>(token)] = code;
    BoardEvent event;
    event.kind = Kind::Recolor;
    event.token = token;
    event.value = code;
    events_.push_back(event);
}

void BoardCore::reportLoad() {
    BoardEvent event;
    event.kind = Kind::Load;
    event.token = current_;
    event.other = next_ == current_ ? 0 : next_;
    events_.push_back(event);
}

void BoardCore::applyPendingPowerUp() {
    if (!pending_ || !current_) return;
    recolorToken(current_, pending_);
    pending_ = 0;
}

void BoardCore::createNewMoving() {
    if (colorsInPlay_.empty() && levelColors_ < 1) return;
    if (next_ && movesLeft_ > 1) {
        if (next_ == current_) {
            // The preview slot still names the bubble just shot: never load it again.
            current_ = makeToken(drawColor(), Place::Shooter);
            next_ = current_;
        } else {
            current_ = next_;
            BoardEvent move;
            move.kind = Kind::MoveToShooter;
            move.token = current_;
            events_.push_back(move);
            const int code = codeOf(current_);
            // Power-ups moved into the preview are shot as they are.
            if (code != kRainbow && code != kBomb && !screenColors(code))
                recolorToken(current_, drawColor());
        }
        if (movesLeft_ > 2) next_ = makeToken(drawColor(), Place::Preview);
    } else if (!next_ && movesLeft_ > 1) {
        next_ = makeToken(drawColor(), Place::Preview);
        current_ = makeToken(drawColor(), Place::ShooterHigh);
    } else if (!next_ && !current_ && movesLeft_ == 1) {
        // A level of one shot: a shooter without a preview.
        current_ = makeToken(drawColor(), Place::ShooterHigh);
    } else {
        return;
    }
    fired_ = false;
    applyPendingPowerUp();
    reportLoad();
}

bool BoardCore::screenColors(int code) {
    if (code > 0)
        return std::find(colorsInPlay_.begin(), colorsInPlay_.end(), code) != colorsInPlay_.end();
    // Only the colours in play matter, and they are few: one flag each.
    std::vector<char> onBoard(colorsInPlay_.size(), 0);
    for (const Cell& c : cells_) {
        if (!c.onBoard) continue;
        for (size_t i = 0; i < colorsInPlay_.size(); ++i)
            if (colorsInPlay_[i] == c.code) onBoard[i] = 1;
    }
    for (size_t i = colorsInPlay_.size(); i-- > 0;)
        if (!onBoard[i]) colorsInPlay_.erase(colorsInPlay_.begin() + i);
    return false;
}

bool BoardCore::swapShooter() {
    if (!next_ || next_ == current_ || !current_ || fired_) return false;
    std::swap(tokenCodes_[static_cast<size_t>(current_)], tokenCodes_[static_cast<size_t>(next_)]);
    BoardEvent event;
    event.kind = Kind::Swap;
    event.token = current_;
    event.other = next_;
    events_.push_back(event);
    return true;
}

std::vector<PowerUp> BoardCore::unfiredPowerUps() const {
    std::vector<PowerUp> unfired;
    auto add = [&unfired](int code) {
        if (code == kRainbow) unfired.push_back(PowerUp::Rainbow);
        if (code == kBomb) unfired.push_back(PowerUp::Bomb);
    };
    add(pending_);
    if (current_ && !fired_) add(codeOf(current_));
    if (next_ && next_ != current_) add(codeOf(next_));
    return unfired;
}

bool BoardCore::armPowerUp(PowerUp kind) {
    if (kind != PowerUp::Rainbow && kind != PowerUp::Bomb) return true;
    const int code = kind == PowerUp::Rainbow ? kRainbow : kBomb;
    if (current_ && !fired_) {
        recolorToken(current_, code);
        return true;
    }
    // The shooter has been shot: it is flying or on the board, and must keep its code.
    pending_ = code;
    return false;
}

BoardCore::Scroll BoardCore::finishFreeShot() {
    const int spent = current_;
    createNewMoving();
    // With two or fewer shots left the loading may leave the spent shot in the shooter (or in
    // the preview slot): a bubble that has been shot is never loaded again.
    if (fired_ && movesLeft_ >= 1 && current_ == spent) {
        const int fresh = makeToken(drawColor(), Place::Shooter);
        if (next_ == spent) next_ = fresh;
        current_ = fresh;
        fired_ = false;
        applyPendingPowerUp();
        reportLoad();
    }
    return takeScroll();
}

BoardCore::Scroll BoardCore::finishShot() {
    createNewMoving();
    // The decision is taken only when its move runs, so the scroll rows always match the board.
    Scroll scroll;
    if (shotLeavesAShooter()) scroll = takeScroll();
    --movesLeft_;
    return scroll;
}
