// Requests over libcurl, one after another on a thread of their own.
#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/net.h"

namespace vontrel::net {

namespace {

// Moves from `waiting_` to the worker's own variable and on to `ended_`, so only one thread holds
// it at a time and the transfer itself needs no lock.
struct Job {
    Request request;
    Done done;
    Response response;
};

class CurlTransport : public Transport {
  public:
    CurlTransport() : worker_([this] { run(); }) {}

    // Requests still waiting, and answers not yet polled, are dropped without their `done` being
    // called. The flag is set under the lock so that the worker cannot miss it between its check
    // and its sleep; the join comes after the lock is released, because the worker needs the mutex
    // to finish.
    ~CurlTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void send(Request request, Done done) override {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back({std::move(request), std::move(done), {}});
        }
        wake_.notify_all();
    }

    void poll() override {
        std::deque<Job> ended;
        {
            std::lock_guard lock(mutex_);
            // Takes all finished jobs at once and lets go of the lock before the callbacks, so a
            // `done` that calls send() does not deadlock.
            ended.swap(ended_);
        }
        for (Job& job : ended) job.done(std::move(job.response));
    }

  private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // The condition also covers a request queued while the worker was busy, whose
                // wake-up nobody was waiting for.
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (stopping_) return;
                job = std::move(waiting_.front());
                waiting_.pop_front();
            }
            // Runs unlocked: a transfer may take up to 15 seconds, and send() and poll() must not
            // wait for it.
            job.response = perform(job.request);
            std::lock_guard lock(mutex_);
            ended_.push_back(std::move(job));
        }
    }

    static std::size_t take(char* data, std::size_t size, std::size_t count, void* out) {
        auto& body = *static_cast<std::string*>(out);
        const std::size_t n = size * count;
        // With 1,048,000 bytes held, a piece of 1,000 would pass the 1,048,576 allowed, so the
        // whole piece is refused. Returning anything but `n` makes curl give up.
        if (body.size() + n > MAX_BODY) return 0;  // too long: curl stops with an error
        body.append(data, n);
        return n;
    }

    // Lets a request in progress end as soon as the game quits.
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlTransport*>(self)->stopping() ? 1 : 0;
    }

    // Takes the mutex, so the calling thread must not hold it already; curl calls it through
    // progress() during perform(), which run() enters unlocked.
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    Response perform(const Request& request) {
        Response response;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.failure = "libcurl could not start";
            return response;
        }
        curl_slist* headers = nullptr;
        if (!request.content_type.empty())
            headers = curl_slist_append(headers, ("Content-Type: " + request.content_type).c_str());
        if (!request.token.empty())
            headers =
                curl_slist_append(headers, ("Authorization: Bearer " + request.token).c_str());
        headers = curl_slist_append(headers, "Accept: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        // curl keeps only the pointer to this list, so it is freed after the transfer and not
        // before.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TOTAL_TIMEOUT_MS);
        // Keeps curl from using signals for its time-outs, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect comes back as its own status, such as 302, and is not ok().
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransport::take);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
        // curl calls the progress function only with this set to 0; without it, quitting would
        // wait for the transfer to end.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransport::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // Not copied by curl: `request` has to outlive the transfer. The explicit size lets
            // the body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        } else if (request.method != "GET") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        const CURLcode code = curl_easy_perform(curl);
        // Means that the exchange was completed, whatever the server said: a 404 also lands here,
        // with its body kept.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
        } else {
            response.failure = curl_easy_strerror(code);
            // Part of the body may have arrived before the failure.
            response.body.clear();
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return response;
    }

    // Guards both queues and `stopping_`.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_, ended_;
    bool stopping_ = false;
    std::thread worker_;  // last: it starts once everything it uses is made
};

}  // namespace

std::unique_ptr<Transport> make_transport() {
    // Runs once, before the first handle is made, and its result is remembered: after a failure
    // every call returns null.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) return nullptr;
    return std::make_unique<CurlTransport>();
}

std::optional<std::string> page_origin() {
    return std::nullopt;
}

}  // namespace vontrel::net
