#include "platform/web/web_system.h"

#include <cctype>

#include "platform/web/image_decoder.h"

namespace horde {

HORDE_SYSTEM(WebSystem);

WebSystem::WebSystem() : transport_(Web::makeDefaultTransport()), self_(std::make_shared<WebSystem*>(this)) {}

WebSystem::~WebSystem() {
    for (auto& [id, request] : inFlight_) transport_->cancel(id);
}

WebSystem& WebSystem::current() {
    if (auto* web = World::current().system<WebSystem>()) return *web;
    static WebSystem detached;  // a world made before the web registered (static initialisers)
    return detached;
}

bool WebSystem::isWebAddress(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;  // a host must follow
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return url[prefix.size()] != '/';
    };
    return starts("https://") || starts("http://");
}

void WebSystem::replaceTransport(std::unique_ptr<WebTransport> transport) {
    for (auto& [id, request] : inFlight_) {
        transport_->cancel(id);
        WebAnswer cancelled;
        cancelled.error = "cancelled: the transport was replaced";
        refused_.emplace_back(id, std::move(cancelled));
    }
    transport_ = std::move(transport);
}

uint64_t WebSystem::send(const WebRequestSpec& spec, WebRequest::Body body, Async<WebResponse> result) {
    uint64_t id = ++nextId_;
    inFlight_.emplace(id, InFlight{spec.url, body, spec.maxBodyBytes, std::move(result)});
    if (isWebAddress(spec.url)) {
        transport_->start(id, spec);
    } else {
        WebAnswer refused;
        refused.error = "not an http or https address";
        refused_.emplace_back(id, std::move(refused));
    }
    return id;
}

void WebSystem::cancel(uint64_t id) {
    if (inFlight_.erase(id) == 0) return;
    transport_->cancel(id);
    std::erase_if(refused_, [id](const auto& r) { return r.first == id; });
}

WebResponse WebSystem::respond(const InFlight& request, WebAnswer answer) const {
    WebResponse r;
    r.url = request.url;
    if (!answer.responded) {
        r.result = WebResult::ConnectionError;
        r.error = answer.error.empty() ? "no response" : std::move(answer.error);
        return r;
    }
    r.responseCode = answer.status;
    if (answer.status < 200 || answer.status > 299) {
        r.result = WebResult::ProtocolError;
        r.error = "HTTP status " + std::to_string(answer.status);
    } else if (answer.body.size() > request.maxBodyBytes) {
        r.result = WebResult::DataProcessingError;
        r.error = "the body is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (request.body == WebRequest::Body::Texture) {
        std::string why;
        if (decodeImage(answer.body, r.texture, why)) {
            r.texture.name = request.url;
            r.result = WebResult::Success;
        } else {
            r.result = WebResult::DataProcessingError;
            r.error = "not a usable picture: " + why;
        }
    } else {
        r.text = std::move(answer.body);
        r.result = WebResult::Success;
    }
    return r;
}

void WebSystem::postUpdate() {
    finished_.clear();
    std::swap(finished_, refused_);
    transport_->poll(finished_);
    World& world = World::current();
    for (auto& [id, answer] : finished_) {
        auto it = inFlight_.find(id);
        if (it == inFlight_.end()) continue;  // cancelled meanwhile
        InFlight request = std::move(it->second);
        inFlight_.erase(it);
        WebResponse response = respond(request, std::move(answer));
        if (world.tracing()) {
            Value::Object rec{{"url", response.url}, {"result", webResultName(response.result)}};
            if (response.responseCode) rec.emplace_back("status", static_cast<int64_t>(response.responseCode));
            if (!response.error.empty()) rec.emplace_back("error", response.error);
            world.trace("web", std::move(rec));
        }
        request.result.Complete(std::move(response));
    }
    finished_.clear();
}

}  // namespace horde
