// The HTTP side: the routes of the API, the board page and the web edition's files, with the
// limits every request passes first.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/keys.h"
#include "server/limits.h"
#include "server/request.h"
#include "server/store.h"
#include "server/workers.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace vontrel::server {

// Requests with more header lines, or more header bytes, than these are refused (431).
inline constexpr std::size_t MAX_HEADERS = 64;
inline constexpr std::size_t MAX_HEADER_BYTES = 16u << 10;

struct ApiOptions {
    std::vector<std::string> trusted_proxies;  // peers whose X-Forwarded-For is believed
    std::string web;                           // the web edition's folder, served at /play/
    std::optional<DaySeeds> test_day;          // every new day takes these seeds (tests only)
    // Seconds since 1970 now; the system clock unless a test moves it.
    std::function<std::int64_t()> now;
};

class Api {
  public:
    Api(Store& store, const Signer& signer, const AddressHasher& addresses, Workers* workers,
        ApiOptions options);
    void install(httplib::Server& server);

  private:
    // The client's address: the peer's, or the last X-Forwarded-For entry from a trusted proxy.
    std::string client(const httplib::Request& req) const;
    // Whether the request may go on; answers 431 or 429 itself when not.
    bool admit(const httplib::Request& req, httplib::Response& res);
    Day today();
    std::optional<Player> bearer(const httplib::Request& req);

    void daily(httplib::Response& res);
    void key(httplib::Response& res);
    void register_player(const httplib::Request& req, httplib::Response& res);
    void delete_player(const httplib::Request& req, httplib::Response& res);
    void submit(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void run(std::int64_t id, httplib::Response& res);
    void replay(std::int64_t id, httplib::Response& res);
    void board(const httplib::Request& req, httplib::Response& res);

    Store& store_;
    const Signer& signer_;
    const AddressHasher& addresses_;
    Workers* workers_;
    ApiOptions options_;
    RateLimiter reads_{LIMITS.reads}, writes_{LIMITS.writes}, runs_{LIMITS.runs};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    struct CachedBoard {
        std::int64_t generation;
        std::string json;
    };
    std::mutex cache_mutex_;
    std::map<std::string, CachedBoard> boards_;
};

}  // namespace vontrel::server
