// The editor's session asked to close (the desktop's window closed, or a quit signal): with
// nothing unsaved it goes at once, also from a game of the level; with unsaved changes a game
// comes back to the editor, which asks, and only a save or a discard lets the session go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "EditorPlayFixture.h"
#include "hosts/editor/LevelFiles.h"

namespace {

using editview::EditorScene;

class EditorPlayCloseTest : public EditorPlayFixture {
  protected:
    void SetUp() override {
        // Level 12 in a folder of its own, which a save may write.
        const std::string from = KOLBARO_SOURCE_ASSETS;
        for (const char* file : {"/json/Level12.json", "/levels/level12.csb"}) {
            std::filesystem::create_directories(
                std::filesystem::path(dir_.file("assets") + file).parent_path());
            std::filesystem::copy_file(from + file, dir_.file("assets") + file);
        }
        EditorScene::Setup setup;
        setup.root = dir_.file("assets");
        setup.level = 12;
        setup.recoveryFolder = dir_.file("recovery");
        ASSERT_NO_FATAL_FAILURE(openSession(setup));
        frames(2);
    }
    void key(SDL_Keycode code) { press(code); }
    // An erased bubble of level 12.
    void eraseABubble() {
        key(SDLK_x);
        const engine::Vec2 at = view_->designToFrame(session_->layer()->cellPoint({7, 2}));
        view_->handleTouchBegan(1, at.x, at.y);
        frames(1);
        view_->handleTouchEnded(1, at.x, at.y);
        frames(1);
        ASSERT_TRUE(session_->layer()->unsaved());
    }
    void close() {
        session_->close([this] { ++closed_; });
        frames(1);
    }

    int closed_ = 0;
};

TEST_F(EditorPlayCloseTest, NothingUnsavedClosesAtOnceAlsoFromAGame) {
    session_->play();
    ASSERT_TRUE(session_->playing());
    close();
    EXPECT_FALSE(session_->playing());
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(session_->layer()->question().empty());
}

TEST_F(EditorPlayCloseTest, UnsavedChangesBringAGameBackAndAskUntilSavedOrDiscarded) {
    eraseABubble();
    session_->play();
    ASSERT_TRUE(session_->playing());
    frames(30);
    close();
    EXPECT_FALSE(session_->playing());
    ASSERT_NE(session_->layer()->question().find("before closing"), std::string::npos);
    EXPECT_EQ(closed_, 0);
    key(SDLK_ESCAPE);  // stays, as it was
    EXPECT_EQ(closed_, 0);
    EXPECT_TRUE(session_->layer()->unsaved());
    EXPECT_TRUE(std::filesystem::exists(dir_.file("recovery/level12")));
    close();
    key(SDLK_s);
    EXPECT_EQ(closed_, 1);
    editor::LevelDocument saved;
    ASSERT_TRUE(editor::LevelFiles(dir_.file("assets")).open(12, &saved, nullptr));
    EXPECT_EQ(saved.bubbles.size(), session_->layer()->levelEditor().document().bubbles.size());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("recovery/level12")));
}

}  // namespace
