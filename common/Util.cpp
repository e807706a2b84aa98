/*
 * Shared helpers over the engine's singletons: scene files are loaded and translated in one step,
 * input listeners are tied to a node's life, and numbered frames become animations. closeOnBackKey
 * is built on listenForKeyReleases and isBackKey, so pop-ups and screens agree on what counts as
 * the back key.
 */
#include "common/Util.h"

#include "common/SceneTexts.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdio>
#include <string>

engine::Node* Util::layerWithTag(int tag) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without the tag check, another scene's child that happens to carry tag 1 or 2 would be taken
    // for a game layer.
    if (!scene || scene->getTag() != kGameSceneTag) return nullptr;
    return scene->getChildByTag(tag);
}

engine::Node* Util::loadSceneFile(const char* fileName) {
    engine::Node* node = engine::SceneReader::createNode(fileName);
    if (!node) engine::log("%s", "couldnt load csb");
    // Runs after a failed load too; translate returns at once on null.
    SceneTexts::translate(node, fileName);
    return node;
}

void Util::playButtonSound() {
    engine::AudioEngine::getInstance()->playEffect("sound/pop.aac", false, 1.f, 0.f, 1.f);
}

bool Util::isBackKey(engine::KeyCode key) {
    return key == engine::KeyCode::KEY_ESCAPE || key == engine::KeyCode::KEY_BACK ||
           key == engine::KeyCode::KEY_BACKSPACE;
}

void Util::fitText(engine::Label* label, engine::TextVAlignment vertical, const char* screen) {
    if (!label) return;
    label->setAlignment(engine::TextHAlignment::CENTER, vertical);
    if (!label->shrinkToFit(kSmallestText))
        engine::log("%s: the text of \"%s\" is too long for its box", screen,
                    label->getName().c_str());
}

void Util::listenForTap(engine::Node* screen, std::function<void()> onTap) {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without the claim its end would not be reported to this
    // listener.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The done flag lives inside the closure, hence mutable. It is set before onTap runs, so a
    // second finger lifted later does nothing.
    touches->onTouchEnded = [done = false, onTap = std::move(onTap)](engine::Touch*,
                                                                     engine::Event*) mutable {
        if (done) return;
        done = true;
        onTap();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches, screen);
}

void Util::listenForKeyReleases(engine::Node* screen,
                                std::function<void(engine::KeyCode, engine::Event*)> handler) {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = std::move(handler);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, screen);
}

void Util::closeOnBackKey(engine::Node* popUp, std::function<void()> close) {
    listenForKeyReleases(
        popUp, [popUp, close = std::move(close)](engine::KeyCode key, engine::Event* event) {
            // While the pop-up is hidden the key is not stopped, so the screen below can still act
            // on it.
            if (!isBackKey(key) || !popUp->isVisible()) return;
            // Stopped before close runs, because close may remove the pop-up and its listener.
            event->stopPropagation();
            close();
        });
}

engine::Size Util::screenSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

namespace {

std::string frameName(const char* format, int index) {
    char name[256];
    // Bounded by the buffer: a name longer than 255 characters is cut, not overrun.
    snprintf(name, sizeof name, format, index);
    return name;
}

}  // namespace

engine::Animation* Util::createAnimation(const char* format, int count, float framesPerSecond) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pelmarinth.plist");
    engine::Animation* animation = engine::Animation::create();
    // 20 frames per second give 0.05 s a frame. A rate of zero or less keeps the animation's
    // default delay and avoids the division.
    if (framesPerSecond > 0) animation->setDelayPerUnit(1.f / framesPerSecond);
    // A count of 3 asks for frames 0, 1 and 2; a count of 0 returns an animation without frames.
    for (int i = 0; i < count; ++i)
        animation->addSpriteFrame(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(format, i)));
    return animation;
}

engine::Animation* Util::createFileAnimation(const char* format, int count, float framesPerSecond) {
    return engine::Animation::createWithFiles(format, count, framesPerSecond);
}
