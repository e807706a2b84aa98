// New SQLite files made as copies of a prepared one: the copy is the file the schema would have
// built, a file already there is never replaced by it, and a damaged one is still caught.
#include <gtest/gtest.h>

#include <string>

#include "TempWritableDir.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/SqliteDatabase.h"

namespace {

// A schema of this test's own, so that preparing it changes no other test's files.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS fresh_notes (id TEXT PRIMARY KEY, note TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS fresh_marks (id TEXT PRIMARY KEY);";

// The result of the read is dropped, so the tests check that a text is not empty before relying on
// it.
std::string contents(const std::string& path) {
    std::string text;
    engine::FileUtils::getInstance()->getContents(path, text);
    return text;
}

std::string fixture(const std::string& name) {
    return contents(std::string(KOLBARO_TEST_FIXTURES) + "/storage/" + name);
}

// The id is the primary key, so a second insert of the same id into one file fails and returns
// false.
bool writeNote(engine::SqliteDatabase& db, const std::string& id, const std::string& note) {
    return db.execute("INSERT INTO fresh_notes (id, note) VALUES (?, ?)", {id, note});
}

}  // namespace

TEST(FreshFile, ACopiedFileIsTheFileTheSchemaBuilds) {
    TempWritableDir dir;
    // The first file is opened before this test prepares the schema, the second after it, to
    // compare a built file with a copied one. The inner scope ends the first database before its
    // bytes are read.
    const std::string built = dir.file("built.sqlite"), copied = dir.file("copied.sqlite");
    {
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(built, kSchema));
    }
    ASSERT_TRUE(engine::SqliteDatabase::prepareFreshFile(kSchema));
    engine::SqliteDatabase db;
    ASSERT_TRUE(db.open(copied, kSchema));
    // Without this check, two failed reads could compare as equal.
    EXPECT_FALSE(contents(built).empty());
    EXPECT_EQ(contents(copied), contents(built));
    EXPECT_FALSE(std::filesystem::exists(copied + ".new"));

    ASSERT_TRUE(writeNote(db, "a", "first"));
    // Closing and opening again shows that the note is in the file, and that a second open does
    // not put a fresh copy over it.
    db.close();
    ASSERT_TRUE(db.open(copied, kSchema));
    EXPECT_EQ(db.queryValue("SELECT note FROM fresh_notes WHERE id = ?", {"a"}), "first");
}

TEST(FreshFile, AFileAlreadyThereIsKeptAndADamagedOneStillCaught) {
    TempWritableDir dir;
    // Prepared first, so a copy is at hand when the existing file is opened again; if it were
    // wrongly used, the note would be lost.
    ASSERT_TRUE(engine::SqliteDatabase::prepareFreshFile(kSchema));
    const std::string path = dir.file("notes.sqlite");
    {
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
        ASSERT_TRUE(writeNote(db, "kept", "still here"));
    }
    {
        // The capture starts before the open, so that it sees what opening logs.
        engine::LogCapture log;
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
        EXPECT_EQ(db.queryValue("SELECT note FROM fresh_notes WHERE id = ?", {"kept"}),
                  "still here");
        EXPECT_FALSE(log.contains("damaged"));
    }

    const std::string damaged[] = {fixture("not_a_database.sqlite"), fixture("cut_short.sqlite")};
    for (const std::string& text : damaged) {
        ASSERT_FALSE(text.empty());
        std::error_code ec;
        // Clears the file set aside in the previous round, so the check below cannot pass on old
        // bytes. In the first round there is nothing to remove, which is not an error.
        std::filesystem::remove(path + ".corrupt", ec);
        ASSERT_TRUE(engine::FileUtils::writeStringToFile(text, path));
        engine::LogCapture log;
        engine::SqliteDatabase db;
        ASSERT_TRUE(db.open(path, kSchema));
        EXPECT_TRUE(log.contains("damaged"));
        EXPECT_EQ(contents(path + ".corrupt"), text);
        // Opening succeeds with the damaged bytes set aside and an empty table in place. A count
        // of "0" also shows that no row from the earlier database came back.
        EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM fresh_notes"), "0");
        EXPECT_TRUE(writeNote(db, "new", "after the damage"));
    }
}
