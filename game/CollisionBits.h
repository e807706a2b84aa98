// The physics masks of the board's bodies (two shapes collide when each one's category shares a bit
// with the other's collision mask). The board's contact handler tells a falling bubble and a pot
// floor apart by these exact values, so they must stay distinct.
#pragma once

#include <cstdint>

namespace CollisionBits {
constexpr uint32_t kFallingBubble = 1;   // collision mask of a falling bubble
constexpr uint32_t kWall = 1;            // collision mask of the side walls and the top edge
constexpr uint32_t kPotFloor = 3;        // collision mask of a pot's floor
constexpr uint32_t kTouchesBubbles = 1;  // contact-test mask: report touches of falling bubbles
constexpr uint32_t kLetGo = 0;  // both masks of a falling bubble let go: it passes through all
}  // namespace CollisionBits
