// The pictures the generators draw into the build tree: every name the game and its scene files
// use is there, is a complete PNG, and has the size the game's geometry depends on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// One expected file, its name relative to the generated asset folder. The width alone decides
// whether the size is checked, so "any size" needs a 0 there.
struct Picture {
    std::string name;
    uint32_t width, height;  // 0: any size
};

// Built in code because most of these names are numbered: 23 bubbles, 10 pots and 10 splash
// frames, then the single pictures.
std::vector<Picture> boardPictures() {
    std::vector<Picture> pictures;
    // the board's radius, 47, is half the width of a bubble picture
    for (int code = 1; code <= 13; ++code)
        pictures.push_back({std::to_string(code) + ".png", 94, 94});
    // The codes 14 to 20 are left out on purpose of the list: no picture is expected for them.
    for (int code = 21; code <= 30; ++code)
        pictures.push_back({std::to_string(code) + ".png", 94, 94});
    for (int n = 1; n <= 5; ++n) {
        pictures.push_back({"pot" + std::to_string(n) + "_1.png", 240, 180});
        pictures.push_back({"pot" + std::to_string(n) + "_2.png", 240, 180});
    }
    // Four digits with leading zeros, so the names run from splash0000.png to splash0009.png.
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "splash%04d.png", i);
        pictures.push_back({name, 160, 160});
    }
    pictures.push_back({"background1.png", 1080, 1920});
    pictures.push_back({"background2.png", 1080, 1920});
    // the walls run the whole height of the screen, the top edge its whole width
    pictures.push_back({"wall.png", 40, 1920});
    pictures.push_back({"floor.png", 1080, 40});
    pictures.push_back({"rotate.png", 130, 130});
    // For the effects only presence and a valid PNG are asked; their size is free.
    pictures.push_back({"fx/glow.png", 0, 0});
    pictures.push_back({"fx/spark.png", 0, 0});
    pictures.push_back({"fx/star.png", 0, 0});
    return pictures;
}

// Serves two tests: the completeness check and the comparison of pressed with normal buttons. A
// button name added below is therefore covered by both.
std::vector<Picture> screenPictures() {
    std::vector<Picture> pictures = {
        {"whitebh.png", 1080, 1920},
        {"poster.png", 1080, 1920},
        {"ui/menu_background.png", 1080, 1920},
        {"map/background.png", 1080, 1920},
        {"map/levelpot.png", 200, 200},
        {"cook.png", 420, 600},
        {"cook_happy.png", 420, 600},
        {"cook_sad.png", 420, 600},
        {"ui/title.png", 0, 0},
        {"ui/panel.png", 0, 0},
        {"ui/panel_small.png", 0, 0},
        {"ui/panel_blue.png", 0, 0},
        {"ui/menu_panel.png", 0, 0},
        {"ui/ribbon.png", 0, 0},
        {"ui/alert_board.png", 0, 0},
        {"ui/hud_bar.png", 1080, 150},
        {"ui/hud_box.png", 0, 0},
        {"ui/label_box.png", 0, 0},
        {"ui/bar_track.png", 240, 22},
        {"ui/bar_fill.png", 240, 22},
        {"ui/dim.png", 0, 0},
        {"ui/badge.png", 0, 0},
        {"ui/icon_coin.png", 0, 0},
        {"ui/icon_heart.png", 0, 0},
        {"ui/icon_clock.png", 0, 0},
        {"ui/star_full.png", 170, 170},
        {"ui/star_empty.png", 170, 170},
        {"ui/page_dot.png", 0, 0},
        {"ui/page_dot_active.png", 0, 0},
        {"ui/aim_dot.png", 0, 0},
        {"ui/coin_pack.png", 0, 0},
        {"ui/heart_pack.png", 0, 0},
        {"ui/store_rainbow.png", 0, 0},
        {"ui/store_bomb.png", 0, 0},
        {"ui/glow_rays.png", 0, 0},
        {"ui/tutorial_hand.png", 0, 0},
    };
    const char* buttons[] = {"play",     "settings",   "menu",  "close",       "back",  "next",
                             "sound_on", "sound_off",  "info",  "leaderboard", "store", "facebook",
                             "twitter",  "more_games", "retry", "home",        "plus",  "coins",
                             "rainbow",  "bomb",       "green", "orange",      "red",   "blue"};
    // Each name gives two entries: "play" becomes ui/button_play.png and
    // ui/button_play_pressed.png, so the 24 names add 48 pictures.
    for (const char* b : buttons) {
        pictures.push_back({std::string("ui/button_") + b + ".png", 0, 0});
        pictures.push_back({std::string("ui/button_") + b + "_pressed.png", 0, 0});
    }
    return pictures;
}

// Reads each picture from the build tree and checks it. A missing file ends the whole list,
// because ASSERT returns from this function (which must return void for that), while a broken
// picture or a wrong size is reported and the loop goes on.
void expectPictures(const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) {
        std::string bytes = readFile(buildAssets() + p.name);
        ASSERT_FALSE(bytes.empty()) << p.name << " is missing";
        PngInfo png = readPng(bytes);
        EXPECT_TRUE(png.valid) << p.name << ": " << png.error;
        if (p.width) {
            EXPECT_EQ(png.width, p.width) << p.name;
            EXPECT_EQ(png.height, p.height) << p.name;
        }
    }
}

}  // namespace

TEST(GeneratedPictures, BoardPicturesAreCompleteWithTheirSizes) {
    expectPictures(boardPictures());
}

TEST(GeneratedPictures, ScreenPicturesAreCompleteWithTheirSizes) {
    expectPictures(screenPictures());
}

// A pressed button is the same size as its normal picture, so it does not jump when touched.
TEST(GeneratedPictures, PressedButtonsMatchTheirNormalSize) {
    // The pairs are found by name: each entry with the pressed suffix is compared with the file
    // named the same without it.
    for (const Picture& p : screenPictures()) {
        const std::string suffix = "_pressed.png";
        // The length is tested first because the subtraction is unsigned. For "cook.png", 8
        // characters against the suffix's 12, it would wrap round and compare() would throw
        // out_of_range.
        if (p.name.size() < suffix.size() ||
            p.name.compare(p.name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // "ui/button_play_pressed.png" loses its last 12 characters and becomes
        // "ui/button_play.png".
        std::string normal = p.name.substr(0, p.name.size() - suffix.size()) + ".png";
        PngInfo a = readPng(readFile(buildAssets() + normal));
        PngInfo b = readPng(readFile(buildAssets() + p.name));
        // Only the sizes are compared here; whether both files exist and are valid is the business
        // of the screen pictures test above.
        EXPECT_EQ(a.width, b.width) << p.name;
        EXPECT_EQ(a.height, b.height) << p.name;
    }
}
