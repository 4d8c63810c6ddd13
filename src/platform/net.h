// Requests to the daily run's server, answered in the background so that no frame waits on the
// network: the desktop sends them with libcurl on a thread of its own, the page with its fetch.
// The game sees only this interface; its tests hand the daily run a transport of their own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vontrel::net {

struct Request {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::string content_type;  // of the body; none for a request without one
    std::string token;         // sent as a bearer when not empty
};

struct Response {
    int status = 0;       // the HTTP status; 0 when no answer came
    std::string body;     // at most MAX_BODY bytes
    std::string failure;  // why no answer came, in English, for the log; empty with an answer
    bool ok() const { return status >= 200 && status < 300; }
};

// Short time-outs: the daily row says "no connection" soon rather than wait.
inline constexpr long CONNECT_TIMEOUT_MS = 4000;
inline constexpr long TOTAL_TIMEOUT_MS = 15000;
// No answer of the server's is larger: a longer one is cut off and counts as a failure.
inline constexpr std::size_t MAX_BODY = 1 << 20;

using Done = std::function<void(Response)>;

class Transport {
  public:
    virtual ~Transport() = default;
    // Starts `request`; `done` is called from poll(), on the caller's thread, once it ends.
    virtual void send(Request request, Done done) = 0;
    // Calls `done` for every request that ended since the last call.
    virtual void poll() = 0;
};

// The build's own transport: libcurl on the desktop, the page's fetch in the browser.
std::unique_ptr<Transport> make_transport();

// The page's own origin ("https://example.org") when it was served over HTTP; nothing on the
// desktop and for a page opened from a file.
std::optional<std::string> page_origin();

}  // namespace vontrel::net
