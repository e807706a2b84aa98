/*
 * Keeps level progress in three SQLite tables, each with one row per id: completion, level
 * statistics and score values. Numbers cross the database boundary as text: integerText and
 * doubleText prepare them for the saves, and readInteger and readDouble check them on the way
 * back. A number that is not there travels as an empty Value, distinct from zero. Everything goes
 * through the one connection that open sets up.
 */
#include "platform/levels/ProgressStore.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace progression {

namespace {

using Value = engine::SqliteDatabase::Value;

// Scores are kept as text written with 17 significant digits, so a double reads back exactly.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS completion (id TEXT PRIMARY KEY, completed INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS level_stats (id TEXT PRIMARY KEY,"
    " times_started INTEGER NOT NULL, times_played INTEGER NOT NULL,"
    " times_completed INTEGER NOT NULL, fastest_ms INTEGER, slowest_ms INTEGER,"
    " last_start_ms INTEGER);"
    "CREATE TABLE IF NOT EXISTS score_values (id TEXT PRIMARY KEY, latest TEXT, best TEXT);";

Value integerText(std::optional<int64_t> value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

Value doubleText(std::optional<double> value) {
    if (!value) return std::nullopt;
    // The longest finite result, such as -1.7976931348623157e+308, has 24 characters, so 40 leave
    // room for the terminator too. 0.1 becomes 0.10000000000000001, which parses to the same
    // double.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *value);
    return std::string(text);
}

// A stored value that does not read as a number is logged and taken as absent.
std::optional<int64_t> readInteger(const Value& text, const char* what) {
    if (!text) return std::nullopt;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // otherwise make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text->c_str(), &end, 10);
    // Three separate failures: errno for a number out of range, an unmoved end for text without
    // digits, and a leftover character for text such as "12a", which strtoll would read as 12.
    if (errno != 0 || end == text->c_str() || *end != '\0') {
        engine::log("ProgressStore: stored %s \"%s\" is not a whole number; ignored", what,
                    text->c_str());
        return std::nullopt;
    }
    return static_cast<int64_t>(number);
}

std::optional<double> readDouble(const Value& text, const char* what) {
    if (!text) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double number = std::strtod(text->c_str(), &end);
    // strtod also accepts "inf" and "nan", so the finite test is what keeps them out of the
    // scores.
    if (errno != 0 || end == text->c_str() || *end != '\0' || !std::isfinite(number)) {
        engine::log("ProgressStore: stored %s \"%s\" is not a number; ignored", what,
                    text->c_str());
        return std::nullopt;
    }
    return number;
}

}  // namespace

bool ProgressStore::prepareFreshFile() {
    // The same schema text as in open, so both ways of setting up a file agree on the tables.
    return engine::SqliteDatabase::prepareFreshFile(kSchema);
}

bool ProgressStore::open(const std::string& path) {
    if (db_.open(path, kSchema)) return true;
    engine::log("ProgressStore: level progress cannot be stored in %s", path.c_str());
    return false;
}

bool ProgressStore::isCompleted(const std::string& id) {
    auto value = db_.queryValue("SELECT completed FROM completion WHERE id = ?", {id});
    // Compares with the text setCompleted writes; any other value, or none, counts as not
    // completed.
    return value && *value == "1";
}

bool ProgressStore::setCompleted(const std::string& id, bool completed) {
    // excluded is the row the insert tried to add, so one statement serves both the first save and
    // later ones. False is stored as "0"; the row is not deleted.
    return db_.execute(
        "INSERT INTO completion (id, completed) VALUES (?, ?) "
        "ON CONFLICT(id) DO UPDATE SET completed = excluded.completed",
        {id, std::string(completed ? "1" : "0")});
}

LevelStats ProgressStore::levelStats(const std::string& id) {
    // Without a row for the id these defaults are what the caller gets. The id is the primary key,
    // so at most one row fills them.
    LevelStats stats;
    db_.execute(
        "SELECT times_started, times_played, times_completed, fastest_ms, slowest_ms, "
        "last_start_ms FROM level_stats WHERE id = ?",
        {id}, [&](const std::vector<Value>& row) {
            // The indexes below follow the column order of the SELECT, so the two must change
            // together.
            if (row.size() != 6) return;
            // An unreadable count falls back to 0, while the durations and the start time stay
            // empty, so that "none yet" is not mistaken for 0 ms.
            stats.timesStarted = readInteger(row[0], "times started").value_or(0);
            stats.timesPlayed = readInteger(row[1], "times played").value_or(0);
            stats.timesCompleted = readInteger(row[2], "times completed").value_or(0);
            stats.fastestMillis = readInteger(row[3], "fastest duration");
            stats.slowestMillis = readInteger(row[4], "slowest duration");
            stats.lastStartMillis = readInteger(row[5], "start time");
        });
    return stats;
}

// Replaces every column of the row, so the caller passes complete stats: a field left empty
// overwrites the stored value. The values are listed in the order of the column names.
bool ProgressStore::saveLevelStats(const std::string& id, const LevelStats& stats) {
    return db_.execute(
        "INSERT INTO level_stats (id, times_started, times_played, times_completed, fastest_ms, "
        "slowest_ms, last_start_ms) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
        "times_started = excluded.times_started, times_played = excluded.times_played, "
        "times_completed = excluded.times_completed, fastest_ms = excluded.fastest_ms, "
        "slowest_ms = excluded.slowest_ms, last_start_ms = excluded.last_start_ms",
        {id, integerText(stats.timesStarted), integerText(stats.timesPlayed),
         integerText(stats.timesCompleted), integerText(stats.fastestMillis),
         integerText(stats.slowestMillis), integerText(stats.lastStartMillis)});
}

ScoreValues ProgressStore::scoreValues(const std::string& id) {
    ScoreValues values;
    db_.execute("SELECT latest, best FROM score_values WHERE id = ?", {id},
                [&](const std::vector<Value>& row) {
                    if (row.size() != 2) return;
                    // Each score is read on its own, so a damaged latest does not cost the best.
                    values.latest = readDouble(row[0], "latest score");
                    values.best = readDouble(row[1], "best score");
                });
    return values;
}

// Stores both values as given, without comparing best to the stored one; deciding what is best is
// up to the caller.
bool ProgressStore::saveScoreValues(const std::string& id, const ScoreValues& values) {
    return db_.execute(
        "INSERT INTO score_values (id, latest, best) VALUES (?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET latest = excluded.latest, "
        "best = excluded.best",
        {id, doubleText(values.latest), doubleText(values.best)});
}

}  // namespace progression
