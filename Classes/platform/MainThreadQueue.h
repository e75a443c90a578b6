#pragma once
// Host answers can arrive on the host's own thread. They are queued here and run on the main
// loop, where all game state lives, so nothing in the game needs a lock.
#include <cstddef>
#include <functional>

class MainThreadQueue {
  public:
    // Safe from any thread.
    static void post(std::function<void()> work);
    // Runs everything queued so far, in order; work posted while draining waits for the next
    // drain. Answers how many ran. Main thread only.
    static size_t drain();
    static size_t pending();
    static void clear();
};
