// Damaged store files, one after another: each of the three SQLite stores moves every damaged
// file aside under a name of its own, so a second corruption never destroys the first copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TempWritableDir.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "platform/levels/ProgressStore.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"

namespace {

// The result of the read is not passed on. The caller asserts that the text is not empty, so a
// fixture that cannot be found stops the test there.
std::string fixture(const std::string& name) {
    std::string text;
    engine::FileUtils::getInstance()->getContents(
        std::string(KOLBARO_TEST_FIXTURES) + "/storage/" + name, text);
    return text;
}

// One row per store, so the same damage can be played through all three. openClose must leave
// nothing open, because the next round overwrites the file beneath it.
struct Store {
    const char* what;
    std::string file;                 // in the writable directory
    std::function<bool()> openClose;  // opens the store on the file, then closes it
};

}  // namespace

TEST(KeptAside, EveryDamagedStoreFileIsKeptUnderItsOwnName) {
    TempWritableDir dir;
    // The third text is the first with a suffix. All three therefore differ, and a copy that was
    // overwritten or stored under the wrong name shows when the contents are compared.
    const std::string damaged[] = {fixture("not_a_database.sqlite"), fixture("cut_short.sqlite"),
                                   fixture("not_a_database.sqlite") + "again"};
    for (const std::string& text : damaged) ASSERT_FALSE(text.empty());

    const Store stores[] = {
        {"settings", engine::UserDefault::fileName(),
         [] {
             // An instance left from earlier would be reused without reading the file, so it is
             // dropped first and getInstance has to open the damaged one.
             engine::UserDefault::destroyInstance();
             engine::UserDefault::getInstance()->setIntegerForKey("HScore", 1);
             engine::UserDefault::destroyInstance();
             return true;
         }},
        {"store", store::StoreController::fileName(),
         [] {
             // The core is initialized before the controller, and && skips the controller if the
             // core fails. Closing runs in the opposite order and happens even when opening
             // failed, so the next round starts clean.
             bool opened = store::StoreCore::initialize("KeptAsideSecretWithEnoughLettersInIt") &&
                           store::StoreController::initialize(VorlixSampleAssets::create(),
                                                              store::StoreParams{});
             store::StoreController::shutdown();
             store::StoreCore::reset();
             engine::AutoreleasePool::getInstance()->clear();
             return opened;
         }},
        {"progress", "progress.sqlite",
         [&dir] {
             // A local object, so the store ends with the lambda. The write after open shows that
             // the replacement file is usable.
             progression::ProgressStore progress;
             return progress.open(dir.file("progress.sqlite")) &&
                    progress.setCompleted("level_1", true);
         }},
    };
    for (const Store& s : stores) {
        const std::string path = dir.file(s.file);
        for (const std::string& text : damaged) {
            // This replaces the good file that the previous round left behind, so every round
            // begins with damage.
            ASSERT_TRUE(engine::FileUtils::writeStringToFile(text, path)) << s.what;
            // A new capture each round keeps an earlier "damaged" line from satisfying this
            // round's check.
            engine::LogCapture log;
            EXPECT_TRUE(s.openClose()) << s.what;
            EXPECT_TRUE(log.contains("damaged")) << s.what;
        }
        // The first copy has no number and counting starts at 2. The names stand in the order of
        // the damage, so aside[i] must hold damaged[i].
        const std::string aside[] = {path + ".corrupt", path + ".corrupt.2", path + ".corrupt.3"};
        for (size_t i = 0; i < std::size(damaged); ++i) {
            std::string kept;
            EXPECT_TRUE(engine::FileUtils::getInstance()->getContents(aside[i], kept)) << aside[i];
            EXPECT_EQ(kept, damaged[i]) << aside[i];
        }
        // Three damaged files make three copies; a fourth would mean that something else was moved
        // aside too.
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt.4")) << s.what;
    }
}
