/*
 * Holds callbacks in one mutex-guarded queue behind the static functions: post appends from
 * whichever thread calls it, and drain takes the waiting batch out and runs it in order.
 */
#include "platform/MainThreadQueue.h"

#include <deque>
#include <mutex>

namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
};
Queue& queue() {
    static Queue q;
    return q;
}
}  // namespace

void MainThreadQueue::post(std::function<void()> work) {
    if (!work) return;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        // Swapping under the lock and running after it is released lets a callback call post again
        // without deadlocking on the non-recursive mutex.
        batch.swap(q.work);
    }
    for (auto& w : batch) w();
    return batch.size();
}

size_t MainThreadQueue::pending() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

void MainThreadQueue::clear() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.work.clear();
}
