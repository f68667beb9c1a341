// The web's share of each world: the transport that answers requests, the requests in flight,
// and the once-a-frame collection of answers (after the frame's updates and routine pass), which
// turns each answer into a response (text, or a decoded picture) and completes its request.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/web/transport.h"
#include "platform/web/web_request.h"

namespace horde {

class WebSystem final : public System {
public:
    WebSystem();
    ~WebSystem() override;
    /// The running world's web.
    static WebSystem& current();

    /// Replaces the transport (requests in flight fail as cancelled); returns it for set-up.
    template <class T>
    T& setTransport(std::unique_ptr<T> transport) {
        T& t = *transport;
        replaceTransport(std::move(transport));
        return t;
    }
    /// Requests sent and not yet answered or cancelled.
    size_t pending() const { return inFlight_.size(); }

    void postUpdate() override;

    // Used by WebRequest.
    uint64_t send(const WebRequestSpec& spec, WebRequest::Body body, Async<WebResponse> result);
    void cancel(uint64_t id);
    std::weak_ptr<WebSystem*> token() const { return self_; }

    /// Longest address accepted.
    static constexpr size_t kMaxUrlLength = 8192;
    /// Whether a request of `url` goes to its transport: an http or https address (scheme in
    /// any case) with a host, at most kMaxUrlLength bytes, without spaces or control characters.
    static bool isWebAddress(std::string_view url);

private:
    struct InFlight {
        std::string url;
        WebRequest::Body body;
        size_t maxBodyBytes;
        Async<WebResponse> result;
    };
    /// A picture decoded off the main thread.
    struct Picture {
        bool decoded = false;
        Texture2D texture;
        std::string error;
    };
    struct Decoding {
        uint64_t id;
        WebAnswer answer;  // its body handed to the job
        std::future<Picture> job;
    };
    void replaceTransport(std::unique_ptr<WebTransport> transport);
    /// Whether an answer is a picture to decode (a successful answer to a texture request).
    static bool isPicture(const InFlight& request, const WebAnswer& answer);
    WebResponse respond(const InFlight& request, WebAnswer answer, const Picture* picture = nullptr) const;
    void complete(uint64_t id, WebAnswer answer, const Picture* picture = nullptr);

    std::unique_ptr<WebTransport> transport_;
    std::unordered_map<uint64_t, InFlight> inFlight_;
    std::vector<std::pair<uint64_t, WebAnswer>> refused_;  // addresses never sent
    std::vector<std::pair<uint64_t, WebAnswer>> finished_;
    std::vector<Decoding> decoding_;  // pictures answered this frame, completed the next
    uint64_t nextId_ = 0;
    std::shared_ptr<WebSystem*> self_;
};

}  // namespace horde
