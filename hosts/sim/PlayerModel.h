// The player the simulator's bot stands for: it sweeps candidate aims across the field, asks a
// shot trial what each one would do (pops, drops, banks), picks the best, and as a casual player
// judges, misses and takes its time like a person. Owns only its skill and its random generators.
//
// The casual player, and why each number is what it is:
// - Aim error: a normal error on the angle (cut at three deviations: a finger does not slip
//   further). `aimErrorDegrees` is its deviation on a direct shot of kReferencePath (a shot from
//   the shooter to the middle of a board); it grows with the length of the path (half of it is
//   proportional to the length: judging a far target is harder, not only the lever longer) and by
//   kBounceError of itself for every bounce (a bank shot is judged by eye off a wall).
// - Bank shots: a person reads a direct line easily, one bounce with effort and two hardly;
//   shots of more than kMostBounces bounces are not seen at all, and every bounce costs
//   kBankCost in the player's judgement (a bank pop still beats a direct shot that pops nothing,
//   a direct pop beats a bank pop unless the bank drops three more bubbles). With the chance
//   `safeShotChance` the player takes the best direct shot even when a bank shot looks better.
// - Where to aim: the middle of the run of aims that give the chosen shot, not its edge.
// - Think time: kThinkLeast to kThinkMost seconds before each shot, evenly drawn per shot: what
//   players take on a phone to look at the board and aim. The autoplay waits it out on timed
//   levels, so the clock runs as it does for a person (nothing else on a board waits for time).
// The expert has none of it: exact, every bank shot seen, no time taken. And it looks one shot
// further: of its kLookAhead best first shots by value() (distinct outcomes), it takes the one
// whose plan (the shot, then the best shot of the colour it would hold next, on the board the
// first one leaves) takes the most bubbles off the board, a bubble of the next shot counting
// kNextShare of one taken now. The next shot is only planned (the bubble after it is unseen, and
// the next turn plans again): a plan that counts it fully keeps putting a pop off for a larger one
// a turn later, and may never take it. With a half, a shot that pops nothing beats a pop of three
// followed by a shot that pops nothing only when it sets up a next shot that takes six or more.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace sim {

struct Skill {
    enum class Kind { EXPERT, CASUAL };
    Kind kind = Kind::EXPERT;
    // Standard deviation of the angle error, in degrees, on a direct shot of kReferencePath. A
    // person dragging a finger on a phone misses the angle they meant by about one to two
    // degrees; 1.5 is the casual default.
    double aimErrorDegrees = 0.0;
    // Chance, per shot, that a casual player takes the best shot straight at the board
    // rather than a better one that banks off a wall.
    double safeShotChance = 0.0;

    static constexpr double kCasualAimError = 1.5;
    static constexpr double kCasualSafeShotChance = 0.3;

    static Skill expert() { return {}; }
    static Skill casual(double aimErrorDegrees = kCasualAimError) {
        return {Kind::CASUAL, aimErrorDegrees, kCasualSafeShotChance};
    }
    // "expert", "casual" or an aim error in degrees (a casual player with that error). False on
    // anything else.
    static bool parse(const std::string& text, Skill& skill);
    std::string name() const { return kind == Kind::EXPERT ? "expert" : "casual"; }
};

// What one aim would do, as the board's own flight and rules resolve it.
struct Trial {
    bool hit = false;       // false: the shot leaves the board at the top
    int bounces = 0;        // wall bounces before the hit: 0 is a direct shot, more a bank shot
    int popped = 0;         // bubbles of the shot's group that pop, the shot included (0: no pop)
    int dropped = 0;        // bubbles cut off by the pop, or taken by an electric bubble
    int touching = 0;       // bubbles of the shot's colour the shot would join when nothing pops
    bool electric = false;  // it touches an electric bubble, which goes off and costs no shot
    float x = 0;            // board x where the shot comes to rest
    float height = 0;       // board y where the shot comes to rest
    double path = 0;        // length of the flight from the shooter to where it rests
};

// An aim: degrees from straight up, positive to the right; swap first to shoot the preview.
struct Aim {
    double degrees = 0.0;
    bool swap = false;
    bool found = false;  // false: no aim hits the board
    Trial meant;         // what the player means the shot to do (a person's before its aim error)
};

using ShotTrial = std::function<Trial(double degrees, bool swap)>;
// The best shot the player would have after this one, on the board it leaves: one trial for each
// colour it may then hold, each as likely; none when this shot clears the board.
using NextShot = std::function<std::vector<Trial>(double degrees, bool swap)>;

class PlayerModel {
  public:
    static constexpr double kWidestAim = 75.0;  // degrees either side of straight up
    static constexpr double kAimStep = 0.5;     // degrees between two candidate aims

    static constexpr double kReferencePath = 1000.0;  // board units
    static constexpr double kPathShare = 0.5;         // of the error that grows with the path
    static constexpr double kBounceError = 0.6;       // added to the error for every bounce
    static constexpr int kMostBounces = 2;            // a casual player sees no longer bank shot
    static constexpr double kBankCost = 45.0;         // per bounce, on value()'s scale
    static constexpr double kThinkLeast = 1.5;        // seconds
    static constexpr double kThinkMost = 4.0;
    // The expert's first shots looked past (distinct outcomes, the best by value()): each costs a
    // sweep of the board it leaves, so a shot costs at most that many sweeps more. Sixteen see
    // nearly all a longer list would (measured by bench/expert_shots.py).
    static constexpr int kLookAhead = 16;
    static constexpr double kNextShare = 0.5;        // of a bubble the planned next shot takes
    static constexpr double kClearedBoard = 1000.0;  // bubbles a plan that clears the board takes

    PlayerModel(Skill skill, unsigned seed);
    // The seed of the player of a game: from the game's seed and its level together, so a seed
    // is not one lucky or unlucky player on every level.
    // Player 0 is the game's own; others (player > 0) are more players on the same board.
    static unsigned seedFor(long long gameSeed, int level, long long player = 0);

    // The aim this player takes; canSwap: the preview holds a second colour worth trying. With
    // next, the expert looks one shot further (a casual player never does).
    Aim choose(const ShotTrial& trial, bool canSwap, const NextShot& next = nullptr);
    const Skill& skill() const { return skill_; }
    // Seconds this player looks at the board before the next shot: 0 for the expert.
    double thinkSeconds();

    // How much a player wants what a trial says: a pop first (drops counting most), an electric
    // bubble set off as much as a small pop, else a shot that joins bubbles of its colour, high
    // on the board; a lost shot least.
    static double value(const Trial& trial);
    // The bubbles a shot takes off the board: those a pop takes beside the shot and those that
    // drop, or those an electric bubble takes; -1 for a shot that pops nothing (one more bubble,
    // or a shot lost).
    static int cleared(const Trial& trial);
    // What the expert wants of a plan: a first shot (its value() as given) and the best shot of
    // each colour it may hold next, each as likely (none: the first shot clears the board).
    static double planValue(const Trial& first, double firstValue, const std::vector<Trial>& next);
    // The deviation of a casual player's aim error on this shot, in degrees.
    static double aimDeviation(double aimErrorDegrees, const Trial& trial);

  private:
    Aim chooseAsExpert(const ShotTrial& trial, bool canSwap, const NextShot& next) const;
    Aim chooseAsPerson(const ShotTrial& trial, bool canSwap);
    double aimError(const Trial& trial);

    Skill skill_;
    std::mt19937 random_;
    std::mt19937 think_;  // apart, so the aims do not depend on whether a level is timed
};

}  // namespace sim
