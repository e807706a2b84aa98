// Scene utilities shared by the screens: the board and HUD layers of the running game scene by
// their tags (as plain nodes: the game scene's builder, levels/GameScene, knows their classes),
// the screen size in layout units, and frame animations from numbered frame names.
// Only the game scene carries tag 0, so outside a game both layers are null.
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/events/Event.h"
#include "engine/ui/Label.h"

namespace engine {
class Animation;
}

class Util {
  public:
    static constexpr int kGameSceneTag = 0;
    static constexpr int kGameLayerTag = 1;
    static constexpr int kHudLayerTag = 2;

    // The running scene's direct child with the tag, when the running scene is the game scene.
    static engine::Node* layerWithTag(int tag);
    static engine::Node* gameLayer() { return layerWithTag(kGameLayerTag); }
    static engine::Node* hudLayer() { return layerWithTag(kHudLayerTag); }
    static engine::Size screenSize();

    // A screen's scene file as a node tree; null after the log line "couldnt load csb".
    static engine::Node* loadSceneFile(const char* fileName);
    // The buttons' sound, "sound/pop.aac", once.
    static void playButtonSound();
    // Escape, the phone's back key and Backspace all act as the back key.
    static bool isBackKey(engine::KeyCode key);
    // Hands every key released while the screen is in the running scene to the handler; the
    // listener goes with the screen.
    // Runs onTap once for the first touch that ends anywhere while the screen is in the running
    // scene; the listener goes with the screen.
    static void listenForTap(engine::Node* screen, std::function<void()> onTap);
    static void listenForKeyReleases(engine::Node* screen,
                                     std::function<void(engine::KeyCode, engine::Event*)> handler);
    // The back key on a pop-up: while the pop-up is in the running scene and shown, a back key
    // released runs close and goes no further, so the screen under the pop-up never hears it.
    static void closeOnBackKey(engine::Node* popUp, std::function<void()> close);

    // The smallest font (design units) a text shrinks to in its box.
    static constexpr float kSmallestText = 26.f;
    // A text in its box: centred across, placed down the box as `vertical` says, wrapped at the
    // box's width, in a smaller font (not below kSmallestText) where it would not fit; one too
    // long even then is logged with the screen's name.
    static void fitText(engine::Label* label, engine::TextVAlignment vertical, const char* screen);

    // count frames named by format (printf, with i from 0) from the sheet "pelmarinth.plist".
    static engine::Animation* createAnimation(const char* format, int count, float framesPerSecond);
    // The same from separate picture files.
    static engine::Animation* createFileAnimation(const char* format, int count,
                                                  float framesPerSecond);
};
