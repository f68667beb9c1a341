// One HTTP GET, awaited by a routine:
//
//     Routine DownloadData() {
//         WebRequest request = WebRequest::Get(k_DataURL);
//         WebResponse response = co_await request.SendWebRequest();
//         if (response.ok()) Use(response.text);
//     }
//
// The request belongs to whoever holds it: destroying it (the routine ended, its object or its
// scene went away) cancels the transfer, and its answer never arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/routine.h"
#include "platform/ui/texture.h"

namespace horde {

class WebSystem;

enum class WebResult {
    Success,
    ConnectionError,      // no response: no network, unreachable host, refused address, timeout
    ProtocolError,        // a response whose status is not 2xx
    DataProcessingError,  // a response whose body could not be used (too large, not a picture)
};

struct WebResponse {
    std::string url;
    WebResult result = WebResult::ConnectionError;
    long responseCode = 0;  // HTTP status, 0 without a response
    std::string text;       // the body of a text request
    Texture2D texture;      // the decoded picture of a texture request
    std::string error;      // what went wrong, empty on success

    bool ok() const { return result == WebResult::Success; }
};

class WebRequest {
public:
    enum class Body { Text, Texture };
    static constexpr size_t kMaxTextBytes = 2u << 20;      // 2 MiB
    static constexpr size_t kMaxPictureBytes = 16u << 20;  // 16 MiB before decoding

    /// A GET whose body is delivered as text.
    static WebRequest Get(std::string url);
    /// A GET whose body is decoded as a PNG or JPEG picture (at most 4096 × 4096 pixels).
    static WebRequest GetTexture(std::string url);

    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    ~WebRequest();

    /// Starts the request in the running world (once: later calls return the same result).
    /// The answer is collected after the frame's updates and routines; a routine awaiting it
    /// resumes in the next frame's routine pass, on the main thread.
    Async<WebResponse> SendWebRequest();
    bool isDone() const { return result_.done(); }
    const std::string& url() const { return url_; }
    Body body() const { return body_; }

    /// Longest body accepted, in bytes (set before sending).
    size_t maxBodyBytes;

private:
    WebRequest(std::string url, Body body);
    void cancel();

    std::string url_;
    Body body_;
    Async<WebResponse> result_;
    std::weak_ptr<WebSystem*> system_;
    uint64_t id_ = 0;
    bool sent_ = false;
};

/// "success", "connection error", "protocol error" or "data processing error".
const char* webResultName(WebResult result);

}  // namespace horde
