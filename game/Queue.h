// A first-in first-out list of bubbles, the game's name for the queue of a breadth-first walk over
// sprites (the board core's own searches walk ids). Each item holds a reference: enqueue retains,
// dequeue releases; a dequeued bubble must still be held elsewhere (by the board) to be used.
#pragma once

#include <deque>

class Bubble;

class Queue {
  public:
    Queue() = default;
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Empties the queue, releasing what it held.
    void init();
    bool isEmpty() const { return items_.empty(); }
    int getCount() const { return count_; }
    void enqueue(Bubble* bubble);
    // The oldest item, released; null when empty.
    Bubble* dequeue();

  private:
    std::deque<Bubble*> items_;
    int count_ = 0;
};
