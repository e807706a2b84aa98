#include "game/BoardCore.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;
using Cause = BoardEvent::Cause;

void BoardCore::fall(Id id, Cause cause) {
    BoardEvent event;
    event.kind = Kind::Fall;
    event.id = id;
    event.cause = cause;
    remove(id);
    events_.push_back(event);
}

void BoardCore::powerUpRainbow(Id) {
    BoardEvent pop;
    pop.kind = Kind::ShotPop;
    pop.token = current_;
    events_.push_back(pop);
    shooting_ = false;
    const int color = drawColor();
    const float reach = static_cast<float>(rules_.powerUpReach) * shotWidth_;
    // Fruits keep their codes; electric bubbles within reach become ordinary ones.
    const std::vector<Id> list = bubbles();
    for (size_t i = list.size(); i-- > 0;) {
        const Id id = list[i];
        Cell& c = cells_[static_cast<size_t>(id)];
        if (shotAt_.distance(c.position) > reach || isFruit(c.code) || color < 1) continue;
        c.code = color;
        ++revision_;
        emit(Kind::Recolor, id, color);
    }
}

void BoardCore::powerUpBomb(Id hit) {
    // The bomb goes off at the cell it would snap to, without joining the board.
    shotAt_ = nearCell(hit, shotAt_);
    BoardEvent spark;
    spark.kind = Kind::Spark;
    spark.at = cell(hit).position;
    spark.value = 1;  // with its sound
    events_.push_back(spark);
    shooting_ = false;
    const float reach = static_cast<float>(rules_.powerUpReach) * shotWidth_;
    // Last to first, every code is blasted.
    const std::vector<Id> list = bubbles();
    for (size_t i = list.size(); i-- > 0;) {
        const Id id = list[i];
        if (shotAt_.distance(cell(id).position) > reach) continue;
        addScore(popScore());
        fall(id, Cause::Blasted);
    }
    BoardEvent pop;
    pop.kind = Kind::ShotPop;
    pop.token = current_;
    events_.push_back(pop);
    clearHangingBubbles();
}

void BoardCore::powerUpElectrify(Id electric) {
    // The shot falls first, then the electric bubble goes off and takes its row and every row
    // below: no score, and the colours in play stay as they are.
    BoardEvent shotFalls;
    shotFalls.kind = Kind::Fall;
    shotFalls.id = kShot;
    shotFalls.token = current_;
    shotFalls.cause = Cause::Electrified;
    events_.push_back(shotFalls);
    emit(Kind::ElectricPop, electric);
    BoardEvent spark;
    spark.kind = Kind::Spark;
    spark.at = cell(electric).position;
    events_.push_back(spark);
    shooting_ = false;
    const float rowY = cell(electric).position.y;
    const std::vector<Id> list = bubbles();
    for (size_t i = list.size(); i-- > 0;) {
        if (cell(list[i]).position.y > rowY) continue;
        fall(list[i], Cause::Electrified);
    }
}
