/*
 * Keeps one element per target with that target's actions, and steps them in update(). elements_
 * finds an element by target, while order_ owns it and fixes the order of stepping. An action is
 * started when added and stopped when it ends or is removed. A removal during update() leaves the
 * element itself in place, so that the running loops stay valid; purgeEmpty() deletes empty slots
 * and elements afterwards.
 */
#include "engine/ActionManager.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() {
    for (Element* e : order_) delete e;
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        // paused counts just for a target that is new here; an element already present keeps its
        // state.
        e->paused = paused;
        e->order = nextOrder_++;
        elements_[target] = e;
        order_.push_back(e);
    }
    // An action runs on one target at a time.
    for (auto& a : e->actions)
        if (a == action) return;
    e->actions.push_back(action);
    // Started even when the target is paused; pausing holds back the stepping.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : order_) {
        for (auto& a : e->actions) {
            if (a.get() == action) {
                // Holds the action through stop(), since clearing the slot may drop the last other
                // reference. With the slot already empty, a nested removal cannot find the action
                // again.
                RefPtr<Action> keep = a;
                a = nullptr;
                keep->stop();
                purgeEmpty();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e || tag == kInvalidTag) return;
    for (auto& a : e->actions) {
        if (a && a->getTag() == tag) {
            RefPtr<Action> keep = a;
            a = nullptr;
            keep->stop();
            break;
        }
    }
    purgeEmpty();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Swapped out first, so stop() calls that come back into the manager meet an empty list.
    std::vector<RefPtr<Action>> old;
    old.swap(e->actions);
    if (updating_) e->actions.resize(0);
    for (auto& a : old)
        if (a) a->stop();
    purgeEmpty();
}

void ActionManager::removeAllActions() {
    // Collects the targets first, since a removal outside update() changes order_.
    std::vector<Node*> targets;
    for (Element* e : order_) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e || tag == kInvalidTag) return nullptr;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (auto& a : e->actions) n += a != nullptr;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

// Does nothing during update(), whose loops index order_ and the action lists; update() calls it
// once they are over.
void ActionManager::purgeEmpty() {
    if (updating_) return;
    size_t w = 0;
    for (Element* e : order_) {
        auto& v = e->actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            elements_.erase(e->target);
            delete e;
        } else {
            order_[w++] = e;
        }
    }
    order_.resize(w);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements and actions added while stepping wait for the next frame.
    size_t elementCount = order_.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* e = order_[i];
        if (e->paused) continue;
        size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
            RefPtr<Action> a = e->actions[j];  // alive even if removed inside its own step
            if (!a) continue;
            a->step(dt);
            // The action may have removed itself and been stopped already, so it is stopped here
            // just when its slot still holds it.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                a->stop();
            }
            // A step may pause its own target; the remaining actions then wait until it is
            // resumed.
            if (e->paused) break;
        }
    }
    updating_ = false;
    purgeEmpty();
}

}  // namespace engine
