/*
 * Loads pictures through the shared texture cache and checks their sizes, their paths and how
 * failures are reported. The fixture points the search path at the test pictures and empties the
 * cache, so texture counts start from 0. One test calls the PNG size reader directly on a damaged
 * header that it writes itself.
 */
#include <cstdio>
#include <fstream>

#include "AssetFixture.h"
#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/Texture2D.h"

using namespace engine;

using TextureTest = AssetTest;

TEST_F(TextureTest, PictureSizeComesFromThePngHeader) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {{"ball.png", 94, 94}, {"pot.png", 120, 100}, {"sheet.png", 64, 32}};
    for (const Case& c : cases) {
        Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(texture, nullptr) << c.file;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.file;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.file;
        EXPECT_EQ(texture->getPath(), fixtures() + "/" + c.file);
    }
}

TEST_F(TextureTest, MissingOrNonPngFileGivesNoPictureAndALogLine) {
    for (const char* file : {"missing.png", "notapicture.png", "font.fnt", ""}) {
        LogCapture capture;
        EXPECT_EQ(TextureCache::getInstance()->addImage(file), nullptr) << file;
        // A sprite frame made straight from a file must fail in the same way as the texture, and
        // neither attempt may leave an entry in the cache, as the count at the end shows.
        EXPECT_EQ(SpriteFrame::createWithPicture(file), nullptr) << file;
        EXPECT_FALSE(capture.lines().empty()) << file;
        if (*file) {
            EXPECT_TRUE(capture.contains(file)) << file;
        }
    }
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(TextureTest, HeaderWithAZeroSideOrCutShortIsRejected) {
    std::string path = ::testing::TempDir() + "/kolbaro_bad_header.png";
    const unsigned char zeroWidth[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                         'I',  'H', 'D', 'R', 0,    0,    0,    0,    0, 0, 0, 9};
    // The first pass writes the whole array, the second only 20 of its 24 bytes. Each write
    // replaces the file and closes it before it is read.
    for (size_t length : {sizeof zeroWidth, size_t(20)}) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(zeroWidth), static_cast<std::streamsize>(length));
        // Starting at -1 shows that a rejected header leaves the width untouched.
        int w = -1, h = -1;
        EXPECT_FALSE(Texture2D::readPngSize(path, w, h)) << length;
        EXPECT_EQ(w, -1);
    }
    std::remove(path.c_str());
}

TEST_F(TextureTest, APictureIsLoadedOnceAndKept) {
    Texture2D* first = TextureCache::getInstance()->addImage("ball.png");
    Texture2D* again = TextureCache::getInstance()->addImage("ball.png");
    EXPECT_EQ(first, again);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    // Looking up a key does not load anything: pot.png is among the test pictures but was not
    // added here.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("pot.png"), nullptr);
}
