// The network transport: libcurl's multi interface, driven without blocking from the web
// system's once-a-frame poll, so no thread of ours runs and every answer lands on the main
// thread. (Name lookups run in libcurl's own resolver threads.)
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/web/transport.h"

namespace horde {

namespace {

constexpr long kConnectTimeoutMs = 10'000;
constexpr long kTransferTimeoutMs = 30'000;
constexpr long kMaxRedirects = 5;
// Transfers beyond this number wait inside libcurl until a connection is free.
constexpr long kMaxConnections = 8;

// libcurl keeps raw pointers to this struct and to errorText, so it must stay at one address and
// outlive its easy handle.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    size_t limit = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Called by libcurl from within curl_multi_perform(), possibly many times for one body. Returning
// anything but the number of bytes offered ends the transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Compares with the room left rather than adding sizes, so nothing can wrap around. With a
    // limit of 100 and 90 bytes stored, 10 more are taken and 11 are refused.
    if (n > t->limit - std::min(t->limit, t->body.size())) {
        t->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

bool startsWithHttps(const std::string& url) {
    static const char prefix[] = "https://";
    if (url.size() < sizeof(prefix) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(prefix); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
}

// Transfers are keyed by easy handle because that is what libcurl reports when one ends. A request
// that cannot start goes to failed_ instead, so its answer also arrives through poll() and never
// from inside start().
class CurlTransport final : public WebTransport {
public:
    CurlTransport() {
        static std::once_flag once;
        // The global setup has to come before other libcurl calls and is needed once per process,
        // however many transports are made.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        if (multi_) curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    }
    ~CurlTransport() override {
        // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle
        // goes last. The transfers themselves are freed after this body, when no handle points at
        // them.
        for (auto& [easy, t] : transfers_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        if (multi_) curl_multi_cleanup(multi_);
    }

    void start(uint64_t id, const WebRequestSpec& request) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->limit = request.maxBodyBytes;
        // Without a multi handle every request fails here, so transfers_ stays empty and the other
        // methods never pass a null multi_ to libcurl.
        CURL* easy = multi_ ? curl_easy_init() : nullptr;
        if (!easy) {
            fail(id, "could not start a transfer");
            return;
        }
        t->easy = easy;
        bool secure = startsWithHttps(request.url);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect never leaves TLS once a request is on it.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
        // Keeps libcurl from using signals for timeouts, which would affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Stops early when the server announces too large a size; writeBody() enforces the limit
        // when no size is announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Horde/1.0");
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            fail(id, "could not start a transfer");
            return;
        }
        // Only handles that joined the multi handle are stored. Moving the unique_ptr leaves the
        // Transfer where libcurl's pointers expect it.
        transfers_.emplace(easy, std::move(t));
    }

    void cancel(uint64_t id) override {
        // The request may have failed to start and still be waiting for poll(), so both places are
        // searched.
        std::erase_if(failed_, [id](const auto& f) { return f.first == id; });
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->second->id != id) continue;
            curl_multi_remove_handle(multi_, it->first);
            curl_easy_cleanup(it->first);
            // Erasing frees the buffers the handle points to, so it comes after the cleanup.
            transfers_.erase(it);
            return;
        }
    }

    void poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) override {
        // Handed over before the early return below, which would otherwise hold them back while no
        // transfer runs.
        for (auto& f : failed_) finished.push_back(std::move(f));
        failed_.clear();
        if (transfers_.empty()) return;
        int running = 0;
        // Does what can be done without waiting and returns; writeBody() runs inside this call.
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The handle and result are copied out because msg is no longer valid once the handle
            // is removed.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            WebAnswer a;
            if (code == CURLE_OK) {
                // Success here means that an HTTP response arrived, whatever its status: a 404
                // also counts as responded.
                a.responded = true;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &a.status);
                char* type = nullptr;
                if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) a.contentType = type;
                a.body = std::move(t.body);
            } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                // An overrun found by writeBody() shows up as a plain write error, so the tooLarge
                // flag is what tells it apart.
                a.error = "the body is larger than " + std::to_string(t.limit) + " bytes";
            } else {
                a.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            }
            // t lives in the map entry, so its id and body are taken before the erase below.
            finished.emplace_back(t.id, std::move(a));
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            transfers_.erase(it);
        }
    }

private:
    void fail(uint64_t id, std::string error) {
        WebAnswer a;
        a.error = std::move(error);
        failed_.emplace_back(id, std::move(a));
    }

    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<uint64_t, WebAnswer>> failed_;
};

}  // namespace

std::unique_ptr<WebTransport> makeNetworkTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace horde
