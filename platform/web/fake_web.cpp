/*
 * Plays back canned answers in place of a network. start() looks up the address and queues a copy
 * of its answer, and poll() counts down the delay and hands it over. Later changes to the table
 * therefore do not touch requests already sent.
 */
#include "platform/web/fake_web.h"

#include <algorithm>

namespace horde {

FakeWeb& FakeWeb::respond(const std::string& url, std::string body, long status) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    return answer(url, std::move(a));
}

FakeWeb& FakeWeb::answer(const std::string& url, Answer a) {
    table_[url] = std::move(a);
    return *this;
}

FakeWeb& FakeWeb::fail(const std::string& url, std::string error) {
    Answer a;
    // start() takes an empty error for success, so an empty text is replaced to keep this a
    // failure.
    a.error = error.empty() ? "could not connect to the host" : std::move(error);
    return answer(url, std::move(a));
}

void FakeWeb::start(uint64_t id, const WebRequestSpec& request) {
    requested_.push_back(request.url);
    WebAnswer out;
    int frames = 0;
    auto it = table_.find(request.url);
    if (it == table_.end()) {
        out.error = "could not resolve the host (no canned answer for this address)";
    } else if (!it->second.error.empty()) {
        out.error = it->second.error;
        frames = it->second.frames;
    } else {
        out.responded = true;
        out.status = it->second.status;
        out.body = it->second.body;
        out.contentType = it->second.contentType;
        frames = it->second.frames;
    }
    // A negative delay counts as 0.
    inFlight_.push_back({id, std::max(frames, 0), std::move(out)});
}

void FakeWeb::cancel(uint64_t id) {
    std::erase_if(inFlight_, [id](const InFlight& f) { return f.id == id; });
}

void FakeWeb::poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) {
    std::vector<InFlight> waiting;
    for (InFlight& f : inFlight_) {
        // With frames = 2, two polls keep the request waiting and the third delivers it; with 0
        // the first does. Requests still waiting keep their order.
        if (f.framesLeft-- > 0) waiting.push_back(std::move(f));
        else finished.emplace_back(f.id, std::move(f.answer));
    }
    inFlight_ = std::move(waiting);
}

}  // namespace horde
