// The player the simulator's bot stands for: it sweeps candidate aims across the field, asks a
// shot trial what each one would do (pops, drops, banks), picks the best, and as a casual player
// misses by a human aim error. Owns only its skill and its own random generator.
#pragma once

#include <functional>
#include <random>
#include <string>

namespace sim {

struct Skill {
    enum class Kind { EXPERT, CASUAL };
    Kind kind = Kind::EXPERT;
    // Standard deviation of the angle error, in degrees. A person dragging a finger on a phone
    // misses the angle they meant by about one to two degrees; 1.5 is the casual default.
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
    int dropped = 0;        // bubbles cut off by the pop
    int touching = 0;       // bubbles of the shot's colour the shot would join when nothing pops
    bool electric = false;  // it touches an electric bubble, which goes off and costs no shot
    float height = 0;       // board y where the shot comes to rest
};

// An aim: degrees from straight up, positive to the right; swap first to shoot the preview.
struct Aim {
    double degrees = 0.0;
    bool swap = false;
    bool found = false;  // false: no aim hits the board
};

using ShotTrial = std::function<Trial(double degrees, bool swap)>;

class PlayerModel {
  public:
    static constexpr double kWidestAim = 75.0;  // degrees either side of straight up
    static constexpr double kAimStep = 0.5;     // degrees between two candidate aims

    PlayerModel(Skill skill, unsigned seed);
    // The seed of the player of a game: from the game's seed and its level together, so a seed
    // is not one lucky or unlucky player on every level.
    static unsigned seedFor(long long gameSeed, int level);

    // The aim this player takes; canSwap: the preview holds a second colour worth trying.
    Aim choose(const ShotTrial& trial, bool canSwap);
    const Skill& skill() const { return skill_; }

    // How much a player wants what a trial says: a pop first (drops counting most), an electric
    // bubble set off as much as a small pop, else a shot that joins bubbles of its colour, high
    // on the board; a lost shot least.
    static double value(const Trial& trial);

  private:
    double aimError();

    Skill skill_;
    std::mt19937 random_;
};

}  // namespace sim
