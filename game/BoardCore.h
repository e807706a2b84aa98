// The board's rules on plain data: the bubbles hanging on the board (position, code, size, links,
// search mark) in the list order the rules walk, the anchors, a grid index for position tests, the
// shooter and preview, the shots, the score, the scroll rows and the end of a game. It applies
// every rule of the board and reports what happens as events that its owner reads (takeEvents);
// it never calls out, except to the draw function it is given for colours. Held by value: copy it
// to try a shot without touching the scene (links are ids, never pointers). Split by phase:
// BoardCore.cpp (state), BoardFlight.cpp (flight and snap), BoardSearch.cpp (links, searches,
// pops and drops), BoardPowerUps.cpp, BoardShooter.cpp (loading), BoardScroll.cpp (scroll, end).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/Types.h"
#include "game/BoardEvent.h"
#include "game/BoardRules.h"
#include "game/GridIndex.h"

class BoardCore {
  public:
    using Id = int;
    static constexpr Id kNone = -1;
    static constexpr Id kShot = -2;  // the shot in flight, in events
    // Bubble codes: 1 to 10 ordinary colours, then the special kinds; fruits are above 20.
    static constexpr int kRainbow = 11;
    static constexpr int kBomb = 12;
    static constexpr int kElectric = 13;
    static constexpr int kFruitAbove = 20;
    // The random draws of the board: a value as lrand48 gives it (0 to 2^31 - 1).
    using Draw = std::function<long()>;

    // How a game ends, as the end-of-game test decides it.
    enum class End { None, Victory, TimeUp, OfferContinue, GameOver };
    // A scroll decision: move says whether the board moves (a move by 0 rows still takes its
    // time), rows how far, up when positive.
    struct Scroll {
        bool move = false;
        int rows = 0;
    };

    struct Cell {
        engine::Vec2 position;  // board space
        int code = 0;
        float width = 0.f;
        float height = 0.f;
        std::vector<Id> links;  // in the order they were made
        bool mark = false;      // set by bubblesConnectedToBase
        bool onBoard = false;   // false once taken off; the id is never reused
    };

    // Where a shot goes: its place at every frame from the start, the frames where a side wall
    // turned it, and how it ends: touching a bubble (with the cell it snaps to) or past the top.
    struct ShotPath {
        std::vector<engine::Vec2> points;  // points[0] is the start; the last is where it ends
        std::vector<size_t> bounces;       // indices into points where the x step flips
        Id hit = kNone;                    // kNone: the shot reached the top of the board
        engine::Vec2 cell;                 // the snap cell beside hit, when there is a hit
        bool reachedTop() const { return hit == kNone; }
    };

    // How a shot's flight ends, without its frames: the bubble it touches (with its snap cell)
    // and the side-wall turns on the way. What a sweep of many trial aims asks.
    struct ShotEnd {
        Id hit = kNone;     // kNone: the shot reached the top of the board
        engine::Vec2 cell;  // the snap cell beside hit, when there is a hit
        int bounces = 0;
        bool reachedTop() const { return hit == kNone; }
    };

    // What an ordinary shot does when it snaps: the group it pops (three or more, in discovery
    // order) and the bubbles that fall after it (in the order they fall).
    struct ShotOutcome {
        Id snapped = kNone;
        std::vector<Id> popped;
        std::vector<Id> fallen;
    };

    explicit BoardCore(const BoardRules& rules = BoardRules());

    const BoardRules& rules() const { return rules_; }
    // The x step of a shot aimed by (dx, dy) from the shooter (dy > 0): the rise of one frame is
    // 1800 / the shot speed.
    float aimStepX(float dx, float dy) const { return dx / (dy * rules_.shotSpeed / 1800.f); }
    // The events since the last call, oldest first; the list is emptied.
    std::vector<BoardEvent> takeEvents();

    // ---- the game (BoardCore.cpp) ----
    // A level of `shots` shots and `colors` ordinary colours, all of them in play; timed games
    // cannot be continued.
    void startGame(int shots, int colors, bool timed);
    // Draws come from draw. A copy does not share it (a trial on a copy must not take the game's
    // draws): until it is given one, each of its draws gives 0.
    void setDraw(Draw draw) { draw_.fn = std::move(draw); }
    // Takes every bubble and anchor off, keeping the game (shots, score, shooter, scroll rows).
    void clearBoard();
    int movesLeft() const { return movesLeft_; }
    int score() const { return score_; }
    int shiftedRows() const { return shiftedRows_; }
    int attempt() const { return attempt_; }
    bool gameEnded() const { return gameEnded_; }
    bool isShooting() const { return shooting_; }
    const std::vector<int>& colorsInPlay() const { return colorsInPlay_; }
    // A colour for a new bubble: from the colours in play, or from 1 to the level's colour count
    // when only fruit and electric bubbles are left; 0 when the level has no colours.
    int drawColor();
    // The points of a pop (each member), of a fall of that code, and how they add to the score.
    int popScore() const { return rules_.popPoints; }
    int fallScore(int code) const;
    void addScore(int points);
    static bool isFruit(int code) { return code > kFruitAbove; }

    // ---- state (BoardCore.cpp) ----
    // Appends a bubble to the end of the list, unlinked.
    // Ids rise with each bubble added, so id order is list order.
    Id add(const engine::Vec2& position, int code, float width, float height);
    // Takes a bubble off the list, off the anchors and out of every link list.
    void remove(Id id);
    void setCode(Id id, int code);
    // An anchor may be listed more than once (one entry per matching base point).
    void addAnchor(Id id);
    // The bubbles on the board in list order.
    std::vector<Id> bubbles() const;
    size_t size() const { return count_; }
    bool contains(Id id) const;
    const Cell& cell(Id id) const { return cells_[static_cast<size_t>(id)]; }
    // Rises with every change, so a caller can tell whether a result it holds is still valid.
    uint64_t revision() const { return revision_; }

    // True when the box of some bubble (its size centred on its position) holds the point.
    bool isBubbleAtPosition(const engine::Vec2& point) const;
    // The first bubble in list order whose centre is at most its width from the point.
    Id firstTouching(const engine::Vec2& point) const;

    // ---- laying out a level's board (BoardLoad.cpp) ----
    // A level's board as its files give it, in plain points: the place of each bubble's
    // placeholder in the board scene file ("bubble_1" on; none where the file lacks it), the
    // same for the fruits ("fruit_1" on), the anchor points (on a fruit level, the fruits'
    // codes in x, in fruit order) and the electric points.
    struct BoardLayout {
        std::vector<std::optional<engine::Vec2>> bubbles;
        std::vector<std::optional<engine::Vec2>> fruits;
        std::vector<engine::Vec2> basePoints;
        std::vector<engine::Vec2> electricPoints;
        bool fruitLevel = false;
        bool electricLevel = false;
    };
    // One bubble of a laid-out board, in list order: the bubbles, then the fruits.
    struct LaidBubble {
        int slot = 0;  // the placeholder's number, from 1
        bool fruit = false;
        engine::Vec2 position;  // a bubble's placeholder rounded up, a fruit's as it is
        int code = 0;           // the colour drawn (0: none), or the fruit's code (0: none given)
        bool electric = false;  // on an electric point of an electric level: becomes code 13
        int anchorEntries = 0;  // anchor entries it takes: one per base point it stands on, or
                                // one for the first fruit of a fruit level
    };
    // The bubbles a level's board starts with. One colour is drawn for every bubble slot in
    // order, a missing placeholder's too, so what a file lacks never shifts the draws; on a
    // fruit level the base points name the fruits' codes and only the first fruit anchors the
    // board. The board itself is not changed: its owner adds what it shows (add, addAnchor).
    std::vector<LaidBubble> layOutBoard(const BoardLayout& layout);

    // ---- the determinism hash (BoardHash.cpp) ----
    // The board's exact state: every bubble's position bits and code in list order, then the
    // shots left, the score and the scroll rows.
    uint64_t hash() const;

    // ---- flight and snap (BoardFlight.cpp) ----
    // The flight of a shot from `from` (board space) with stepX per frame: each frame the hit test
    // at the current place, then a turn at a side wall, then the move; past the top it is lost.
    ShotPath traceShot(const engine::Vec2& from, float stepX) const;
    // The same flight, only its end.
    ShotEnd shotEnd(const engine::Vec2& from, float stepX) const;
    // The cell beside hit that a shot at `shot` snaps to. The cells around each bubble hit and
    // which of them are taken are kept until the board changes.
    engine::Vec2 nearCell(Id hit, const engine::Vec2& shot) const;
    // The six cells around a bubble at hit (radius r), in the order lower left, lower right,
    // right, upper right, upper left, left, and which are taken. A cell whose centre lies outside
    // the side walls (x below minX or above maxX) counts as taken.
    struct NearCells {
        engine::Vec2 cells[6];
        bool taken[6] = {};
        bool outside[6] = {};
        bool anyInside = false;
    };
    template <typename Occupied>
    static NearCells nearCells(const engine::Vec2& hit, double r, double rowSpacing, double minX,
                               double maxX, const Occupied& occupied);
    // The cell of the six that a shot at shot snaps to: the nearest free one, the later in order
    // on a tie. When every free cell is farther than the lower-left cell (which is taken), the
    // nearest free cell still; when all six are taken, the nearest cell. A cell outside the walls
    // is chosen only when no cell inside is left.
    static engine::Vec2 chooseNearCell(const NearCells& near, const engine::Vec2& shot);
    template <typename Occupied>
    static engine::Vec2 chooseNearCell(const engine::Vec2& hit, double r, const engine::Vec2& shot,
                                       double rowSpacing, double minX, double maxX,
                                       const Occupied& occupied) {
        return chooseNearCell(nearCells(hit, r, rowSpacing, minX, maxX, occupied), shot);
    }

    // ---- links and searches (BoardSearch.cpp) ----
    // Links id both ways with every bubble within reach of it (the other's half-width times the
    // link reach), in list order.
    void findLinkedBubbles(Id id);
    // For every bubble in list order: clears its links, then links it afresh.
    void arrangeLinkedBubbles();
    // The same-colour group of start in discovery order; start is in it only when reached back.
    std::vector<Id> findMatchingBubbles(Id start) const;
    // Marks every bubble a link chain from an anchor reaches (an anchor only when reached back).
    void bubblesConnectedToBase();
    // Clears every search mark.
    void resetMarks();
    // The unmarked bubbles, last to first in list order: the order they fall in.
    std::vector<Id> hangingBubbles() const;
    // The size of the group of `code` that a bubble at `position` would join, itself included,
    // following reach by geometry rather than links.
    int groupSizeAt(const engine::Vec2& position, int code) const;
    // An ordinary shot of `code` snapped at cell: linked, its group popped when it has three or
    // more members, then every bubble cut off from the anchors taken off (with their events and
    // scores, as collapseMatchingBubbles gives them).
    ShotOutcome snapShot(const engine::Vec2& cell, int code, float width, float height);
    // What snapShot of `code` at cell would pop and drop, counted on the board as it stands with
    // the shot's links added, the board left untouched: what a sweep of many trial snaps asks,
    // without a copy of the board each. popped is 0 when the group is too small to pop. The
    // shot's size does not enter: a link's reach is the other bubble's.
    struct SnapCount {
        int popped = 0;
        int fallen = 0;
    };
    SnapCount countSnap(const engine::Vec2& cell, int code) const;

    // ---- the shooter and the preview (BoardShooter.cpp) ----
    // Tokens name the bubbles loaded into the two slots (0: none); the same token may fill both.
    int current() const { return current_; }
    int next() const { return next_; }
    int codeOf(int token) const;
    // Gives a loaded bubble another code, without an event (its owner changed it already).
    void setShotCode(int token, int code);
    bool shooterFired() const { return fired_; }
    // Loads the shooter (from the preview, or new bubbles when there is none) and a new preview
    // while more than two shots are left; nothing on a level without colours.
    void createNewMoving();
    // For a code above 0: whether it is in play. For 0 or below: drops every colour no board
    // bubble has, and returns false.
    bool screenColors(int code);
    // Exchanges the codes of the shooter and a separate preview; false when nothing changed.
    bool swapShooter();
    // Arms a power-up: the shooter becomes the rainbow or the bomb, or, once it is shot, the next
    // bubble loaded does. Returns false when the power-up waits for the next bubble.
    bool armPowerUp(PowerUp kind);
    int pendingPowerUp() const { return pending_; }
    // The power-ups armed and never shot: one waiting for the next bubble, and those of the
    // shooter (until it is shot) and of the preview.
    std::vector<PowerUp> unfiredPowerUps() const;

    // ---- a shot (BoardFlight.cpp, BoardSearch.cpp, BoardPowerUps.cpp) ----
    // Fires the shooter (a bubble of the given size) from `from` with stepX per frame and traces
    // its flight.
    const ShotPath& fire(const engine::Vec2& from, float stepX, float width, float height);
    const ShotPath& flight() const { return flight_; }
    // The shot reached its end: lost past the top, or resolved against the bubble it hit (an
    // electric bubble goes off, the rainbow and the bomb act, an ordinary shot snaps, links and
    // pops). Returns whether it counts as a shot (the power-ups and electric hits do not).
    bool resolveFlight();
    // The shot (standing at shotAt) touched hit; returns whether it counts as a shot.
    bool resolveShot(Id hit);
    // The shot lost past the top: it is gone, the shooter is loaded, the shot counted.
    void loseShot();
    // Pops the group of the shot just snapped (three or more) and drops what is cut off.
    void collapseMatchingBubbles(Id shot);
    // Drops every bubble no longer connected to an anchor.
    void clearHangingBubbles();
    // The power-ups act with the shot where it stands (shotAt) and the size it was fired with.
    void powerUpRainbow(Id hit);
    void powerUpBomb(Id hit);
    void powerUpElectrify(Id electric);
    // Moves the shot in flight (between frames, or for a test that places it).
    void setShotAt(const engine::Vec2& at) { shotAt_ = at; }
    // After a power-up or an electric hit: the next shooter (a fresh one when the loading left the
    // spent shot in it), then the scroll decision. The shots are not counted.
    Scroll finishFreeShot();
    // After a counted shot: the shooter loaded, then the scroll decision (taken only when its move
    // will run: with more than one shot left), then the shot counted.
    Scroll finishShot();
    // Whether the shot now being resolved leaves a shooter to load after it: more than one shot
    // is left before it is counted. The one rule of the last shot's loading and scroll.
    bool shotLeavesAShooter() const { return movesLeft_ > 1; }

    // ---- scroll and end (BoardScroll.cpp) ----
    // The number of rows: distinct y positions, each truncated.
    int checkHeight() const;
    // The scroll decision from the board as it stands; planScroll changes nothing, takeScroll
    // records it (the board is then moved by it).
    Scroll planScroll() const;
    Scroll takeScroll();
    // What checkEnd found: whether the frame must do nothing more, the end that happened in this
    // call, and for a victory the points of the shots left and the clearing bonus.
    struct EndCheck {
        bool over = false;
        End happened = End::None;
        int shotsLeftPoints = 0;
        int bonus = 0;
    };
    // The end-of-game test of each frame: timeRanOut from the clock, canBuy whether the player
    // can pay for a continue (asked only when a continue could be offered: it reads the store).
    EndCheck checkEnd(bool timeRanOut, const std::function<bool()>& canBuy);
    // The same with the board's own clock (advanceClock) telling whether the time ran out.
    EndCheck checkEnd(const std::function<bool()>& canBuy) { return checkEnd(timeUp_, canBuy); }

    // ---- the clock of a timed game (BoardScroll.cpp) ----
    // Starts the countdown of `seconds` at game time `now` (seconds, the pauses left out).
    void startClock(int seconds, double now);
    // The game time has reached `now`: once a second a Tick event with the seconds left (the
    // count, then one less each second, down to 0), and the second after 0 the time is up.
    // Nothing on a game without a clock. Returns whether a second passed.
    bool advanceClock(double now);
    int timeLeft() const { return timeLeft_; }
    bool timeUp() const { return timeUp_; }
    // The continue: five more shots, a fresh shooter and preview. The owner runs takeScroll.
    void replay();

  private:
    int bucketOf(float v) const;
    // Calls visit(id) for each bubble whose bucket lies within `radius` of the point, unordered.
    template <typename Visit>
    void forEachNear(const engine::Vec2& point, float radius, const Visit& visit) const;
    // Whether test(id) holds for one of those bubbles; the search stops at the first.
    template <typename Test>
    bool anyNear(const engine::Vec2& point, float radius, const Test& test) const;
    // The flight of traceShot, told to a recorder: place(at) at every frame, turn() where a
    // side wall turns it, hit(id, cell) where it touches a bubble.
    // With a touch map (a sweep of many flights over one board), its hit test is the map's.
    struct TouchMap;
    template <typename Recorder>
    void fly(const engine::Vec2& from, float stepX, Recorder& recorder,
             const TouchMap* map = nullptr) const;
    // firstTouching through the map.
    Id firstTouching(const TouchMap& map, const engine::Vec2& point) const;
    // The touch map of the board as it stands, made when the board changed since the last.
    const TouchMap& touchMap() const;
    // The lowest height a shot can touch any bubble on the board from (+infinity when empty);
    // kept until the board changes.
    float lowestReach() const;
    // The bubbles within reach of id (by the other's width), sorted in list order.
    std::vector<Id> neighboursOf(Id id) const;
    float linkSearchRadius() const;
    bool withinLinkReach(const engine::Vec2& at, const Cell& c) const;
    void unlink(Id id);

    void emit(BoardEvent::Kind kind, int id = -1, int value = 0);
    int makeToken(int code, BoardEvent::Place place);
    void recolorToken(int token, int code);
    void applyPendingPowerUp();
    void reportLoad();
    void fall(Id id, BoardEvent::Cause cause);
    // The scroll decision with the state it leaves: rows, shiftedRows, scrollDecided.
    Scroll decideScroll(int& shifted, bool& decided) const;

    // The near cells of the bubbles hit since the board last changed, by id; copies start
    // empty (a trial on a copy changes the board at once).
    struct NearCache {
        uint64_t revision = UINT64_MAX;
        std::vector<NearCells> cells;
        std::vector<bool> known;
        NearCache() = default;
        NearCache(const NearCache&) {}
        NearCache& operator=(const NearCache&) {
            revision = UINT64_MAX;
            return *this;
        }
    };

    // The bubbles a shot can touch, by square cell of a bubble's radius over the board: each cell
    // lists, in id order, every bubble whose reach (its width, and one unit of margin for the
    // rounding) overlaps it, with its position and width, so that firstTouching is one cell's
    // short list. Beyond the box that holds every reach no bubble touches; the cells stop above
    // the top, where no shot is tested, and wider than the walls by a field. Copies start empty.
    struct TouchMap {
        uint64_t revision = UINT64_MAX;
        struct Entry {
            engine::Vec2 position;
            float width;
            Id id;
        };
        float reachX0 = 0.f, reachX1 = -1.f, reachY0 = 0.f, reachY1 = -1.f;  // every reach
        float x0 = 0.f, x1 = 0.f, y0 = 0.f, y1 = 0.f;  // the cells, within the reach box
        float perCell = 1.f;                           // 1 / the cell's side
        int columns = 0, rows = 0;
        std::vector<uint32_t> starts;  // per cell, its first entry; one more at the end
        std::vector<Entry> entries;

        TouchMap() = default;
        TouchMap(const TouchMap&) {}
        TouchMap& operator=(const TouchMap&) {
            revision = UINT64_MAX;
            return *this;
        }
        int columnOf(float x) const {
            return std::min(columns - 1, static_cast<int>((x - x0) * perCell));
        }
        int rowOf(float y) const {
            return std::min(rows - 1, static_cast<int>((y - y0) * perCell));
        }
    };

    // The working room of countSnap: per id (and one past the last, for the shot), the trial
    // that put it in the group, marked it held or linked it to the shot; ids and the queue.
    // Copies start empty.
    struct SnapScratch {
        uint32_t trial = 0;
        std::vector<uint32_t> inGroup, held, nearShot;
        std::vector<Id> shotLinks, queue;
        SnapScratch() = default;
        SnapScratch(const SnapScratch&) {}
        SnapScratch& operator=(const SnapScratch&) { return *this; }
        // Starts a trial over ids below `ids`.
        void begin(size_t ids);
    };

    // Holds the draw function; copies start without one.
    struct DrawSlot {
        Draw fn;
        DrawSlot() = default;
        DrawSlot(const DrawSlot&) {}
        DrawSlot& operator=(const DrawSlot&) {
            fn = nullptr;
            return *this;
        }
        DrawSlot(DrawSlot&&) = default;
        DrawSlot& operator=(DrawSlot&&) = default;
    };

    BoardRules rules_;
    DrawSlot draw_;
    std::vector<BoardEvent> events_;
    std::vector<Cell> cells_;  // indexed by id
    std::vector<Id> anchors_;
    GridIndex grid_;
    // Three bubbles wide: a look-up reads a few buckets of some nine bubbles each, which costs
    // less than reading nine buckets of one or two.
    float bucketSize_;
    float largest_ = 0.f;  // the largest width or height on the board so far
    size_t count_ = 0;
    uint64_t revision_ = 0;
    mutable NearCache nearCache_;
    mutable SnapScratch snapScratch_;
    mutable TouchMap touchMap_;
    mutable float lowestReach_ = 0.f;
    mutable uint64_t lowestReachRevision_ = UINT64_MAX;  // the revision lowestReach_ is of

    int shots_ = 0;
    int levelColors_ = 0;
    bool timed_ = false;
    std::vector<int> colorsInPlay_;
    int movesLeft_ = 0;
    // The countdown: seconds left (the next tick's count), the whole second of the last tick.
    bool clocked_ = false;
    int timeLeft_ = 0;
    float lastTick_ = 0.f;
    bool timeUp_ = false;
    int score_ = 0;
    int shiftedRows_ = 0;
    bool scrollDecided_ = false;
    int attempt_ = 1;
    bool gameEnded_ = false;
    bool shooting_ = false;

    std::vector<int> tokenCodes_{0};  // by token; token 0 is none
    int current_ = 0;
    int next_ = 0;
    bool fired_ = false;  // the bubble in current_ has been shot
    int pending_ = 0;     // code for the next loaded shooter, armed while none could take it
    ShotPath flight_;
    engine::Vec2 shotAt_;
    float shotWidth_ = 94.f, shotHeight_ = 94.f;
};

inline int BoardCore::bucketOf(float v) const {
    // Far beyond any board, places share the outermost buckets rather than overflow. The bounds
    // are whole, so clamping before rounding down gives what clamping after it would; within
    // them, a whole number less where truncation rounded up is the floor, without a call.
    const float q = std::max(-1.0e6f, std::min(1.0e6f, v / bucketSize_));
    const int whole = static_cast<int>(q);
    return static_cast<float>(whole) > q ? whole - 1 : whole;
}

template <typename Test>
bool BoardCore::anyNear(const engine::Vec2& point, float radius, const Test& test) const {
    const int x0 = bucketOf(point.x - radius), x1 = bucketOf(point.x + radius);
    const int y0 = bucketOf(point.y - radius), y1 = bucketOf(point.y + radius);
    for (int bx = x0; bx <= x1; ++bx) {
        for (int by = y0; by <= y1; ++by) {
            if (const std::vector<Id>* bucket = grid_.find(bx, by))
                for (Id id : *bucket)
                    if (test(id)) return true;
        }
    }
    return false;
}

template <typename Visit>
void BoardCore::forEachNear(const engine::Vec2& point, float radius, const Visit& visit) const {
    anyNear(point, radius, [&visit](Id id) {
        visit(id);
        return false;
    });
}

template <typename Occupied>
BoardCore::NearCells BoardCore::nearCells(const engine::Vec2& hit, double r, double rowSpacing,
                                          double minX, double maxX, const Occupied& occupied) {
    // The spacing enters as a float, as the board files were built with it.
    const double row = static_cast<float>(rowSpacing);
    const double offsets[6][2] = {{-1, -row}, {1, -row}, {2, 0}, {1, row}, {-1, row}, {-2, 0}};
    NearCells near;
    for (int i = 0; i < 6; ++i) {
        near.cells[i] = engine::Vec2(static_cast<float>(hit.x + r * offsets[i][0]),
                                     static_cast<float>(hit.y + r * offsets[i][1]));
        near.outside[i] = near.cells[i].x < minX || near.cells[i].x > maxX;
        near.anyInside = near.anyInside || !near.outside[i];
        near.taken[i] = near.outside[i] || occupied(near.cells[i]);
    }
    return near;
}
