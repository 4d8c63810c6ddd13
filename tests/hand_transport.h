// A transport for tests: requests wait until the test answers them, the oldest first; nothing
// goes on the network.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include "platform/net.h"

namespace vontrel {

// Requests held until the test answers them, the oldest first.
class HandTransport : public net::Transport {
  public:
    void send(net::Request request, net::Done done) override {
        waiting.push_back({std::move(request), std::move(done)});
    }
    void poll() override {}
    // Answers the oldest request and hands it back.
    net::Request answer(int status, const std::string& body = "") {
        EXPECT_FALSE(waiting.empty());
        if (waiting.empty()) return {};
        auto [request, done] = std::move(waiting.front());
        waiting.pop_front();
        done({status, body, status == 0 ? "refused" : ""});
        return request;
    }
    std::deque<std::pair<net::Request, net::Done>> waiting;
};

}  // namespace vontrel
