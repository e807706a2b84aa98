/*
 * Plays sprite-frame animations on a running scene and checks which picture shows after a given
 * number of 1/60 s steps. Most tests build the five-frame pot animation from the sheet, run it on
 * a sprite that starts as ball.png, step the director with frames(), and read the frame number
 * back out of the shown frame's name. At 15 frames a second each picture lasts 4 steps and a pass
 * 20, which is where the step counts come from. The rest covers looping, reversing, restoring the
 * first picture, and animations with missing or no frames.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "AssetFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {
// The pot animation of the level map: 5 frames of "cookingpot/%04d" at 15 frames a second.
Animation* potAnimation() {
    // The sheet must be in the cache before the frames are looked up by name. The fixture empties
    // the caches around each test, so it is loaded here and not once for all.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(1.f / 15.f);
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cookingpot/%04d", i);
        animation->addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    }
    return animation;
}

// Gives -1 when the sprite shows no frame or one from elsewhere, such as ball.png, so that a wrong
// picture cannot pass for frame 0.
int shownFrame(Sprite* sprite) {
    const std::string& name = sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : "";
    // The prefix "cookingpot/" is 11 characters long; "cookingpot/0003" leaves "0003", which reads
    // as 3.
    return name.rfind("cookingpot/", 0) == 0 ? std::stoi(name.substr(11)) : -1;
}

// Frame k of 1/60 s (k from 1) shows pot frame (k - 1 rounded down to 4 steps), the last one
// holding through the 20th step, when 1/3 s has passed.
int expectedFrameAtStep(int step) {
    // Steps 1 to 3 give 0, step 4 gives 1 and step 19 gives 4. Step 20 would divide to 5, one past
    // the last frame, hence the cap.
    return step >= 20 ? 4 : step / 4;
}
}  // namespace

class AnimateTest : public AssetTest {
  protected:
    // The sprite has to be in the running scene, or the director would not step its actions.
    Sprite* addSprite() {
        Sprite* sprite = Sprite::create("ball.png");
        scene->addChild(sprite);
        return sprite;
    }
};

TEST_F(AnimateTest, FifteenFramesASecondGiveFiveFramesInAThirdOfASecond) {
    Animation* animation = potAnimation();
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 1.f / 15.f);
    EXPECT_EQ(animation->getFrames().size(), 5u);
    EXPECT_NEAR(animation->getDuration(), 1.f / 3.f, 1e-6);
    Animate* animate = Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_NEAR(animate->getDuration(), 1.f / 3.f, 1e-6);
}

TEST_F(AnimateTest, FramesChangeOnTheRightSteps) {
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(potAnimation()));
    // The first frame shows as soon as the action starts, before any step.
    EXPECT_EQ(shownFrame(sprite), 0);
    for (int step = 1; step <= 20; ++step) {
        frames(1);
        EXPECT_EQ(shownFrame(sprite), expectedFrameAtStep(step)) << "step " << step;
        // 20 steps of 1/60 s make the full 1/3 s, so the action is still listed after step 19 and
        // gone after step 20.
        EXPECT_EQ(sprite->getNumberOfRunningActions(), step < 20 ? 1u : 0u) << "step " << step;
    }
    // The sprite takes the size of the pot frame and no longer that of the ball, 94 by 94.
    EXPECT_EQ(sprite->getContentSize(), Size(12, 32));
    frames(30);
    EXPECT_EQ(shownFrame(sprite), 4);  // the last frame stays in view
}

// Unlike a single run, the last frame is not held at step 20: 20 / 4 is 5, and 5 % 5 is frame 0 of
// the next pass. 60 steps cover three passes.
TEST_F(AnimateTest, RepeatForeverStartsEachPassAgainFromTheFirstFrame) {
    Sprite* sprite = addSprite();
    sprite->runAction(RepeatForever::create(Animate::create(potAnimation())));
    std::vector<int> shown;
    for (int step = 1; step <= 60; ++step) {
        frames(1);
        shown.push_back(shownFrame(sprite));
    }
    // The next pass starts on the step a pass ends: frame 0 again at the 20th step.
    for (int step = 1; step <= 60; ++step)
        EXPECT_EQ(shown[step - 1], (step / 4) % 5) << "step " << step;
}

TEST_F(AnimateTest, LoopsRepeatTheFramesWithinOneAction) {
    Animation* animation = potAnimation();
    animation->setLoops(2);
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(animation));
    // Two loops last 40 steps. Step 21 is the second one in its first frame, with the action still
    // running; 19 more reach the end.
    frames(21);
    EXPECT_EQ(shownFrame(sprite), 0);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    frames(19);
    EXPECT_EQ(shownFrame(sprite), 4);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringTheOriginalFrameBringsThePictureBack) {
    Animation* animation = potAnimation();
    animation->setRestoreOriginalFrame(true);
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(animation));
    // Halfway, 10 / 4 gives frame 2. The ball returns only when the action finishes at step 20.
    frames(10);
    EXPECT_EQ(shownFrame(sprite), 2);
    frames(10);
    EXPECT_EQ(sprite->getTextureName(), "ball.png");
    EXPECT_EQ(sprite->getContentSize(), Size(94, 94));
}

TEST_F(AnimateTest, ReverseShowsTheFramesBackwards) {
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(potAnimation())->reverse());
    frames(1);
    EXPECT_EQ(shownFrame(sprite), 4);
    frames(19);
    EXPECT_EQ(shownFrame(sprite), 0);
}

TEST_F(AnimateTest, PictureFilesMakeFramesAndAMissingOneIsLeftOut) {
    Animation* animation = Animation::create();
    LogCapture capture;
    EXPECT_TRUE(animation->addSpriteFrameWithFile("ball.png"));
    EXPECT_FALSE(animation->addSpriteFrameWithFile("splash0001.png"));
    EXPECT_TRUE(animation->addSpriteFrameWithFile("pot.png"));
    EXPECT_TRUE(capture.contains("splash0001.png"));
    // The missing picture leaves no gap: pot.png, added third, sits at index 1.
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames().at(1)->getTextureName(), "pot.png");
    EXPECT_EQ(animation->getFrames().at(1)->getRect().size, Size(120, 100));

    animation->setDelayPerUnit(0.1f);
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(animation));
    // 7 steps are about 0.117 s, just past the 0.1 s of the first picture.
    frames(7);
    EXPECT_EQ(sprite->getTextureName(), "pot.png");
}

TEST_F(AnimateTest, UnknownFrameNamesAndEmptyAnimationsAreHarmless) {
    // The null entry is dropped, which leaves an animation of no frames and 0 s. The trailing
    // underscore keeps the name apart from the fixture's frames().
    std::vector<SpriteFrame*> frames_ = {nullptr};
    Animation* empty = Animation::createWithSpriteFrames(frames_, 1.f / 15.f);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_FLOAT_EQ(empty->getDuration(), 0.f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(empty));
    Node* plain = Node::create();
    scene->addChild(plain);
    // A plain node has no picture to change, yet the action must still run out and be removed; 30
    // steps are more than its 20.
    plain->runAction(Animate::create(potAnimation()));
    frames(30);
    EXPECT_EQ(sprite->getTextureName(), "ball.png");
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
