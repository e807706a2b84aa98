// What opening a store file finds: nothing (a new file), an empty file (zero bytes: SQLite would
// take it for a new database, so it is kept aside and said), a damaged one (kept aside), or a
// database with or without rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TempWritableDir.h"
#include "engine/base/Log.h"
#include "engine/storage/SqliteDatabase.h"

namespace {

namespace fs = std::filesystem;
using Found = engine::SqliteDatabase::Found;

const char* const kSchema = "CREATE TABLE IF NOT EXISTS items (name TEXT PRIMARY KEY)";

TEST(StoreFound, OpeningSaysWhatItFoundAndKeepsAnEmptyFileAside) {
    TempWritableDir dir;
    const std::string path = dir.file("items.sqlite");
    auto withRow = [&] {
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
        ASSERT_TRUE(db.execute("INSERT INTO items VALUES ('coins')"));
    };
    auto withoutRow = [&] {
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        Found found;
        bool holdsData;       // after the open
        const char* logLine;  // null: nothing said
        bool keptAside;
    };
    const Case cases[] = {
        {"nothing", [] {}, Found::NOTHING, false, nullptr, false},
        {"zero bytes", [&] { std::ofstream(path, std::ios::trunc); }, Found::EMPTY, false,
         "items.sqlite is empty; kept as", true},
        {"not a database", [&] { std::ofstream(path) << "not a database at all, not at all"; },
         Found::DAMAGED, false, "items.sqlite is damaged; kept as", true},
        {"a database without rows", withoutRow, Found::DATA, false, nullptr, false},
        {"a database with a row", withRow, Found::DATA, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("items.sqlite", 0) == 0)
                fs::remove(entry.path());
        c.make();
        engine::LogCapture log;
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
        EXPECT_EQ(db.found(), c.found);
        EXPECT_EQ(db.holdsData(), c.holdsData);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        EXPECT_EQ(fs::exists(path + ".corrupt"), c.keptAside);
        // The file it made or kept is a database: writes land.
        EXPECT_TRUE(db.execute("INSERT OR REPLACE INTO items VALUES ('after')"));
    }
}

}  // namespace
