#pragma once
// Time-driven callbacks, advanced by the dt the director is ticked with.
//
// Each frame: per-frame updates in priority order (lower first, equal priorities in
// registration order), then interval callbacks in registration order. An interval callback
// catches up: a step of several intervals fires it once per whole interval elapsed (up to its
// remaining repeats). Callbacks may schedule and unschedule anything, themselves included;
// an entry unscheduled during the frame is not called again, an entry added during the frame
// first runs next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Priority the action manager runs at (before everything else).
    static constexpr int kSystemPriority = -1000000;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target (re-adding replaces it).
    void scheduleUpdate(const void* target, int priority, bool paused, Callback cb);
    void unscheduleUpdate(const void* target);

    // interval 0 = every frame; repeat = extra runs after the first; delay before the first
    // run (0 = one interval). Re-scheduling an existing key keeps its place and resets its timing.
    void schedule(const void* target, const std::string& key, float interval, unsigned repeat, float delay,
                  bool paused, Callback cb);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Speeds up or slows down every callback (1 = real rate).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    size_t entryCount() const;  // live entries (for tests and stats)

  private:
    struct Entry {
        const void* target = nullptr;
        std::string key;  // empty for per-frame updates
        // On the heap so a callback replaced while it runs stays where it is until the frame ends.
        std::unique_ptr<Callback> cb;
        int priority = 0;
        uint64_t order = 0;
        bool isUpdate = false;
        bool removed = false;
        bool fresh = false;  // added during the current update
        float interval = 0;
        float delay = 0;
        double elapsed = -1;  // -1 = not started
        bool useDelay = false;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
    };
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };
    Entry* findUpdate(const void* target);
    Entry* findTimer(const void* target, const std::string& key);
    const Entry* findTimer(const void* target, const std::string& key) const;
    void markRemoved(Entry* e);
    void compact();
    void insertUpdate(Entry* e);
    void runTimer(Entry& e, float dt);
    bool paused(const void* target) const;

    std::vector<Entry*> updates_;                       // sorted by priority, then order; owned
    std::vector<Entry*> timers_;                        // registration order; owned
    std::vector<Entry*> pendingUpdates_;                // added during update; owned
    std::vector<std::unique_ptr<Callback>> graveyard_;  // replaced while running; freed after the frame
    std::unordered_map<const void*, TargetState> targets_;
    uint64_t nextOrder_ = 1;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
