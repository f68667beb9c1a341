/*
 * Fails requests when there is no network, and keeps the one factory from which default transports
 * are made.
 */
#include "platform/web/transport.h"

#include <algorithm>

namespace horde {

void OfflineWeb::start(uint64_t id, const WebRequestSpec&) { started_.push_back(id); }

void OfflineWeb::cancel(uint64_t id) { std::erase(started_, id); }

void OfflineWeb::poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) {
    for (uint64_t id : started_) {
        WebAnswer a;
        a.error = "no network";
        finished.emplace_back(id, std::move(a));
    }
    started_.clear();
}

namespace Web {

namespace {
// Built on first use, so static initialisers elsewhere may reach it in whatever order they run.
TransportFactory& defaultFactory() {
    static TransportFactory factory;
    return factory;
}
}  // namespace

void setDefaultTransport(TransportFactory factory) { defaultFactory() = std::move(factory); }

std::unique_ptr<WebTransport> makeDefaultTransport() {
    // An empty std::function tests false, which is the state until a factory is set.
    if (auto& f = defaultFactory()) return f();
    return std::make_unique<OfflineWeb>();
}

}  // namespace Web

}  // namespace horde
