#include "server/workers.h"

#include <chrono>
#include <cstdio>

namespace vontrel::server {

namespace {
// A worker looks at the queue this often even when nobody wakes it (another process may have
// queued runs, or a check may have failed to be stored).
constexpr auto IDLE_LOOK = std::chrono::seconds(2);
}  // namespace

Workers::Workers(Store& store, int count, CheckLimits limits) : store_(store), limits_(limits) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Workers::wake() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

void Workers::work() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stopping_) return;
        }
        // Every queued run, then a wait for the next.
        try {
            while (std::optional<Claim> claim = store_.claim()) {
                const std::optional<Day> day = store_.day(claim->date);
                const Checked checked = day ? check_in_child(claim->body, day->seeds, limits_)
                                            : refused(Reason::wrong_day);
                store_.finish(claim->id, checked);
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
        } catch (const StoreError& e) {
            std::fprintf(stderr, "vontrel-server: %s\n", e.what());
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, IDLE_LOOK, [this] { return stopping_ || pending_; });
        pending_ = false;
    }
}

}  // namespace vontrel::server
