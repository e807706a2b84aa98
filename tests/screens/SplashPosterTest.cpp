/*
 * Steps the opening screens through simulated frames of 1/60 s and checks what they show, play and
 * do with input. A test starts with launch() or runs the poster directly, moves time on with
 * frames() or seconds(), then asks screen<T>() which screen is up. That lookup gives null while a
 * transition is the running scene, so the checks for a screen are placed outside the fades.
 */
#include <cstdio>

#include "ScreensFixture.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Sprite.h"
#include "shell/MainScene.h"
#include "shell/PosterScene.h"
#include "shell/Splash.h"

namespace {

class SplashPosterTest : public ScreensFixture {
  protected:
    void launch() {
        engine::Scene* scene = Splash::createScene();
        ASSERT_NE(scene, nullptr);
        director()->runWithScene(scene);
        splash_ = screen<Splash>();
        ASSERT_NE(splash_.get(), nullptr);
    }

    // Finds the shown frame by comparing its pointer with the cache's entry for each name, so the
    // result is a name a test can compare and print. The two bracketed texts tell a frame outside
    // the logo set from no frame at all.
    std::string shownLogoFrame() const {
        engine::SpriteFrame* shown = splash_->getLogo()->getSpriteFrame();
        auto* cache = engine::SpriteFrameCache::getInstance();
        char name[32];
        for (int i = 0; i < Splash::kLogoFrames; ++i) {
            snprintf(name, sizeof name, "logo/%04d", i);
            // Without the test for null, a name missing from the cache would match a logo that
            // shows nothing.
            if (shown && cache->getSpriteFrameByName(name) == shown) return name;
        }
        return shown ? "(another frame)" : "(none)";
    }

    // Holds a reference so that the splash outlives its scene: its logo can still be read, and no
    // later object can take its address and pass the pointer comparisons.
    engine::RefPtr<Splash> splash_;
};

// After the first launch (the first-start gift given) a tap on the splash or the poster goes to
// the title menu at once; on the first launch a tap changes nothing.
TEST_F(SplashPosterTest, AfterTheFirstLaunchATapSkipsToTheTitleMenu) {
    const struct {
        const char* name;
        bool seenBefore;
        bool onPoster;  // the tap comes on the poster, else on the splash
        bool skips;
    } cases[] = {{"first launch, splash", false, false, false},
                 {"first launch, poster", false, true, false},
                 {"later launch, splash", true, false, true},
                 {"later launch, poster", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one installation, so each drops the screens of the row before and writes
        // the decision itself, false as well as true.
        director()->reset();
        StoreEngine::getInstance()->setDecision(Splash::kNotFirstTimeKey, c.seenBefore);
        launch();
        seconds(1.0);
        if (c.onPoster) {
            // Together with the second already run this passes the splash and its fade: with a
            // show time of 5.0 s it is 7.0 s, between the poster's arrival at 5.5 s and its own
            // fade at 10.0 s.
            seconds(Splash::kShowSeconds + 1.0f);
            ASSERT_NE(screen<PosterScene>(), nullptr);
        }
        tapAt(engine::Vec2(540, 960));
        // The extra 0.1 s lets the fade end; during it screen<MainScene>() would still be null.
        seconds(Splash::kFadeSeconds + 0.1f);
        EXPECT_EQ(screen<MainScene>() != nullptr, c.skips);
        if (!c.skips) {
            // Both branches are cast to Node* because the conditional operator needs one common
            // type for the two unrelated pointers.
            EXPECT_NE(c.onPoster ? static_cast<engine::Node*>(screen<PosterScene>())
                                 : static_cast<engine::Node*>(screen<Splash>()),
                      nullptr)
                << "the tap changed nothing";
        }
    }
}

TEST_F(SplashPosterTest, LogoPlaysItsFramesOnceAndHoldsTheLastUntilTheFade) {
    launch();
    // Frame i is shown from i/12 s on; the animation ends at 49/12 s, about 4.08 s.
    struct Moment {
        int frame;
        const char* shown;
    };
    // At 60 frames a second and 12 pictures a second, frame f shows picture f/5 rounded down: 6
    // gives 1 and 63 gives 12. The animation ends at frame 245, so 246, 250 and 299 must all hold
    // picture 48, the last one just before the fade at frame 300.
    const Moment moments[] = {{6, "logo/0001"},
                              {63, "logo/0012"},
                              {246, "logo/0048"},
                              {250, "logo/0048"},
                              {299, "logo/0048"}};
    int at = 0;
    for (const Moment& m : moments) {
        // Steps only the difference from the last moment, so the table must stay in ascending
        // order.
        frames(m.frame - at);
        at = m.frame;
        EXPECT_EQ(shownLogoFrame(), m.shown) << "at frame " << m.frame;
        EXPECT_EQ(screen<Splash>(), splash_.get()) << "the splash is still up at frame " << m.frame;
    }
    frames(302 - at);  // 5.0 s: the fade has begun
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()), nullptr);
    // 302 + 30 = 332 frames, about 5.53 s, just past the end of the fade at 5.5 s.
    seconds(0.5);
    EXPECT_NE(screen<PosterScene>(), nullptr);
}

TEST_F(SplashPosterTest, SplashPlaysItsJingleOnceOnWhite) {
    launch();
    // No frame has been stepped yet, so the jingle belongs to the building or entering of the
    // splash, not to a later moment.
    EXPECT_EQ(played("sound/logosound.aac"), 1);
    engine::Node* white = splash_->getChildByName("background");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getLocalZOrder(), -2);
    EXPECT_EQ(splash_->getLogo()->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(splash_->getLogo()->getScale(), 2.0f);
    EXPECT_EQ(splash_->getLogo()->getPosition(), engine::Vec2(540, 960));
}

// Touches and keys during either timed screen change nothing; the transitions keep their times.
TEST_F(SplashPosterTest, TimedScreensIgnoreTouchesAndKeys) {
    // The first-launch decision is left unset here; with it set, the first tap would skip to the
    // menu.
    launch();
    auto poke = [] {
        tapAt(engine::Vec2(540, 960));
        tapAt(engine::Vec2(100, 100));
        key(engine::KeyCode::KEY_BACK);
        key(engine::KeyCode::KEY_ESCAPE);
        key(engine::KeyCode::KEY_BACKSPACE);
    };
    // The splash fades out from 5.0 s (frame 300); the poster, built then, is up from 5.5 s and
    // fades out from 10.0 s.
    PosterScene* poster = nullptr;
    for (int f = 1; f <= 660; ++f) {
        // The pokes come before the frame is stepped, the last at f = 580. The one at 320 falls
        // inside the splash's fade, so transitions are covered too.
        if (f % 20 == 0 && f < 590) poke();  // not on the menu, which ends on the back key
        frames(1);
        if (f < 299) {
            ASSERT_EQ(screen<Splash>(), splash_.get()) << "frame " << f;
        }
        // The fade ends at about frame 330; five frames later the poster is surely the running
        // screen, and its pointer is kept to show that the same one stays up.
        if (f == 335) poster = screen<PosterScene>();
        if (f >= 335 && f < 599) {
            ASSERT_EQ(screen<PosterScene>(), poster) << "frame " << f;
        }
    }
    EXPECT_NE(poster, nullptr);
    EXPECT_NE(screen<MainScene>(), nullptr);
    // A back key that reached the menu would have ended the director.
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(played("sound/logosound.aac"), 1);
    EXPECT_EQ(played("sound/pop.aac"), 0);
}

TEST_F(SplashPosterTest, PosterStartsTheLoopingMusicAndSaysSo) {
    // The capture must exist before the poster is created, or a line logged while it is built
    // would be missed.
    engine::LogCapture logs;
    director()->runWithScene(PosterScene::createScene());
    const auto& sounds = engine::AudioEngine::getInstance()->played();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().kind, "music");
    EXPECT_EQ(sounds.back().file, "sound/game_sound.aac");
    EXPECT_TRUE(sounds.back().loop);
    EXPECT_TRUE(logs.contains("should render csb"));
}

TEST_F(SplashPosterTest, WithSoundOffTheJingleAndMusicStartSilently) {
    auto* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(0.f);
    audio->setBackgroundMusicVolume(0.f);
    launch();
    seconds(5.5);
    ASSERT_NE(screen<PosterScene>(), nullptr);
    // Silence means playing at volume 0, not skipping: the jingle and the music are both still
    // recorded.
    ASSERT_EQ(audio->played().size(), 2u);
    for (const auto& sound : audio->played()) EXPECT_FLOAT_EQ(sound.volume, 0.f) << sound.file;
}

TEST_F(SplashPosterTest, PosterStaysWhenTheMenuCannotBeBuilt) {
    useFixtureFolder("broken");
    engine::LogCapture logs;
    director()->runWithScene(PosterScene::createScene());
    PosterScene* poster = screen<PosterScene>();
    // The poster is the first scene here and tries to leave at most 5.0 s after it is built, so
    // 8.0 s is well past the failed attempt.
    seconds(8.0);
    EXPECT_EQ(screen<PosterScene>(), poster);
    EXPECT_TRUE(logs.contains("couldnt load csb"));
}

}  // namespace
