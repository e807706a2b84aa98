// Runs every action of every node: one advance per frame, in the order the actions were started.
// Holds one reference to each running action and none to its target (a node stops its actions
// when it is cleaned up or destroyed). Main thread only.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

  private:
    struct Running {
        Action* action;
        Node* target;
        bool removed;
        bool isNew;
    };
    bool isPaused(const Node* target) const;
    // Marks the entry removed and stops its action (it leaves the list at the next purge).
    void stopEntry(Running& r);
    void purge();

    std::vector<Running> running_;
    std::vector<const Node*> paused_;
    std::unordered_map<const Node*, size_t> live_;  // entries not removed, per target
    bool updating_ = false;
};

}  // namespace engine
