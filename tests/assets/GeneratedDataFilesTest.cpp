// The text files the art generator writes beside its pictures: sprite sheets whose frames lie
// inside their textures, particle systems and skeletons whose pictures exist, fonts whose faces
// can be found.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// Loads a generated file as a JSON object. A problem is recorded as a test failure and false is
// returned, so the calling loops can skip this file and still check the rest.
bool parse(const std::string& name, rapidjson::Document& doc) {
    std::string text = readFile(buildAssets() + name);
    // readFile() gives an empty string for an absent file, so an empty file is reported as missing
    // too.
    if (text.empty()) {
        ADD_FAILURE() << name << " is missing";
        return false;
    }
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        ADD_FAILURE() << name << " is not a JSON object";
        return false;
    }
    return true;
}

// A picture that is absent comes back as not valid, because its empty contents have no PNG
// signature; callers need no separate test for the file.
PngInfo picture(const std::string& name) {
    return readPng(readFile(buildAssets() + name));
}

// Fills the printf format with 0 up to count - 1: "cookingpot/%04d" with 5 gives "cookingpot/0000"
// to "cookingpot/0004".
std::vector<std::string> numbered(const char* format, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        names.push_back(name);
    }
    return names;
}

struct Sheet {
    std::string name;
    std::vector<std::string> frames;  // frames the game asks for
};

// The names here must follow the ones the screens look up; the 49 logo frames, for example, match
// Splash::kLogoFrames.
std::vector<Sheet> sheets() {
    std::vector<std::string> pots = numbered("cookingpot/%04d", 5);
    pots.push_back("levelselectpotfull.png");
    return {{"logo.plist", numbered("logo/%04d", 49)}, {"pelmarinth.plist", pots}};
}

}  // namespace

TEST(GeneratedDataFiles, SheetsHoldTheFramesTheGameAsksForInsideTheirTextures) {
    for (const Sheet& sheet : sheets()) {
        SCOPED_TRACE(sheet.name);
        rapidjson::Document doc;
        // An unreadable sheet skips to the next one, while a failed ASSERT further down ends the
        // whole test.
        if (!parse(sheet.name, doc)) continue;
        ASSERT_TRUE(doc.HasMember("texture") && doc["texture"].IsString());
        ASSERT_TRUE(doc.HasMember("frames") && doc["frames"].IsObject());
        PngInfo texture = picture(doc["texture"].GetString());
        ASSERT_TRUE(texture.valid) << doc["texture"].GetString() << ": " << texture.error;
        // The sheet may hold more frames than the game asks for; the loop after this one checks
        // the rectangles of those as well.
        for (const std::string& frame : sheet.frames)
            EXPECT_TRUE(doc["frames"].HasMember(frame.c_str())) << "no frame " << frame;
        for (const auto& frame : doc["frames"].GetObject()) {
            const auto& f = frame.value;
            const char* name = frame.name.GetString();
            // The types are tested before GetInt(), which rapidjson allows only on a value that is
            // an int.
            ASSERT_TRUE(f.IsObject() && f.HasMember("x") && f.HasMember("y") && f.HasMember("w") &&
                        f.HasMember("h") && f["x"].IsInt() && f["y"].IsInt() && f["w"].IsInt() &&
                        f["h"].IsInt())
                << name;
            int x = f["x"].GetInt(), y = f["y"].GetInt(), w = f["w"].GetInt(), h = f["h"].GetInt();
            // A frame may start at the texture's edge, so 0 passes for x and y, but it must have
            // an area.
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0) << name;
            // A frame may end exactly at the texture's edge: x 100 with w 50 needs a texture at
            // least 150 wide. The cast matches the unsigned width, and a negative sum would turn
            // into a huge number and fail.
            EXPECT_LE(static_cast<uint32_t>(x + w), texture.width) << name;
            EXPECT_LE(static_cast<uint32_t>(y + h), texture.height) << name;
        }
    }
}

TEST(GeneratedDataFiles, ParticleSystemsNameTheirPictures) {
    for (const char* name :
         {"shooting_pad.plist", "spark for lightning.plist", "level_open.plist"}) {
        SCOPED_TRACE(name);
        rapidjson::Document doc;
        if (!parse(name, doc)) continue;
        // IsTrue() accepts the JSON literal true, not 1 or a string.
        EXPECT_TRUE(doc.HasMember("particles") && doc["particles"].IsTrue());
        ASSERT_TRUE(doc.HasMember("texture") && doc["texture"].IsString());
        EXPECT_TRUE(picture(doc["texture"].GetString()).valid) << doc["texture"].GetString();
        for (const char* key :
             {"duration", "rate", "life", "speed", "spread", "startSize", "endSize"})
            EXPECT_TRUE(doc.HasMember(key) && doc[key].IsNumber()) << key;
        // Colours must have four entries; the entries themselves are not examined.
        for (const char* key : {"startColor", "endColor"})
            EXPECT_TRUE(doc.HasMember(key) && doc[key].IsArray() && doc[key].Size() == 4) << key;
        // IsNumber() above lets zero and negative values through, so the two that must be positive
        // are tested again here.
        EXPECT_GT(doc["rate"].GetDouble(), 0);
        EXPECT_GT(doc["life"].GetDouble(), 0);
    }
}

// Every ".fnt" the generator wrote, and those the game names, point at a face the renderer finds:
// through the asset folders or among the system's DejaVu fonts.
TEST(GeneratedDataFiles, EveryFontNamesAFaceThatExists) {
    namespace fs = std::filesystem;
    // The two fonts the game names are listed up front, so they are checked, and reported as
    // missing, even when the folder walk does not find them.
    std::vector<std::string> fonts = {"loadFont2.fnt", "pelmarinthfont.fnt"};
    for (const auto& entry : fs::recursive_directory_iterator(buildAssets())) {
        if (entry.path().extension() != ".fnt") continue;
        // parse() puts the asset folder in front of the name, so the path found by the walk is cut
        // back to its part below that folder.
        std::string relative = fs::relative(entry.path(), buildAssets()).string();
        // Skipping the two names already listed keeps them from being checked twice.
        if (relative != fonts[0] && relative != fonts[1]) fonts.push_back(relative);
    }
    // The folders end in a slash because the face name is appended directly to them.
    const std::vector<std::string> faceFolders = {buildAssets(), KOLBARO_SOURCE_ASSETS "/",
                                                  "/usr/share/fonts/truetype/dejavu/"};
    for (const std::string& font : fonts) {
        SCOPED_TRACE(font);
        rapidjson::Document doc;
        if (!parse(font, doc)) continue;
        ASSERT_TRUE(doc.HasMember("face") && doc["face"].IsString());
        bool found = false;
        // One folder that holds the face is enough; once found is true the remaining folders are
        // not looked at on disk.
        for (const std::string& folder : faceFolders)
            found = found || fs::is_regular_file(folder + doc["face"].GetString());
        EXPECT_TRUE(found) << "face " << doc["face"].GetString() << " not found";
        // The tests in a chain run left to right, so a missing or wrongly typed member fails the
        // check before its value is read.
        EXPECT_TRUE(doc.HasMember("size") && doc["size"].IsNumber() && doc["size"].GetDouble() > 0);
        EXPECT_TRUE(doc.HasMember("color") && doc["color"].IsArray() && doc["color"].Size() == 3);
        EXPECT_TRUE(doc.HasMember("outline") && doc["outline"].IsNumber());
    }
}

TEST(GeneratedDataFiles, SkeletonsHoldTheAnimationsTheScreensPlay) {
    // The files of one skeleton and the animation names that must be in its JSON; further
    // animations in the file are allowed.
    struct Skeleton {
        const char* json;
        const char* atlas;
        std::vector<const char*> animations;
    };
    const Skeleton skeletons[] = {
        {"tula.json", "tula.atlas", {"wave", "hurray", "lost"}},
        {"levelinfotula.json", "levelinfotula.atlas", {"blink and smile"}},
    };
    for (const Skeleton& s : skeletons) {
        SCOPED_TRACE(s.json);
        rapidjson::Document doc;
        if (!parse(s.json, doc)) continue;
        ASSERT_TRUE(doc.HasMember("image") && doc["image"].IsString());
        EXPECT_TRUE(picture(doc["image"].GetString()).valid);
        ASSERT_TRUE(doc.HasMember("animations") && doc["animations"].IsObject());
        for (const char* animation : s.animations) {
            // This has to be an ASSERT: indexing a rapidjson object with a name it lacks is an
            // error, so the test must stop before the next line.
            ASSERT_TRUE(doc["animations"].HasMember(animation)) << animation;
            const auto& a = doc["animations"][animation];
            EXPECT_TRUE(a.HasMember("duration") && a["duration"].IsNumber() &&
                        a["duration"].GetDouble() > 0)
                << animation;
            // A picture of its own is optional for an animation, but one that is named must be
            // readable.
            if (a.HasMember("image")) {
                EXPECT_TRUE(picture(a["image"].GetString()).valid);
            }
        }
        // the atlas's first non-empty line names the picture
        std::string atlas = readFile(buildAssets() + s.atlas);
        size_t start = atlas.find_first_not_of("\r\n");
        // An absent atlas is caught here too, since it reads as empty; without this stop the
        // substr() below would throw on npos.
        ASSERT_NE(start, std::string::npos) << s.atlas << " is empty";
        // For "\ntula.png\n" the start is 1 and the next line break is at 9, so 8 characters are
        // taken. Without a later line break the count is very large and substr() stops at the end
        // of the text.
        std::string first = atlas.substr(start, atlas.find_first_of("\r\n", start) - start);
        EXPECT_TRUE(picture(first).valid) << s.atlas << " names " << first;
    }
}
