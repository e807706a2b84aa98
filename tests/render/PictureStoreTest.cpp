// The renderer's store of pictures: a picture of a file keeps only the sizes it is drawn at (its
// full size decoded again when it is drawn that large), and one no frame has drawn for a while is
// let go, unless it was asked for ahead of its screen and has not been shown yet.
#include <functional>
#include <string>

#include "RenderFixture.h"
#include "engine/render/TextureStore.h"

namespace {

class PictureStoreTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        RenderTest::TearDown();
    }
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(PictureStoreTest, APictureDrawnSmallKeepsItsSmallerCopiesAndDecodesItsFullSizeWhenNeeded) {
    const std::string name = square("big.png", 64, 0x3366CC);
    engine::TextureStore store(renderer_);
    const engine::TextureStore::Picture* picture = store.get(name);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->surfaces[0], nullptr);
    ASSERT_NE(picture->surfaces[1], nullptr);
    EXPECT_EQ(picture->surfaces[1]->w, 32);
    float factor = 0;
    EXPECT_NE(picture->levelFor(0.5f, &factor), nullptr);
    EXPECT_FLOAT_EQ(factor, 0.5f);
    EXPECT_EQ(picture->levels[0], nullptr);
    // Drawn at full size: decoded again, whole.
    ASSERT_NE(picture->levelFor(1.f, &factor), nullptr);
    ASSERT_NE(picture->surfaces[0], nullptr);
    EXPECT_EQ(picture->surfaces[0]->w, 64);
    EXPECT_EQ(static_cast<const Uint32*>(picture->surfaces[0]->pixels)[0], 0xFF3366CCu);
    // Asked for ahead of its screen: whole at once.
    const std::string other = square("other.png", 64, 0x22AA22);
    EXPECT_NE(store.get(other, true)->surfaces[0], nullptr);
}

TEST_F(PictureStoreTest, APictureNotDrawnForAWhileIsLetGo) {
    const std::string name = square("shown.png", 16, 0xCC3333);
    const unsigned frames = 2 * engine::TextureStore::kUnusedFrames;
    struct Case {
        const char* name;
        std::function<void(engine::TextureStore&, unsigned frame)> eachFrame;
        bool ahead;  // first asked for ahead of its screen
        size_t kept;
    };
    const Case cases[] = {
        {"drawn every frame", [&](engine::TextureStore& s, unsigned) { s.get(name); }, false, 1},
        {"drawn once", [](engine::TextureStore&, unsigned) {}, false, 0},
        {"asked for ahead and not shown yet", [](engine::TextureStore&, unsigned) {}, true, 1},
        {"asked for ahead, then shown once",
         [&](engine::TextureStore& s, unsigned frame) {
             if (frame == 10) s.get(name);
         },
         true, 0},
        {"drawn on the limit",
         [&](engine::TextureStore& s, unsigned frame) {
             if (frame % engine::TextureStore::kUnusedFrames == 0) s.get(name);
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextureStore store(renderer_);
        ASSERT_NE(store.get(name, c.ahead), nullptr);
        for (unsigned frame = 1; frame <= frames; ++frame) {
            store.beginFrame();
            c.eachFrame(store, frame);
        }
        EXPECT_EQ(store.size(), c.kept);
    }
}

}  // namespace
