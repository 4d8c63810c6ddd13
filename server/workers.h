// The background workers: each takes the oldest queued run, checks it in a child process and
// stores what came of it, until stopped.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/sandbox.h"
#include "server/store.h"

namespace vontrel::server {

class Workers {
  public:
    // Starts `count` workers over `store`, each check held to `limits`.
    Workers(Store& store, int count, CheckLimits limits);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    // A run was queued: a waiting worker takes it at once.
    void wake();

  private:
    void work();
    Store& store_;
    CheckLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool pending_ = false;  // woken since the last look at the queue
    std::vector<std::thread> threads_;
};

}  // namespace vontrel::server
