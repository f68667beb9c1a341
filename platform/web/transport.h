// What answers web requests. The web system hands each request to one transport and collects
// the answers once a frame on the main thread; transports never call back on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace horde {

/// One GET to send.
struct WebRequestSpec {
    std::string url;
    /// Bodies longer than this are refused (the transfer stops there).
    size_t maxBodyBytes = 0;
};

/// What came back for one request, before the body is read as text or decoded.
struct WebAnswer {
    bool responded = false;  // a response arrived (of any status); false: see `error`
    long status = 0;         // HTTP status code
    std::string body;
    std::string contentType;
    std::string error;  // why there is no usable response
};

class WebTransport {
public:
    virtual ~WebTransport() = default;
    /// Starts a request; `id` names it in cancel and in the answer.
    virtual void start(uint64_t id, const WebRequestSpec& request) = 0;
    /// Forgets a request that has not been answered; its answer never comes.
    virtual void cancel(uint64_t id) = 0;
    /// Appends the answers of requests that finished since the last call (called once a frame).
    virtual void poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) = 0;
};

/// No network: every request fails with "no network" in the first poll after it started.
/// The transport of headless runs and tests unless they choose another.
class OfflineWeb final : public WebTransport {
public:
    void start(uint64_t id, const WebRequestSpec& request) override;
    void cancel(uint64_t id) override;
    void poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) override;

private:
    std::vector<uint64_t> started_;
};

/// The network over libcurl: http and https only (redirects from https stay on https, at most
/// 5 of them), certificates and host names verified, TLS 1.2 or later, 10 s to connect and 30 s
/// for the whole transfer, at most 8 connections at once (further requests queue).
std::unique_ptr<WebTransport> makeNetworkTransport();

namespace Web {
using TransportFactory = std::function<std::unique_ptr<WebTransport>()>;
/// How worlds created from now on answer requests (OfflineWeb unless set). The windowed game
/// sets makeNetworkTransport; headless runs keep the default, so they never touch the network.
void setDefaultTransport(TransportFactory factory);
std::unique_ptr<WebTransport> makeDefaultTransport();
}  // namespace Web

}  // namespace horde
