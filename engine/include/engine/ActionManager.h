#pragma once
// Steps every running action, grouped by target node. The director's scheduler ticks it first
// each frame. Actions are held by RefPtr while they run; a target is not kept alive by its
// actions (a node stops its actions in cleanup and in its destructor).
#include <unordered_map>
#include <vector>

#include "engine/Action.h"

namespace engine {

class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on target. A paused target's actions wait until it is resumed.
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        uint64_t order = 0;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void purgeEmpty();

    std::unordered_map<const Node*, Element*> elements_;  // owned
    std::vector<Element*> order_;                         // stepping order (first action first)
    uint64_t nextOrder_ = 1;
    bool updating_ = false;
};

}  // namespace engine
