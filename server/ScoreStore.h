// The players, their sessions and the boards, kept in one database (SQLite or PostgreSQL) through
// a pool of connections; every write is committed before its call returns. Thread-safe: one
// store serves all of a server's request threads, and several servers may share a PostgreSQL.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/SqlConnection.h"

namespace server {

struct Player {
    std::string id;
    std::string gameId;
    std::string userName;
};

struct ProfileFields {
    std::string firstName, lastName, email, picture, userName, gender, location, pushId, pushRegId,
        gpId;
};

struct ProfileUpdate {
    // The profile that already holds the Play Games id, when it is another one; empty otherwise.
    std::string otherPlayerId;
    // Whether the session now stands for otherPlayerId.
    bool sessionMoved = false;
};

struct BoardEntry {
    long long rank = 0;
    std::string playerId;
    std::string userName;
    long long score = 0;
};

struct BoardPage {
    long long total = 0;  // players on the board
    std::vector<BoardEntry> entries;
};

struct ScoreResult {
    long long best = 0;     // the player's best on the board after the call
    bool improved = false;  // the call raised it (or put the player on the board)
    long long overall = 0;  // the player's verified overall total after the call
};

class ScoreStore {
  public:
    // Opens no connection yet; open() does.
    ScoreStore(std::string address, size_t maxConnections);
    ~ScoreStore();
    // Connects and migrates the schema; throws SqlUnavailable / SqlError.
    void open();
    const std::string& address() const { return address_; }

    // A new player of gameId with its first session (the token's hash).
    Player createPlayer(const std::string& gameId, const std::string& userName,
                        const std::string& pushId, const std::string& pushRegId,
                        const std::string& publisher, const std::string& tokenHash);
    std::optional<Player> sessionPlayer(const std::string& tokenHash);
    void recordLogin(const std::string& playerId, const std::string& pushId,
                     const std::string& pushRegId);
    // Writes the profile; a Play Games id already on another profile of the game moves the
    // session there when trustPlayGamesIds, and is otherwise left on the other profile alone.
    ProfileUpdate updateProfile(const Player& player, const ProfileFields& fields,
                                const std::string& tokenHash, bool trustPlayGamesIds);

    // Keeps score on board (0 overall, 1 to 60 a level) when it beats the player's best there.
    // A verified level score also recomputes the verified overall board: the sum of the
    // player's verified level bests.
    ScoreResult submitScore(const std::string& gameId, const std::string& playerId, int board,
                            bool verified, long long score);
    BoardPage page(const std::string& gameId, int board, bool verified, long long offset,
                   long long limit);
    // The player's place on the board (1 is first); 0 when the player is not on it.
    long long rankOf(const std::string& gameId, int board, bool verified,
                     const std::string& playerId);

    static long long nowMillis();

  private:
    class Lease;
    // Runs work on a pooled connection; a lost connection is replaced and the work tried once
    // more on the new one. Throws SqlUnavailable when that fails too.
    template <typename T>
    T run(const std::function<T(SqlConnection&)>& work);
    // The same, inside one transaction.
    template <typename T>
    T transaction(const std::function<T(SqlConnection&)>& work);
    std::unique_ptr<SqlConnection> take();
    void give(std::unique_ptr<SqlConnection> connection);

    std::string address_;
    size_t maxIdle_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace server
