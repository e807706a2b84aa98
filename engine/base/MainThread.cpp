/*
 * Keeps posted callables in a mutex-guarded vector, which a drain takes over whole and then runs
 * in order.
 */
#include "engine/base/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void runOnMainThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(work));
}

void drainMainThreadQueue() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Swapping lets the work run unlocked, so a callable may itself post without deadlocking
        // on queueMutex.
        ready.swap(queue);
    }
    for (auto& work : ready) work();
}

size_t pendingMainThreadWork() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

}  // namespace engine
