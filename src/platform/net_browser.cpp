// Requests through the page's fetch. The page keeps each answer until the game, polling once a
// frame, copies it out: no call from the page into the game is needed.
#include <emscripten.h>

#include <map>
#include <utility>

#include "platform/net.h"

// clang-format off
EM_JS(void, vontrel_fetch_start, (int id, const char* method, const char* url, const void* body,
                                  int size, const char* type, const char* token), {
    var jobs = Module["vontrelFetches"] || (Module["vontrelFetches"] = {});
    var job = {state: 0, status: 0, bytes: null};
    jobs[id] = job;
    var init = {method: UTF8ToString(method), headers: {"Accept": "application/json"}};
    var kind = UTF8ToString(type), bearer = UTF8ToString(token);
    if (kind) init.headers["Content-Type"] = kind;
    if (bearer) init.headers["Authorization"] = "Bearer " + bearer;
    if (size >= 0) init.body = HEAPU8.slice(body, body + size);
    var controller = typeof AbortController === "function" ? new AbortController() : null;
    if (controller) {
        init.signal = controller.signal;
        // The timer is left running after an answer, which is harmless because aborting a finished
        // fetch does nothing. An abort while the headers or the body are still on their way
        // rejects the chain and ends in the catch below.
        setTimeout(function() { controller.abort(); }, 15000);  // TOTAL_TIMEOUT_MS
    }
    fetch(UTF8ToString(url), init)
        .then(function(res) {
            // The status is known as soon as the headers are in, but the state stays 0 until the
            // body has followed, so the game still sees the request as going on.
            job.status = res.status;
            return res.arrayBuffer();
        })
        .then(function(buf) {
            job.bytes = new Uint8Array(buf);
            job.state = 1;
        })
        .catch(function() {
            // The body can fail after the headers have already set a status such as 200, so it
            // goes back to 0, which poll() reads as a failure. The empty array keeps
            // `bytes.length` readable.
            job.status = 0;
            job.bytes = new Uint8Array(0);
            job.state = 1;
        });
});
// -1 while the request is going on, else its status (0: no answer) and its body's size in `size`.
EM_JS(int, vontrel_fetch_state, (int id, int* size), {
    var job = (Module["vontrelFetches"] || {})[id];
    if (!job || job.state === 0) return -1;
    HEAP32[size >> 2] = job.bytes.length;
    return job.status;
});
// Hands over the body and forgets the job, so it works once for each id, and only after
// vontrel_fetch_state has stopped returning -1. `out` must have room for the size reported there.
EM_JS(void, vontrel_fetch_take, (int id, void* out), {
    var jobs = Module["vontrelFetches"];
    HEAPU8.set(jobs[id].bytes, out);
    delete jobs[id];
});
EM_JS(int, vontrel_page_origin_size, (void), {
    var p = location.protocol;
    return p === "http:" || p === "https:" ? lengthBytesUTF8(location.origin) : -1;
});
EM_JS(void, vontrel_page_origin_copy, (char* out, int size), {
    stringToUTF8(location.origin, out, size);
});
// clang-format on

namespace vontrel::net {

namespace {

class FetchTransport : public Transport {
  public:
    void send(Request request, Done done) override {
        const int id = next_++;
        // The pointers reach into `request`, which ends with this call; the page copies the
        // strings and the body before it returns. A size of -1 means no body at all, since fetch
        // refuses a GET with one, while an empty POST passes 0.
        vontrel_fetch_start(id, request.method.c_str(), request.url.c_str(), request.body.data(),
                            request.method == "GET" ? -1 : static_cast<int>(request.body.size()),
                            request.content_type.c_str(), request.token.c_str());
        going_.emplace(id, std::move(done));
    }

    void poll() override {
        for (auto it = going_.begin(); it != going_.end();) {
            int size = 0;
            const int status = vontrel_fetch_state(it->first, &size);
            if (status < 0) {
                ++it;
                continue;
            }
            Response response;
            response.body.resize(static_cast<std::size_t>(size));
            // Needed for an empty body too, as this call also removes the job from the page's
            // table.
            vontrel_fetch_take(it->first, response.body.data());
            response.status = status;
            if (status == 0) response.failure = "the page's fetch failed";
            if (response.body.size() > MAX_BODY) {
                // Starting afresh drops the status along with the body, so an overlong 200 does
                // not pass as ok().
                response = {};
                response.failure = "the answer is too long";
            }
            // The entry is gone before the callback runs, so `done` may call send(): adding to a
            // map leaves `it` valid.
            Done done = std::move(it->second);
            it = going_.erase(it);
            done(std::move(response));
        }
    }

  private:
    int next_ = 1;
    std::map<int, Done> going_;
};

}  // namespace

std::unique_ptr<Transport> make_transport() {
    return std::make_unique<FetchTransport>();
}

std::optional<std::string> page_origin() {
    const int size = vontrel_page_origin_size();
    if (size < 0) return std::nullopt;
    // One byte more than the text, for the closing zero that stringToUTF8 writes; the resize below
    // takes it off again.
    std::string origin(static_cast<std::size_t>(size) + 1, '\0');
    vontrel_page_origin_copy(origin.data(), size + 1);
    origin.resize(static_cast<std::size_t>(size));
    return origin;
}

}  // namespace vontrel::net
