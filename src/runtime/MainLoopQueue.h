#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace runtime {

// Work handed from background threads (HTTP answers, connectivity probes) to
// the main loop. Everything the game sees runs on the main thread, in the
// order it was posted.
class MainLoopQueue {
  public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs what is queued now; work posted while draining waits for the next
    // frame so a callback that posts again cannot starve the frame.
    std::size_t drain() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& work : batch) work();
        return batch.size();
    }

    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

}  // namespace runtime
