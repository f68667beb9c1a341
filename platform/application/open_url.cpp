/*
 * Checks an address's scheme, records the request and passes the address to whichever opener is
 * installed. OpenURL applies isOpenableAddress before it traces or opens; openWithSystem repeats
 * no check, so it relies on being reached through OpenURL. Started processes are remembered in a
 * static list, and each new open first collects the finished ones.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/application.h"
#include "platform/engine/world.h"

extern char** environ;

namespace horde::Application {

namespace {

Opener& opener() {
    static Opener o;
    return o;
}

std::string lowerScheme(std::string_view url) {
    // `HTTPS:x` gives `https`; no colon, a leading colon or a character outside the scheme's set
    // gives an empty string, which matches no allowed scheme.
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

/// Children of earlier opens, collected once they have finished.
std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinished() {
    std::erase_if(children(), [](pid_t pid) {
        int status = 0;
        // Zero means still running; the pid (collected) and -1 (nothing to wait for) both drop the
        // entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace

bool isOpenableAddress(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;  // never part of an address
    std::string scheme = lowerScheme(url);
    return scheme == "https" || scheme == "http" || scheme == "market";
}

void setOpener(Opener o) { opener() = std::move(o); }

void OpenURL(const std::string& url) {
    World& w = World::current();
    if (!isOpenableAddress(url)) {
        w.log(LogLevel::Warning, "OpenURL: refused '" + url + "': only https, http and market addresses are opened");
        return;
    }
    if (w.tracing()) w.trace("url", {{"url", url}});
    if (opener()) opener()(url);
}

void openWithSystem(const std::string& url) {
    reapFinished();
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno.
    int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        World::current().log(LogLevel::Warning,
                             "OpenURL: could not start xdg-open: " + std::string(std::strerror(err)));
        return;
    }
    children().push_back(pid);
}

}  // namespace horde::Application
