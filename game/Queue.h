// The first-in first-out list of bubbles that the board's two breadth-first searches walk. Each
// item holds a reference: enqueue retains, dequeue releases. Each search makes its own queue on
// the stack; a dequeued bubble must still be held elsewhere (by the board) to be used further.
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
