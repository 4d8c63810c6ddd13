/*
 * Refills each bucket from the time passed when it is asked, so no timer runs.
 */
#include "server/limits.h"

#include <algorithm>

namespace vontrel::server {

std::optional<double> RateLimiter::take(const std::string& key, double now) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= PRUNE_AT) {
        std::erase_if(buckets_, [&](const auto& entry) {
            return entry.second.tokens + (now - entry.second.at) * rule_.rate >= rule_.burst;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{rule_.burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        // A `now` earlier than the last one adds nothing.
        b.tokens = std::min(rule_.burst, b.tokens + std::max(0.0, now - b.at) * rule_.rate);
        b.at = std::max(b.at, now);
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return std::nullopt;
    }
    // With 0.4 tokens at 1/30 a second, the wait is 0.6 * 30 = 18 seconds.
    return (1 - b.tokens) / rule_.rate;
}

}  // namespace vontrel::server
