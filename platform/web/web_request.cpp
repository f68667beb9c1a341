/*
 * Ties one GET to the lifetime of the object that holds it. Sending registers the request with the
 * current web system, which gives back an id and later completes the shared result. Cancelling, by
 * destruction or by assignment over the object, goes through that id and a weak token of the
 * system.
 */
#include "platform/web/web_request.h"

#include "platform/web/web_system.h"

namespace horde {

WebRequest::WebRequest(std::string url, Body body)
    : maxBodyBytes(body == Body::Text ? kMaxTextBytes : kMaxPictureBytes), url_(std::move(url)), body_(body) {}

WebRequest WebRequest::Get(std::string url) { return WebRequest(std::move(url), Body::Text); }

WebRequest WebRequest::GetTexture(std::string url) { return WebRequest(std::move(url), Body::Texture); }

WebRequest::WebRequest(WebRequest&& o) noexcept
    : maxBodyBytes(o.maxBodyBytes),
      url_(std::move(o.url_)),
      body_(o.body_),
      result_(o.result_),
      system_(std::move(o.system_)),
      id_(o.id_),
      sent_(o.sent_) {
    // Ownership of the transfer moves with the id; otherwise the source's destructor would cancel
    // it.
    o.id_ = 0;
}

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
    if (this != &o) {
        // The transfer held so far must be given up before its id is overwritten.
        cancel();
        maxBodyBytes = o.maxBodyBytes;
        url_ = std::move(o.url_);
        body_ = o.body_;
        result_ = o.result_;
        system_ = std::move(o.system_);
        id_ = o.id_;
        sent_ = o.sent_;
        o.id_ = 0;
    }
    return *this;
}

WebRequest::~WebRequest() { cancel(); }

void WebRequest::cancel() {
    // Id 0 means nothing to cancel: not sent, moved from or already cancelled. The token has
    // expired if the system went first.
    if (id_ == 0 || result_.done()) return;
    if (auto system = system_.lock()) (*system)->cancel(id_);
    id_ = 0;
}

Async<WebResponse> WebRequest::SendWebRequest() {
    if (!sent_) {
        sent_ = true;
        WebSystem& web = WebSystem::current();
        system_ = web.token();
        id_ = web.send({url_, maxBodyBytes}, body_, result_);
    }
    return result_;
}

const char* webResultName(WebResult result) {
    switch (result) {
    case WebResult::Success: return "success";
    case WebResult::ConnectionError: return "connection error";
    case WebResult::ProtocolError: return "protocol error";
    case WebResult::DataProcessingError: return "data processing error";
    }
    return "unknown";
}

}  // namespace horde
