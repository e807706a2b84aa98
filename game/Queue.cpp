/*
 * Keeps one reference for each pointer in the deque, with count_ set again after every change to
 * match its size.
 */
#include "game/Queue.h"

#include "game/Bubble.h"

Queue::~Queue() {
    init();
}

void Queue::init() {
    std::deque<Bubble*> old;
    // The list is emptied before the first release, so anything a bubble's destruction runs
    // already finds an empty queue.
    old.swap(items_);
    count_ = 0;
    for (Bubble* bubble : old) bubble->release();
}

void Queue::enqueue(Bubble* bubble) {
    if (!bubble) return;
    bubble->retain();
    items_.push_back(bubble);
    count_ = static_cast<int>(items_.size());
}

Bubble* Queue::dequeue() {
    if (items_.empty()) return nullptr;
    Bubble* front = items_.front();
    items_.pop_front();
    count_ = static_cast<int>(items_.size());
    front->release();
    return front;
}
