// A recorded game: its header (level, seed, version, and the clock and item balances it started
// with), every input with the frame it came after, the board hashes the game showed, and its
// length. Replay files are JSON lines; load() reads and checks one whole before anything is played,
// and the line writers here are what ReplayRecorder appends.
#pragma once

#include <string>
#include <vector>

class LevelData;

struct ReplayInput {
    // tap, swap (a tap the board took as a swap), press (a power-up button), buy and decline
    // (the offer of more shots), menu (the HUD's menu button); down, move, up and cancel are a
    // finger's own phases, key a key pressed and released.
    enum class Kind { TAP, SWAP, PRESS, BUY, DECLINE, MENU, DOWN, MOVE, UP, CANCEL, KEY };
    long long frame = 0;  // frames run since the game scene opened, before this input
    Kind kind = Kind::TAP;
    float x = 0, y = 0;  // design space: taps and a finger's phases
    int id = 0;          // a finger's phases
    std::string button;  // press: "rainbow" or "bomb"
    int key = 0;         // key: the engine's key code
};

struct ReplayCheck {
    long long frame = 0;
    std::string hash;  // the board's hash after a resolved shot (BoardHash::hex)
};

class Replay {
  public:
    // Replays of another version are refused: the rules they were played under may differ.
    static const char* const kVersion;
    // Far above any real game (an hour of a finger moving at 60 events a second is 216,000
    // inputs, about 12 MB): a larger file, or one with more inputs or hash lines, is refused.
    static constexpr size_t kMaxBytes = 32u << 20;
    static constexpr size_t kMaxInputs = 250000;
    static constexpr size_t kMaxChecks = 250000;

    int level = 0;
    long long seed = 1;
    double built = 0;  // the engine's game time when the game scene was built
    double clock = 0;  // ... and when it entered the stage: frame 0 of the inputs
    int coins = 0, rainbow = 0, bomb = 0;
    int moves = 0;  // the level's shots when a host set them; 0: the level file's
    int timer = 0;  // the level's clock in seconds when a host set it; 0: the level file's
    std::vector<ReplayInput> inputs;  // in the order they were made
    std::vector<ReplayCheck> checks;
    long long frames = -1;  // the game's length; -1 when the recording never reached its end

    // False with one message naming the file (broken, too large, of another version, of an
    // unknown level). Every number is read back exactly as headerLine and inputLine wrote it.
    bool load(const std::string& path, std::string* error);
    bool parse(const std::string& text, const std::string& name, std::string* error);

    // Sets the item ledger's balances of coins and both power-ups to the header's; false (with a
    // log line) when the ledger refuses.
    bool applyBalances() const;
    // The header's balances become the item ledger's.
    void readBalances();
    // The level's settings as the recorded game had them.
    LevelData* createLevelData() const;

    // The file's lines, each without its line break.
    std::string headerLine() const;
    static std::string inputLine(const ReplayInput& input);
    static std::string checkLine(const ReplayCheck& check);
    static std::string endLine(long long frames);

    static const char* kindName(ReplayInput::Kind kind);
    // False when no kind has that name.
    static bool kindNamed(const std::string& name, ReplayInput::Kind* kind);
};
