// JSON nested too deep, through every reader of outside JSON: the text is refused with a log line
// like any broken file, and the reader's safe default holds. The depth limit itself: the deepest
// text allowed parses, one level more does not.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "TempWritableDir.h"
#include "common/LanguageManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/storage/UserDefault.h"
#include "game/LevelData.h"
#include "online/UserProfile.h"
#include "platform/push/OneSignalPush.h"

namespace {

// An object whose member "a" holds arrays nested `depth` deep: depth + 1 levels in all.
std::string nested(int depth) {
    return R"({"a":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

}  // namespace

TEST(DeepJson, TheDeepestTextAllowedParsesAndOneLevelMoreIsRefused) {
    rapidjson::Document doc;
    std::string error;
    EXPECT_TRUE(engine::JsonReader::parse(nested(engine::JsonReader::kMaxDepth - 1), doc, &error))
        << error;
    EXPECT_TRUE(doc.IsObject());
    EXPECT_FALSE(engine::JsonReader::parse(nested(engine::JsonReader::kMaxDepth), doc, &error));
    EXPECT_TRUE(doc.IsNull());
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;

    EXPECT_FALSE(engine::JsonReader::parse("{\"a\": tru", doc, &error));
    EXPECT_NE(error.find("at offset"), std::string::npos) << error;
    EXPECT_FALSE(engine::JsonReader::parse("", doc));
}

// The parse of the deepest text allowed fits in a small stack: 128 KB, a sixteenth of what a
// secondary thread gets by default.
TEST(DeepJson, TheDeepestTextAllowedParsesOnASmallStack) {
    struct Work {
        std::string text = nested(engine::JsonReader::kMaxDepth - 1);
        bool parsed = false;
    } work;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        auto* w = static_cast<Work*>(arg);
        rapidjson::Document doc;
        w->parsed = engine::JsonReader::parse(w->text, doc) && doc.IsObject();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(work.parsed);
}

TEST(DeepJson, EveryReaderRefusesATextNestedTooDeep) {
    TempWritableDir dir;
    auto* files = engine::FileUtils::getInstance();
    const auto searchPaths = files->getSearchPaths();
    files->addSearchPath(dir.path(), true);
    const std::string deep = nested(130000);  // once enough to overflow a recursive parse

    struct Case {
        const char* reader;
        std::string file;                 // written with the deep text, in the writable folder
        std::function<bool()> defaulted;  // reads it; true when the safe default holds
    };
    const Case cases[] = {
        {"level file", "json/Level7.json", [] { return LevelData::create(7)->getLevelID() != 7; }},
        {"string file", "json/english.json",
         [] {
             LanguageManager::destroyInstance();
             bool empty = LanguageManager::getInstance()->getStringForKey("a").empty();
             LanguageManager::destroyInstance();
             return empty;
         }},
        {"configuration", "config.json",
         [] {
             engine::Config::getInstance()->reset();
             return engine::Config::getInstance()->getString("a", "fallback") == "fallback";
         }},
        {"scene file", "deep.csb",
         [] { return engine::SceneReader::createNode("deep.csb") == nullptr; }},
        {"timeline", "deep.csb",
         [] { return engine::ActionTimeline::create("deep.csb") == nullptr; }},
        {"sprite sheet", "deep.plist",
         [] {
             return !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("deep.plist");
         }},
        {"particle file", "deep.plist",
         [] { return engine::ParticleSystem::create("deep.plist") == nullptr; }},
        {"push ids", push::OneSignalPush::kIdsFile,
         [] {
             std::string userId;
             push::OneSignalPush plugin;
             plugin.getIds([&](const char* id, const char*) { userId = id; });
             plugin.waitForReports();
             return !userId.empty();  // new ids, the old file kept aside
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::FileUtils::writeStringToFile(deep, dir.file(c.file)) ||
                    (engine::FileUtils::createDirectory(dir.file("json")) &&
                     engine::FileUtils::writeStringToFile(deep, dir.file(c.file))))
            << c.reader;
        engine::LogCapture log;
        EXPECT_TRUE(c.defaulted()) << c.reader;
        EXPECT_TRUE(log.contains("nested deeper than") || log.contains("damaged")) << c.reader;
        engine::AutoreleasePool::getInstance()->clear();
    }

    // The stored profile: read at start, refused, the profile starts empty.
    engine::UserDefault::getInstance()->setStringForKey(UserProfile::kStoreKey, deep);
    UserProfile::destroyInstance();
    EXPECT_EQ(UserProfile::getInstance()->getID(), "");
    UserProfile::destroyInstance();
    engine::Config::getInstance()->reset();
    files->setSearchPaths(searchPaths);
}
