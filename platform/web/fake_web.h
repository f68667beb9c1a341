// A table of canned answers by address, for tests and scripted runs: no request leaves the
// process, and the same table gives the same answers in the same frames every run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/web/transport.h"

namespace horde {

class FakeWeb final : public WebTransport {
public:
    struct Answer {
        long status = 200;
        std::string body;
        std::string contentType;
        /// Non-empty: the request fails with this error as an unreachable host would.
        std::string error;
        /// Polls to wait before answering: 0 answers in the frame the request was sent.
        int frames = 0;
    };

    /// Answers `url` with `body` and `status`.
    FakeWeb& respond(const std::string& url, std::string body, long status = 200);
    FakeWeb& answer(const std::string& url, Answer answer);
    /// Requests of `url` fail without a response.
    FakeWeb& fail(const std::string& url, std::string error = "could not connect to the host");

    /// Every address requested so far, in the order sent.
    const std::vector<std::string>& requested() const { return requested_; }

    void start(uint64_t id, const WebRequestSpec& request) override;
    void cancel(uint64_t id) override;
    void poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) override;

private:
    struct InFlight {
        uint64_t id;
        int framesLeft;
        WebAnswer answer;
    };
    std::map<std::string, Answer, std::less<>> table_;
    std::vector<std::string> requested_;
    std::vector<InFlight> inFlight_;
};

}  // namespace horde
