#include "server/ScoreStore.h"

#include <chrono>
#include <utility>

#include "server/Migrations.h"
#include "server/Secrets.h"

namespace server {

namespace {

long long toNumber(const std::string& text) {
    return text.empty() ? 0 : std::stoll(text);
}

const char* const kUpsertScore =
    "INSERT INTO board_scores (game_id, board, verified, player_id, score, achieved_at)"
    " VALUES ($1, $2, $3, $4, $5, $6)"
    " ON CONFLICT (game_id, board, verified, player_id)"
    " DO UPDATE SET score = excluded.score, achieved_at = excluded.achieved_at";

}  // namespace

ScoreStore::ScoreStore(std::string address, size_t maxConnections)
    : address_(std::move(address)), maxIdle_(maxConnections) {}

ScoreStore::~ScoreStore() = default;

long long ScoreStore::nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<SqlConnection> ScoreStore::take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return openConnection(address_);
}

void ScoreStore::give(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() < maxIdle_) idle_.push_back(std::move(connection));
}

template <typename T>
T ScoreStore::run(const std::function<T(SqlConnection&)>& work) {
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<SqlConnection> connection;
        try {
            connection = take();
            T result = work(*connection);
            give(std::move(connection));
            return result;
        } catch (const SqlUnavailable&) {
            // The connection is dropped with its failure; idle ones went the same way.
            if (attempt == 1) throw;
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.clear();
        } catch (const SqlError&) {
            if (connection) {
                connection->rollback();
                give(std::move(connection));
            }
            throw;
        }
    }
}

template <typename T>
T ScoreStore::transaction(const std::function<T(SqlConnection&)>& work) {
    return run<T>([&work](SqlConnection& db) {
        db.begin();
        try {
            T result = work(db);
            db.commit();
            return result;
        } catch (...) {
            db.rollback();
            throw;
        }
    });
}

void ScoreStore::open() {
    run<int>([](SqlConnection& db) { return migrate(db); });
}

Player ScoreStore::createPlayer(const std::string& gameId, const std::string& userName,
                                const std::string& pushId, const std::string& pushRegId,
                                const std::string& publisher, const std::string& tokenHash) {
    return transaction<Player>([&](SqlConnection& db) {
        const long long now = nowMillis();
        Player player;
        player.gameId = gameId;
        player.userName = userName;
        player.id = newPlayerId();
        if (player.id.empty()) throw SqlError("the random source failed");
        db.query(
            "INSERT INTO players (id, game_id, user_name, push_id, push_reg_id, publisher,"
            " created_at, seen_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $7)",
            {player.id, gameId, userName, pushId, pushRegId, publisher, now});
        db.query("INSERT INTO sessions (token_hash, player_id, created_at) VALUES ($1, $2, $3)",
                 {tokenHash, player.id, now});
        return player;
    });
}

std::optional<Player> ScoreStore::sessionPlayer(const std::string& tokenHash) {
    return run<std::optional<Player>>([&](SqlConnection& db) -> std::optional<Player> {
        auto rows = db.query(
            "SELECT p.id, p.game_id, p.user_name FROM sessions s JOIN players p"
            " ON p.id = s.player_id WHERE s.token_hash = $1",
            {tokenHash});
        if (rows.empty()) return std::nullopt;
        return Player{rows[0][0], rows[0][1], rows[0][2]};
    });
}

void ScoreStore::recordLogin(const std::string& playerId, const std::string& pushId,
                             const std::string& pushRegId) {
    run<int>([&](SqlConnection& db) {
        db.query("UPDATE players SET push_id = $2, push_reg_id = $3, seen_at = $4 WHERE id = $1",
                 {playerId, pushId, pushRegId, nowMillis()});
        return 0;
    });
}

ProfileUpdate ScoreStore::updateProfile(const Player& player, const ProfileFields& f,
                                        const std::string& tokenHash, bool trustPlayGamesIds) {
    return transaction<ProfileUpdate>([&](SqlConnection& db) {
        ProfileUpdate update;
        if (!f.gpId.empty()) {
            auto rows =
                db.query("SELECT id FROM players WHERE game_id = $1 AND gp_id = $2 AND id <> $3",
                         {player.gameId, f.gpId, player.id});
            if (!rows.empty()) update.otherPlayerId = rows[0][0];
        }
        std::string target = player.id;
        std::string gpId = f.gpId;
        if (!update.otherPlayerId.empty()) {
            if (trustPlayGamesIds) {
                db.query("UPDATE sessions SET player_id = $2 WHERE token_hash = $1",
                         {tokenHash, update.otherPlayerId});
                update.sessionMoved = true;
                target = update.otherPlayerId;
            } else {
                gpId.clear();  // the id stays with the profile that holds it
            }
        }
        const char* sql =
            "UPDATE players SET first_name = $2, last_name = $3, email = $4, picture = $5,"
            " user_name = CASE WHEN $6 = '' THEN user_name ELSE $6 END, gender = $7,"
            " location = $8, push_id = $9, push_reg_id = $10,"
            " gp_id = CASE WHEN $11 = '' THEN gp_id ELSE $11 END, seen_at = $12 WHERE id = $1";
        db.query(sql, {target, f.firstName, f.lastName, f.email, f.picture, f.userName, f.gender,
                       f.location, f.pushId, f.pushRegId, gpId, nowMillis()});
        return update;
    });
}

ScoreResult ScoreStore::submitScore(const std::string& gameId, const std::string& playerId,
                                    int board, bool verified, long long score) {
    return transaction<ScoreResult>([&](SqlConnection& db) {
        const long long now = nowMillis();
        const long long flag = verified ? 1 : 0;
        // The player's row is locked first: two uploads of one player add up one after another.
        db.query("UPDATE players SET seen_at = $2 WHERE id = $1", {playerId, now});
        ScoreResult result;
        auto rows = db.query(
            "SELECT score FROM board_scores WHERE game_id = $1 AND board = $2 AND verified = $3"
            " AND player_id = $4",
            {gameId, static_cast<long long>(board), flag, playerId});
        const bool had = !rows.empty();
        result.best = had ? toNumber(rows[0][0]) : 0;
        if (!had || score > result.best) {
            db.query(kUpsertScore,
                     {gameId, static_cast<long long>(board), flag, playerId, score, now});
            result.best = score;
            result.improved = true;
            if (verified && board > 0) {
                auto sum = db.query(
                    "SELECT COALESCE(SUM(score), 0) FROM board_scores WHERE game_id = $1"
                    " AND verified = 1 AND board > 0 AND player_id = $2",
                    {gameId, playerId});
                db.query(kUpsertScore, {gameId, 0LL, 1LL, playerId, toNumber(sum[0][0]), now});
            }
        }
        auto overall = db.query(
            "SELECT score FROM board_scores WHERE game_id = $1 AND board = 0 AND verified = 1"
            " AND player_id = $2",
            {gameId, playerId});
        result.overall = overall.empty() ? 0 : toNumber(overall[0][0]);
        return result;
    });
}

BoardPage ScoreStore::page(const std::string& gameId, int board, bool verified, long long offset,
                           long long limit) {
    return run<BoardPage>([&](SqlConnection& db) {
        BoardPage page;
        const long long flag = verified ? 1 : 0;
        auto count = db.query(
            "SELECT COUNT(*) FROM board_scores WHERE game_id = $1 AND board = $2 AND verified = $3",
            {gameId, static_cast<long long>(board), flag});
        page.total = toNumber(count[0][0]);
        auto rows = db.query(
            "SELECT b.player_id, p.user_name, b.score FROM board_scores b JOIN players p"
            " ON p.id = b.player_id WHERE b.game_id = $1 AND b.board = $2 AND b.verified = $3"
            " ORDER BY b.score DESC, b.achieved_at, b.player_id LIMIT $4 OFFSET $5",
            {gameId, static_cast<long long>(board), flag, limit, offset});
        long long rank = offset;
        for (auto& row : rows)
            page.entries.push_back(BoardEntry{++rank, row[0], row[1], toNumber(row[2])});
        return page;
    });
}

long long ScoreStore::rankOf(const std::string& gameId, int board, bool verified,
                             const std::string& playerId) {
    return run<long long>([&](SqlConnection& db) {
        const long long flag = verified ? 1 : 0;
        auto rows = db.query(
            "SELECT score, achieved_at FROM board_scores WHERE game_id = $1 AND board = $2"
            " AND verified = $3 AND player_id = $4",
            {gameId, static_cast<long long>(board), flag, playerId});
        if (rows.empty()) return 0LL;
        const long long score = toNumber(rows[0][0]);
        const long long at = toNumber(rows[0][1]);
        auto ahead = db.query(
            "SELECT COUNT(*) FROM board_scores WHERE game_id = $1 AND board = $2"
            " AND verified = $3 AND (score > $4 OR (score = $4 AND (achieved_at < $5"
            " OR (achieved_at = $5 AND player_id < $6))))",
            {gameId, static_cast<long long>(board), flag, score, at, playerId});
        return toNumber(ahead[0][0]) + 1;
    });
}

}  // namespace server
