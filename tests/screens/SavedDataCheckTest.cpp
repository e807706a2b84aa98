// A store found missing or empty at start: lost data when another store holds the player's data
// from an earlier run (said in the log, an empty file kept aside, a notice on the title menu), a
// new player when none does (nothing said).
#include <filesystem>
#include <functional>

#include "ScreensFixture.h"
#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "shell/MainScene.h"
#include "shell/SavedDataCheck.h"

namespace {

namespace fs = std::filesystem;

class SavedDataCheckTest : public ScreensFixture {
  protected:
    void TearDown() override {
        SavedDataCheck::reset();
        ScreensFixture::TearDown();
    }
    // Every store closed, as at the end of a run.
    void closeStores() {
        director()->reset();
        engine::UserDefault::destroyInstance();
        store::StoreController::shutdown();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
    }
    // The next start: the stores opened as the application opens them, then the check.
    void openStores() {
        ASSERT_TRUE(
            store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
        startLevelProgress();
        engine::UserDefault::getInstance();
        SavedDataCheck::run();
    }
    MainScene* showMenu() {
        director()->runWithScene(MainScene::createScene());
        return screen<MainScene>();
    }
    static std::string lost() {
        std::string names;
        for (const std::string& name : SavedDataCheck::lostStores()) names += name + " ";
        return names;
    }
};

TEST_F(SavedDataCheckTest, AStoreLostAfterThePlayersDataExistedIsSaidAndShown) {
    const std::string settings = engine::UserDefault::fileName();
    const std::string balances = store::StoreController::fileName();
    const std::string progress = progression::LevelProgress::fileName();
    auto empty = [this](const std::string& name) { fs::resize_file(dir.file(name), 0); };
    auto remove = [this](const std::string& name) { fs::remove(dir.file(name)); };
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string lost;       // the stores reported, each followed by a space
        const char* logLine;    // a part of the line that says it; null: nothing said
        std::string keptAside;  // the empty file kept, or empty
    };
    const Case cases[] = {
        {"balances emptied", [&] { empty(balances); }, balances + " ",
         "store.sqlite was empty (kept aside) although", balances + ".corrupt"},
        {"balances removed", [&] { remove(balances); }, balances + " ",
         "store.sqlite was missing although", ""},
        {"progress emptied", [&] { empty(progress); }, progress + " ",
         "LevelProgress.sqlite was empty (kept aside) although", progress + ".corrupt"},
        {"progress removed", [&] { remove(progress); }, progress + " ",
         "LevelProgress.sqlite was missing although", ""},
        {"settings removed", [&] { remove(settings); }, settings + " ",
         "UserDefault.sqlite was missing although", ""},
        {"every store removed: a new player",
         [&] {
             for (const std::string& name : {settings, balances, progress}) remove(name);
         },
         "", nullptr, ""},
        {"nothing lost", [] {}, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first run in a fresh folder says nothing; it leaves a gift, a won level, a setting.
        closeStores();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        {
            engine::LogCapture log;
            openStores();
            EXPECT_EQ(lost(), "");
            EXPECT_FALSE(log.contains("SavedDataCheck"));
        }
        ASSERT_NE(showMenu(), nullptr);
        EXPECT_EQ(screen<MainScene>()->getChildByName("data_notice"), nullptr);
        completeLevels(1);
        closeStores();

        c.damage();
        engine::LogCapture log;
        openStores();
        EXPECT_EQ(lost(), c.lost);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        } else {
            EXPECT_FALSE(log.contains("SavedDataCheck"));
        }
        if (!c.keptAside.empty()) {
            EXPECT_TRUE(fs::exists(dir.file(c.keptAside)));
            EXPECT_EQ(fs::file_size(dir.file(c.keptAside)), 0u);
        }
        MainScene* menu = showMenu();
        ASSERT_NE(menu, nullptr);
        auto* notice = dynamic_cast<engine::Label*>(menu->getChildByName("data_notice"));
        ASSERT_EQ(notice != nullptr, !c.lost.empty());
        if (notice) {
            EXPECT_EQ(notice->getString(),
                      LanguageManager::getInstance()->getStringForKey("data_lost"));
        }
    }
}

}  // namespace
