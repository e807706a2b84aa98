/*
 * Loads particle systems and skeleton animations from small asset files, adds them to the
 * fixture's scene and checks their state after a set number of frames. Time moves on only through
 * frames(), at 60 a second, so each expected count or track time can be worked out from the file's
 * settings. A load that fails returns null and logs the file's name; a LogCapture has to exist
 * before the call whose message it checks.
 */
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "sprites/AssetFixture.h"

using namespace engine;

using ParticleTest = AssetTest;
using SkeletonTest = AssetTest;

TEST_F(ParticleTest, AMissingOrCorruptFileGivesNoSystem) {
    for (const char* file : {"missing.plist", "truncated.plist"}) {
        LogCapture capture;
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        EXPECT_TRUE(capture.contains(file)) << file;
    }
}

TEST_F(ParticleTest, SettingsAreKeptAndBadValuesDefaulted) {
    ParticleSystem* spark = ParticleSystem::create("spark.plist");
    ASSERT_NE(spark, nullptr);
    const ParticleSettings& s = spark->getSettings();
    EXPECT_EQ(s.texture, "ball.png");
    EXPECT_FLOAT_EQ(s.duration, 0.5f);
    EXPECT_FLOAT_EQ(s.rate, 40);
    EXPECT_FLOAT_EQ(s.life, 0.25f);
    EXPECT_EQ(s.startColor.g, 230);
    EXPECT_EQ(s.endColor.a, 0);
    EXPECT_EQ(spark->getFileName(), "spark.plist");

    // Started only after the spark has loaded, so the message found below can come from the pad
    // alone.
    LogCapture capture;
    ParticleSystem* pad = ParticleSystem::create("pad.plist");
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->getSettings().speed, ParticleSettings().speed);
    EXPECT_TRUE(capture.contains("pad.plist"));
}

TEST_F(ParticleTest, AFloodingRateIsBoundedAndEveryFrameEnds) {
    LogCapture capture;
    ParticleSystem* flood = ParticleSystem::create("flood.plist");  // 2e9 a second
    ASSERT_NE(flood, nullptr);
    EXPECT_TRUE(capture.contains("flood.plist"));
    // Without a bound, a single frame of 1/60 s would ask for about 33 million particles.
    EXPECT_LT(flood->getSettings().rate, 2e9f);
    scene->addChild(flood);
    frames(3);
    EXPECT_GT(flood->getParticleCount(), 0u);
    EXPECT_LE(flood->getParticleCount(), flood->getTotalParticles());
}

TEST_F(ParticleTest, AFiniteSystemEmitsForItsDurationAndItsParticlesDie) {
    ParticleSystem* spark = ParticleSystem::create("spark.plist");
    scene->addChild(spark);
    EXPECT_TRUE(spark->isActive());
    frames(15);  // 0.25 s at 40 a second
    // The first particles reach their life of 0.25 s just now, hence the tolerance of one.
    EXPECT_NEAR(static_cast<double>(spark->getParticleCount()), 10, 1);
    // 31 frames in all are 0.52 s, just past the duration of 0.5 s.
    frames(16);
    EXPECT_FALSE(spark->isActive());
    EXPECT_LE(spark->getParticleCount(), spark->getTotalParticles());
    // Another 0.27 s outlasts the 0.25 s life of the last particle emitted.
    frames(16);
    EXPECT_EQ(spark->getParticleCount(), 0u);
    EXPECT_EQ(spark->getParent(), scene);  // stays unless asked to go

    spark->resetSystem();
    EXPECT_TRUE(spark->isActive());
    // Emission and the last life take 0.5 + 0.25 = 0.75 s, so the 60 frames below cover the whole
    // second run. The result is read from the scene, since the removed system may no longer exist.
    spark->setAutoRemoveOnFinish(true);
    frames(60);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, StoppingEndsEmissionAndRunsAreAlike) {
    ParticleSystem* a = ParticleSystem::create("pad.plist");
    ParticleSystem* b = ParticleSystem::create("pad.plist");
    scene->addChild(a);
    scene->addChild(b);
    frames(20);
    // Equal counts must hold before the loop, which indexes both systems by the count of the
    // first; a count above zero makes sure it compares something.
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 0u);
    for (size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].position, b->getParticles()[i].position);
        EXPECT_FLOAT_EQ(a->getParticles()[i].size, b->getParticles()[i].size);
    }
    // Only one of the pair is stopped; the other keeps running to show that the particles vanish
    // because of the stop.
    a->stopSystem();
    size_t before = a->getParticleCount();
    frames(1);
    EXPECT_LE(a->getParticleCount(), before);
    frames(60);
    EXPECT_EQ(a->getParticleCount(), 0u);
    EXPECT_GT(b->getParticleCount(), 0u);
}

TEST_F(ParticleTest, NothingHappensWhileTheSystemIsNotInTheScene) {
    ParticleSystem* spark = ParticleSystem::create("spark.plist");
    // No parent holds the system here, so the test keeps its own reference while the frames run.
    spark->retain();
    frames(10);
    EXPECT_EQ(spark->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(spark->getElapsed(), 0);
    spark->release();
}

TEST_F(SkeletonTest, MissingOrBrokenFilesGiveNoSkeleton) {
    struct Case {
        const char* json;
        const char* atlas;
        const char* logged;
    };
    // One file of each pair is wrong, and the log must name that one.
    const Case cases[] = {{"missing.json", "cook.atlas", "missing.json"},
                          {"cook.json", "missing.atlas", "missing.atlas"},
                          {"cook.json", "empty.atlas", "empty.atlas"},
                          {"sheet.plist", "cook.atlas", "sheet.plist"}};
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1.f), nullptr) << c.json;
        EXPECT_TRUE(capture.contains(c.logged)) << c.logged;
    }
}

// An animation that names its own picture shows it while it plays on track 0; the others show
// the skeleton's picture.
TEST_F(SkeletonTest, AnAnimationsOwnPictureShowsWhileItPlays) {
    SkeletonAnimation* cook =
        SkeletonAnimation::createWithJsonFile("moods.json", "cook.atlas", 1.f);
    ASSERT_NE(cook, nullptr);
    scene->addChild(cook);
    // The order matters: "wave" on track 1 must leave the picture of "lost" in place, and the same
    // animation on track 0 must bring the skeleton's own back. The last step ends on pot.png, so
    // that clearing the tracks has a change to show.
    const struct {
        int track;
        const char* animation;
        const char* picture;
    } steps[] = {{0, "lost", "pot.png"},
                 {1, "wave", "pot.png"},
                 {0, "wave", "ball.png"},
                 {0, "lost", "pot.png"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(cook->setAnimation(step.track, step.animation, true));
        EXPECT_EQ(cook->getImageName(), step.picture) << step.track << " " << step.animation;
    }
    cook->clearTracks();
    EXPECT_EQ(cook->getImageName(), "ball.png");
}

TEST_F(SkeletonTest, AnimationsOnTracksWithLoopAndTimeScale) {
    SkeletonAnimation* cook = SkeletonAnimation::createWithJsonFile("cook.json", "cook.atlas", 1.f);
    ASSERT_NE(cook, nullptr);
    EXPECT_EQ(cook->getImageName(), "ball.png");
    EXPECT_EQ(cook->getContentSize(), Size(94, 94));
    scene->addChild(cook);

    EXPECT_TRUE(cook->setAnimation(0, "wave", true));
    EXPECT_EQ(cook->getCurrentAnimationName(0), "wave");
    EXPECT_TRUE(cook->isLooping(0));
    EXPECT_EQ(cook->getCurrentAnimationName(1), "");

    LogCapture capture;
    // A refused name leaves the running animation in place.
    EXPECT_FALSE(cook->setAnimation(0, "dance", true));
    EXPECT_TRUE(capture.contains("dance"));
    EXPECT_EQ(cook->getCurrentAnimationName(0), "wave");

    frames(90);  // 1.5 s of a 1 s loop
    EXPECT_NEAR(cook->getTrackTime(0), 0.5f, 1e-3);
    EXPECT_FALSE(cook->isComplete(0));
}

TEST_F(SkeletonTest, ASlowAnimationPlayedOnceCompletesLater) {
    SkeletonAnimation* cook = SkeletonAnimation::createWithJsonFile("cook.json", "cook.atlas", 1.f);
    scene->addChild(cook);
    cook->setTimeScale(0.4f);
    ASSERT_TRUE(cook->setAnimation(0, "blink and smile", false));  // 0.8 s, so 2 s at 0.4
    // 110 frames are 1.83 s, or 0.73 s of animation time; the 20 after them bring it to 0.87 s,
    // past the end at 0.8 s.
    frames(110);
    EXPECT_FALSE(cook->isComplete(0));
    frames(20);
    EXPECT_TRUE(cook->isComplete(0));
    EXPECT_EQ(cook->getCurrentAnimationName(0), "blink and smile");
    EXPECT_FLOAT_EQ(cook->getTimeScale(), 0.4f);
}

TEST_F(SkeletonTest, QueuedAnimationsFollowTheCurrentOne) {
    SkeletonAnimation* cook = SkeletonAnimation::createWithJsonFile("cook.json", "cook.atlas", 1.f);
    scene->addChild(cook);
    EXPECT_TRUE(cook->addAnimation(0, "hurray", false));  // empty track: at once
    EXPECT_TRUE(cook->addAnimation(0, "wave", true, 0.25f));
    EXPECT_FALSE(cook->addAnimation(0, "dance", true));
    frames(40);  // 0.67 s: hurray ended at 0.5, wave waits until 0.75
    EXPECT_EQ(cook->getCurrentAnimationName(0), "hurray");
    // Frame 50 is 0.83 s, past the start of wave at 0.75 s. Until then the finished hurray stays
    // current.
    frames(10);
    EXPECT_EQ(cook->getCurrentAnimationName(0), "wave");
    EXPECT_TRUE(cook->isLooping(0));

    // Wave began at 0.75 s and its loop lasts 1 s, so the change is due at 1.75 s: frame 100 (1.67
    // s) still shows wave, frame 120 (2 s) shows lost.
    cook->addAnimation(0, "lost", false);  // after the wave loop in progress
    frames(50);
    EXPECT_EQ(cook->getCurrentAnimationName(0), "wave");
    frames(20);
    EXPECT_EQ(cook->getCurrentAnimationName(0), "lost");
    cook->clearTrack(0);
    EXPECT_EQ(cook->getCurrentAnimationName(0), "");
}
