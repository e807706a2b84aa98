// One page of a board as the score server's answer gives it: the top of a board or the player's
// place with the neighbours, each entry's rank, name and score, and whether the server could be
// reached at all. Read from an answer with fromAnswer(); copied into the event that carries it.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

struct LeaderboardPage {
    enum class Kind { TOP, AROUND };
    struct Entry {
        long long rank = 0;
        std::string userName;
        long long score = 0;
        bool me = false;
    };

    Kind kind = Kind::TOP;
    int level = 0;         // 0: the overall board
    bool offline = false;  // no answer from the server (or one that does not parse)
    bool refused = false;  // the server answered with an error (no profile yet, a limit)
    long long rank = 0;    // around: the player's place, 0 when not on the board
    long long total = 0;   // players on the board
    std::vector<Entry> entries;

    static constexpr size_t kMaxEntries = 100;
    static constexpr size_t kMaxName = 64;  // bytes of a name kept (cut at a character's start)

    // Reads a board answer ("status", "rank", "total", "entries": [{"rank", "userName",
    // "score", "me"}]); a field missing or of another type reads as its default, entries past
    // kMaxEntries and those without a positive rank are left out. False when it is not an object
    // of status "success".
    bool fromAnswer(const rapidjson::Value& answer);
};
