/*
 * Writes and reads settings through the one shared UserDefault instance, with a temporary writable
 * directory for each test. Every getter takes a fallback, which comes back when the key is absent
 * or its value is of another kind. Calling destroyInstance and then getInstance stands for a
 * restart, so what is read afterwards has to come from the file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempWritableDir.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"

using engine::UserDefault;

TEST(UserDefault, DefaultsWhenNothingIsStored) {
    TempWritableDir dir;
    auto* settings = UserDefault::getInstance();
    EXPECT_TRUE(settings->getBoolForKey("sound", true));
    EXPECT_FALSE(settings->getBoolForKey("isNotFirstTime", false));
    EXPECT_EQ(settings->getIntegerForKey("overall_score", 0), 0);
    EXPECT_EQ(settings->getStringForKey("UserProfile", ""), "");
}

TEST(UserDefault, ValuesSurviveARestart) {
    TempWritableDir dir;
    UserDefault::getInstance()->setBoolForKey("sound", false);
    UserDefault::getInstance()->setIntegerForKey("overall_score", -42);
    UserDefault::getInstance()->setStringForKey("UserProfile", "{\"id\":\"é\"}");
    UserDefault::destroyInstance();
    auto* settings = UserDefault::getInstance();
    // Each fallback differs from the stored value, so a lost setting cannot pass as a kept one.
    EXPECT_FALSE(settings->getBoolForKey("sound", true));
    EXPECT_EQ(settings->getIntegerForKey("overall_score", 0), -42);
    EXPECT_EQ(settings->getStringForKey("UserProfile", ""), "{\"id\":\"é\"}");
}

TEST(UserDefault, ValueOfAnotherKindReadsAsTheDefault) {
    TempWritableDir dir;
    auto* settings = UserDefault::getInstance();
    settings->setStringForKey("sound", "loud");
    settings->setStringForKey("HScore", "12abc");
    EXPECT_TRUE(settings->getBoolForKey("sound", true));
    // The whole text must be a number: "12abc" gives the fallback 7, not 12.
    EXPECT_EQ(settings->getIntegerForKey("HScore", 7), 7);
}

TEST(UserDefault, CorruptFileIsKeptAsideAndTheGameStartsFresh) {
    TempWritableDir dir;
    {
        // The inner scope closes the stream, so the bytes are on disk before the store opens the
        // file.
        std::ofstream out(dir.file(UserDefault::fileName()), std::ios::binary);
        out << "this is not a database, just some bytes that were once a settings file";
    }
    engine::LogCapture logs;
    auto* settings = UserDefault::getInstance();
    EXPECT_TRUE(logs.contains("damaged"));
    EXPECT_TRUE(std::filesystem::exists(dir.file(UserDefault::fileName() + ".corrupt")));
    EXPECT_TRUE(settings->getBoolForKey("sound", true));
    settings->setBoolForKey("sound", false);
    // A second restart shows that the fresh file keeps values, not just the running instance.
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("sound", true));
}
