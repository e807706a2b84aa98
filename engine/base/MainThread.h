// Hand-over of work to the main thread. Any thread may post; the director runs what was posted at
// the start of the next frame, in posting order, on the main thread.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

void runOnMainThread(std::function<void()> work);
// Runs everything posted so far (work posted while running waits for the next call).
void drainMainThreadQueue();
// How many are waiting.
size_t pendingMainThreadWork();

}  // namespace engine
