// How often one client may ask: token buckets per address and per token, and the caps on
// registrations and ranked entries per address, in one table.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vontrel::server {

struct BucketRule {
    double rate;   // tokens a second
    double burst;  // tokens at most
};

struct LimitTable {
    BucketRule reads;     // per address: GET of the API
    BucketRule writes;    // per address: POST and DELETE
    BucketRule runs;      // per token: runs sent
    int players_per_day;  // registrations from one address in 24 hours
    int ranked_per_day;   // ranked entries from one address in a day
};

// clang-format off
inline constexpr LimitTable LIMITS = {
    {100, 400},      // a board page reads two or three times; a load balancer's checks are few
    {1, 20},
    {1.0 / 30, 4},   // a match takes minutes; a few retries may come at once
    5,
    10,
};
// clang-format on

// Token buckets under one lock, one per key, full at first.
class RateLimiter {
  public:
    explicit RateLimiter(BucketRule rule) : rule_(rule) {}
    // Takes a token for `key` at `now` (seconds on a steady clock); none when there was one,
    // else the seconds until there is.
    std::optional<double> take(const std::string& key, double now);

  private:
    struct Bucket {
        double tokens;
        double at;
    };
    // Past this many keys, the buckets full again are dropped.
    static constexpr std::size_t PRUNE_AT = 100000;
    BucketRule rule_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace vontrel::server
