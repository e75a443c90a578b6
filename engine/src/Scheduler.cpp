/*
 * Calls per-frame updates and keyed timers for targets that are known only by address. Updates run
 * first, sorted by priority, then timers in the order they were added. Callbacks may schedule and
 * unschedule freely during a frame: removal only marks an entry, new updates wait in
 * pendingUpdates_, and compact() settles both once the frame is over. Alongside, targets_ keeps
 * for each target its number of live entries and its paused flag.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Float steps (1/60 sixty times) must reach a whole interval.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;

// The three lists own their entries, and an entry is in exactly one of them, so nothing is deleted
// twice.
Scheduler::~Scheduler() {
    for (Entry* e : updates_) delete e;
    for (Entry* e : timers_) delete e;
    for (Entry* e : pendingUpdates_) delete e;
}

// A target without a state counts as running.
bool Scheduler::paused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

// Marked entries stay in the lists until compact(), so they must be skipped. The pending list is
// searched too, so that scheduling twice in one frame replaces the first update.
Scheduler::Entry* Scheduler::findUpdate(const void* target) {
    for (Entry* e : updates_)
        if (!e->removed && e->target == target) return e;
    for (Entry* e : pendingUpdates_)
        if (!e->removed && e->target == target) return e;
    return nullptr;
}

Scheduler::Entry* Scheduler::findTimer(const void* target, const std::string& key) {
    for (Entry* e : timers_)
        if (!e->removed && e->target == target && e->key == key) return e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::findTimer(const void* target, const std::string& key) const {
    for (const Entry* e : timers_)
        if (!e->removed && e->target == target && e->key == key) return e;
    return nullptr;
}

// The early return keeps the target's count from dropping twice for one entry. Outside an update
// this deletes e at once, so callers must not touch e afterwards or be looping over the lists.
void Scheduler::markRemoved(Entry* e) {
    if (e->removed) return;
    e->removed = true;
    needsCompact_ = true;
    auto it = targets_.find(e->target);
    if (it != targets_.end()) --it->second.entries;
    if (!updating_) compact();
}

// Lower priorities come first, and equal ones keep the order in which they were scheduled. The
// insertion shifts later entries, so it must not happen while update() walks the list.
void Scheduler::insertUpdate(Entry* e) {
    auto it = std::upper_bound(updates_.begin(), updates_.end(), e, [](const Entry* a, const Entry* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    updates_.insert(it, e);
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback cb) {
    // This comes before the targets_ lookup below, because removing the last entry may also erase
    // the target's state.
    if (Entry* old = findUpdate(target)) markRemoved(old);
    auto* e = new Entry;
    e->target = target;
    e->cb = std::make_unique<Callback>(std::move(cb));
    e->priority = priority;
    e->order = nextOrder_++;
    e->isUpdate = true;
    TargetState& st = targets_[target];
    ++st.entries;
    // Scheduling can pause a target but never resumes it; that takes resumeTarget().
    if (paused) st.paused = true;
    if (updating_)
        pendingUpdates_.push_back(e);
    else
        insertUpdate(e);
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Entry* e = findUpdate(target)) markRemoved(e);
}

// A target has at most one timer per key. Scheduling the key again restarts the existing timer in
// its old place with new settings.
void Scheduler::schedule(const void* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused, Callback cb) {
    TargetState& st = targets_[target];
    if (paused) st.paused = true;
    Entry* e = findTimer(target, key);
    if (e) {
        // Keep the old function alive until the frame ends: it may be the one running now.
        if (updating_) graveyard_.push_back(std::move(e->cb));
    } else {
        e = new Entry;
        e->target = target;
        e->key = key;
        e->order = nextOrder_++;
        ++st.entries;
        timers_.push_back(e);
    }
    e->cb = std::make_unique<Callback>(std::move(cb));
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    // With a delay the first call waits for the delay instead of the interval, and later calls
    // wait for the interval.
    e->useDelay = delay > 0;
    // Counts the calls after the first: 0 runs the timer once, 2 runs it three times.
    e->repeat = repeat;
    e->timesExecuted = 0;
    e->elapsed = 0;
    // update() also reaches timers added during the frame, and this mark makes it pass over them
    // until the next one.
    e->fresh = updating_;
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Entry* e = findTimer(target, key)) markRemoved(e);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Most nodes never schedule anything: cleaning up a big tree must not scan every entry per node.
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.entries <= 0) return;
    // The old flag is restored afterwards because a callback may call this in mid-update, when
    // compacting would delete the entry being run.
    bool was = updating_;
    updating_ = true;  // batch the removals into one compaction
    for (Entry* e : updates_)
        if (e->target == target) markRemoved(e);
    for (Entry* e : pendingUpdates_)
        if (e->target == target) markRemoved(e);
    for (Entry* e : timers_)
        if (e->target == target) markRemoved(e);
    updating_ = was;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    bool was = updating_;
    updating_ = true;
    for (Entry* e : updates_) markRemoved(e);
    for (Entry* e : pendingUpdates_) markRemoved(e);
    for (Entry* e : timers_) markRemoved(e);
    updating_ = was;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    // Creates the state if there is none, so a target can be paused before it schedules anything.
    targets_[target].paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    // Without entries the state existed only for the paused flag, so it can go. During an update
    // it is left for a later compact().
    if (it->second.entries == 0 && !updating_) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return paused(target);
}

size_t Scheduler::entryCount() const {
    size_t n = 0;
    for (const Entry* e : updates_) n += !e->removed;
    for (const Entry* e : pendingUpdates_) n += !e->removed;
    for (const Entry* e : timers_) n += !e->removed;
    return n;
}

// Deletes marked entries and must therefore not run while a callback is active or a list is being
// walked.
void Scheduler::compact() {
    if (!needsCompact_ && pendingUpdates_.empty()) return;
    auto sweep = [](std::vector<Entry*>& v) {
        size_t w = 0;
        for (Entry* e : v) {
            if (e->removed)
                delete e;
            else
                v[w++] = e;
        }
        v.resize(w);
    };
    sweep(updates_);
    sweep(timers_);
    // Sweeping before the merge drops updates that were cancelled in the same frame they were
    // scheduled.
    sweep(pendingUpdates_);
    for (Entry* e : pendingUpdates_) insertUpdate(e);
    pendingUpdates_.clear();
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.entries <= 0 && !it->second.paused)
            it = targets_.erase(it);
        else
            ++it;
    }
    needsCompact_ = false;
}

// Calls a timer as often as the elapsed time demands. With an interval of 0.5 and dt of 1.2 it
// runs twice, is given 0.5 each time, and carries 0.2 over. The entry stays readable after its
// callback, as removals in mid-update only mark it.
void Scheduler::runTimer(Entry& e, float dt) {
    if (e.interval <= 0 && !e.useDelay) {
        // Every frame.
        ++e.timesExecuted;
        (*e.cb)(dt);
        if (!e.removed && e.repeat != kRepeatForever && e.timesExecuted > e.repeat) markRemoved(&e);
        return;
    }
    e.elapsed += dt;
    while (!e.removed) {
        double threshold = e.useDelay ? e.delay : e.interval;
        if (e.elapsed + kTimeEpsilon < threshold) break;
        e.elapsed -= threshold;
        e.useDelay = false;
        ++e.timesExecuted;
        (*e.cb)(static_cast<float>(threshold));
        if (e.removed) break;
        if (e.repeat != kRepeatForever && e.timesExecuted > e.repeat) {
            markRemoved(&e);
            break;
        }
        // The callback may have paused its own target. Time not yet used stays in elapsed and
        // counts after resuming.
        if (paused(e.target)) break;
        if (e.interval <= 0) {
            // After its delay an every-frame callback goes on frame by frame.
            e.elapsed = 0;
            break;
        }
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        Entry* e = updates_[i];
        // Checked right before each call, since an earlier callback in this frame may have removed
        // or paused the target.
        if (e->removed || paused(e->target)) continue;
        (*e->cb)(dt);
    }
    // Callbacks may append to timers_, which can move its storage, so the loop uses an index and
    // reads the size anew each time.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Entry* e = timers_[i];
        if (e->removed) continue;
        if (e->fresh) {
            e->fresh = false;
            continue;
        }
        if (paused(e->target)) continue;
        runTimer(*e, dt);
    }
    updating_ = false;
    // A timer restarted after its turn had passed is still marked, and would otherwise miss the
    // next frame as well.
    for (Entry* e : timers_) e->fresh = false;
    // No callback is running any more, so replaced functions can be destroyed.
    graveyard_.clear();
    compact();
}

}  // namespace engine
