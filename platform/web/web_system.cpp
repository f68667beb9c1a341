/*
 * Carries each request from sending to its completed response. A request waits in a map under its
 * id while the transport, or a queue of locally refused ones, produces an answer. Once a frame the
 * answers are collected: most kinds complete at once, while good answers to texture requests go to
 * a decoding job and complete in the next collection. An id that is no longer in the map was
 * cancelled, and its answer is dropped.
 */
#include "platform/web/web_system.h"

#include <cctype>
#include <future>

#include "platform/web/image_decoder.h"

namespace horde {

HORDE_SYSTEM(WebSystem);

WebSystem::WebSystem() : transport_(Web::makeDefaultTransport()), self_(std::make_shared<WebSystem*>(this)) {}

WebSystem::~WebSystem() {
    // Done while the transport still exists. Decodes still running are waited for afterwards, as
    // the future of std::async blocks in its destructor.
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
    // The entries stay in the map and complete with this error at the next collection. A picture
    // already being decoded still succeeds, because decodes complete before the refused queue is
    // read and the second answer then finds no entry.
    for (auto& [id, request] : inFlight_) {
        transport_->cancel(id);
        WebAnswer cancelled;
        cancelled.error = "cancelled: the transport was replaced";
        refused_.emplace_back(id, std::move(cancelled));
    }
    transport_ = std::move(transport);
}

uint64_t WebSystem::send(const WebRequestSpec& spec, WebRequest::Body body, Async<WebResponse> result) {
    // Ids start at 1, leaving 0 free to mean "none" in WebRequest.
    uint64_t id = ++nextId_;
    inFlight_.emplace(id, InFlight{spec.url, body, spec.maxBodyBytes, std::move(result)});
    if (isWebAddress(spec.url)) {
        transport_->start(id, spec);
    } else {
        // Queued instead of completed here, so a refused request also finishes in the collection
        // and not inside the send.
        WebAnswer refused;
        refused.error = "not an http or https address";
        refused_.emplace_back(id, std::move(refused));
    }
    return id;
}

void WebSystem::cancel(uint64_t id) {
    // A running decode is not stopped; its result is dropped when `complete` finds no entry.
    if (inFlight_.erase(id) == 0) return;
    transport_->cancel(id);
    std::erase_if(refused_, [id](const auto& r) { return r.first == id; });
}

bool WebSystem::isPicture(const InFlight& request, const WebAnswer& answer) {
    return request.body == WebRequest::Body::Texture && answer.responded && answer.status >= 200 &&
           answer.status <= 299 && answer.body.size() <= request.maxBodyBytes;
}

// The checks run from transport to status to size to content, and the first that fails names the
// result: a 404 with an oversized body is a protocol error. A body of exactly maxBodyBytes is
// accepted.
WebResponse WebSystem::respond(const InFlight& request, WebAnswer answer, const Picture* picture) const {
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
        if (picture && picture->decoded) {
            r.texture = picture->texture;
            r.texture.name = request.url;
            r.result = WebResult::Success;
        } else {
            r.result = WebResult::DataProcessingError;
            r.error = "not a usable picture: " + (picture ? picture->error : std::string("not decoded"));
        }
    } else {
        r.text = std::move(answer.body);
        r.result = WebResult::Success;
    }
    return r;
}

void WebSystem::complete(uint64_t id, WebAnswer answer, const Picture* picture) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;  // cancelled meanwhile
    // Taken out of the map before the result completes, so `pending` no longer counts it by then.
    InFlight request = std::move(it->second);
    inFlight_.erase(it);
    WebResponse response = respond(request, std::move(answer), picture);
    World& world = World::current();
    if (world.tracing()) {
        Value::Object rec{{"url", response.url}, {"result", webResultName(response.result)}};
        if (response.responseCode) rec.emplace_back("status", static_cast<int64_t>(response.responseCode));
        if (!response.error.empty()) rec.emplace_back("error", response.error);
        world.trace("web", std::move(rec));
    }
    request.result.Complete(std::move(response));
}

void WebSystem::postUpdate() {
    // Pictures whose answers came in the previous frame, decoded meanwhile off the main thread,
    // complete first and in the order their answers came: the same frame and order every run,
    // however long a decode took.
    std::vector<Decoding> decoded;
    // Leaves decoding_ empty for the jobs started further down, which therefore wait for the next
    // frame.
    std::swap(decoded, decoding_);
    for (Decoding& d : decoded) {
        // Blocks until the job is done; this wait is what keeps the completion frame fixed.
        Picture picture = d.job.get();
        complete(d.id, std::move(d.answer), &picture);
    }
    finished_.clear();
    // Refused requests come first, then `poll` appends the transport's answers behind them.
    std::swap(finished_, refused_);
    transport_->poll(finished_);
    for (auto& [id, answer] : finished_) {
        auto it = inFlight_.find(id);
        if (it == inFlight_.end()) continue;  // cancelled meanwhile
        if (!isPicture(it->second, answer)) {
            complete(id, std::move(answer));
            continue;
        }
        // The job owns the body and returns its picture by value, so it shares no data with the
        // main thread.
        auto job = std::async(std::launch::async, [body = std::move(answer.body)] {
            Picture p;
            p.decoded = decodeImage(body, p.texture, p.error);
            return p;
        });
        // A moved-from string has an unspecified value; emptied, it passes the size check in
        // `respond`, the real size having been checked by `isPicture`.
        answer.body.clear();
        decoding_.push_back({id, std::move(answer), std::move(job)});
    }
    finished_.clear();
}

}  // namespace horde
