/*
 * Turns a level's layout into a list of bubbles to place: the ordinary ones with drawn colours
 * first, then, on a fruit level, the fruits.
 */
#include <cmath>

#include "game/BoardCore.h"

using engine::Vec2;

std::vector<BoardCore::LaidBubble> BoardCore::layOutBoard(const BoardLayout& layout) {
    std::vector<LaidBubble> laid;
    for (size_t i = 0; i < layout.bubbles.size(); ++i) {
        // The draw comes first, as for every placeholder, so a missing one keeps the sequence.
        const int code = drawColor();
        if (!layout.bubbles[i]) continue;
        LaidBubble bubble;
        // Slots count from 1 and keep the gaps: with the second entry missing, the slots are 1 and
        // 3.
        bubble.slot = static_cast<int>(i) + 1;
        bubble.position = Vec2(std::ceil(layout.bubbles[i]->x), std::ceil(layout.bubbles[i]->y));
        bubble.code = code;
        if (!layout.fruitLevel)
            for (const Vec2& base : layout.basePoints)
                if (bubble.position == base) ++bubble.anchorEntries;
        if (layout.electricLevel)
            for (const Vec2& electric : layout.electricPoints)
                if (bubble.position == electric) bubble.electric = true;
        laid.push_back(bubble);
    }
    if (!layout.fruitLevel) return laid;
    for (size_t i = 0; i < layout.fruits.size(); ++i) {
        if (!layout.fruits[i]) continue;
        LaidBubble fruit;
        fruit.slot = static_cast<int>(i) + 1;
        fruit.fruit = true;
        fruit.position = *layout.fruits[i];
        // On a fruit level the base point of the same index carries the fruit's code in its x, so
        // those points are not matched as anchors above.
        fruit.code = i < layout.basePoints.size() ? static_cast<int>(layout.basePoints[i].x) : 0;
        fruit.anchorEntries = i == 0 ? 1 : 0;
        laid.push_back(fruit);
    }
    return laid;
}
