/*
 * Loads frame sheets into the shared sprite frame cache and checks what can be looked up by name
 * afterwards. The fixture empties that cache around each test, so the counts start from 0. A sheet
 * goes in through addSpriteFramesWithFile, which reports success and remembers the sheet, and
 * frames come back by name or as null. The tests follow repeated, overlapping, broken and
 * late-arriving sheets, using captured log lines to tell whether a file was read.
 */
#include <filesystem>
#include <fstream>

#include "AssetFixture.h"
#include "engine/base/Log.h"

using namespace engine;

using SpriteFrameCacheTest = AssetTest;

namespace {
SpriteFrameCache* cache() {
    return SpriteFrameCache::getInstance();
}
}  // namespace

TEST_F(SpriteFrameCacheTest, SheetFramesCarryTheirPictureAndRectangle) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* pot = cache()->getSpriteFrameByName("cookingpot/0003");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getTextureName(), "sheet.png");
    // The pot frames are 12 wide, and number 3 starts at 3 * 12 = 36.
    EXPECT_EQ(pot->getRect().origin, Vec2(36, 0));
    EXPECT_EQ(pot->getOriginalSize(), Size(12, 32));
    EXPECT_EQ(pot->getName(), "cookingpot/0003");
    // A name ending in ".png" is still a frame name.
    EXPECT_NE(cache()->getSpriteFrameByName("levelselectpotfull.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FramesWithoutAUsableRectangleAreSkippedAndLogged) {
    // The capture has to be in place before the load, since that is when the skipped frames are
    // logged. A bad frame does not fail the sheet: the call still returns true, and the six good
    // frames stay.
    LogCapture capture;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 6u);
    for (const char* bad : {"no_height", "negative_width"}) {
        EXPECT_EQ(cache()->getSpriteFrameByName(bad), nullptr) << bad;
        EXPECT_TRUE(capture.contains(bad)) << bad;
    }
}

TEST_F(SpriteFrameCacheTest, LoadingTheSameSheetAgainDoesNothing) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* first = cache()->getSpriteFrameByName("cookingpot/0001");
    // The removed frame is the probe: reading the sheet a second time would bring it back.
    cache()->removeSpriteFrameByName("cookingpot/0000");

    LogCapture capture;
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(capture.lines().empty());  // not read again: its bad frames would log again
    EXPECT_EQ(cache()->getSpriteFrameByName("cookingpot/0000"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("cookingpot/0001"), first);
}

// Both sheets name this frame, so the order of the two loads decides which picture and size it
// has.
TEST_F(SpriteFrameCacheTest, AFrameNameFromALaterSheetReplacesTheOlderFrame) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("second.plist"));
    SpriteFrame* full = cache()->getSpriteFrameByName("levelselectpotfull.png");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getTextureName(), "pot.png");
    EXPECT_EQ(full->getOriginalSize(), Size(50, 40));
}

TEST_F(SpriteFrameCacheTest, MissingOrCorruptSheetAddsNothing) {
    for (const char* sheet : {"missing.plist", "truncated.plist", "font.fnt", "cook.json"}) {
        // A new capture for each sheet, so a message about one cannot satisfy the check for the
        // next.
        LogCapture capture;
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(sheet)) << sheet;
        EXPECT_TRUE(capture.contains(sheet)) << sheet;
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(sheet)) << sheet;
    }
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, AFailedSheetIsTriedAgainAndNamesItsPictureBesideItself) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "kolbaro_sheet_retry";
    // Leftovers of an earlier run would let the first load succeed. The search path added below is
    // undone by the fixture's TearDown.
    fs::remove_all(dir);
    fs::create_directories(dir / "art");
    FileUtils::getInstance()->addSearchPath(dir.string());

    EXPECT_FALSE(cache()->addSpriteFramesWithFile("art/logo.plist"));
    std::ofstream(dir / "art/logo.plist")
        << R"({"texture": "logo.png", "frames": {"logo/0000": {"x": 0, "y": 0, "w": 8, "h": 8}}})";
    // The first failure must not be remembered, or this call would not look at the file again. No
    // picture is written: the frames need only its name, which is taken relative to the sheet's
    // folder, so "logo.png" becomes "art/logo.png".
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("art/logo.plist"));
    SpriteFrame* frame = cache()->getSpriteFrameByName("logo/0000");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTextureName(), "art/logo.png");
    fs::remove_all(dir);
}
