/*
 * Serves web requests from files. open() sets the folder and loads the optional settings by file
 * name, so it has to succeed before requests are sent. start() then joins the settings with the
 * file's bytes and registers the result with the inner FakeWeb, which handles delays, cancelling
 * and delivery.
 */
#include "platform/web/folder_web.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/json_file.h"

namespace horde {

namespace {

// Keeps the cast to int below in range.
constexpr double kMaxFrames = 1000000;

/// Reads one entry of answers.json: {"status", "frames", "error", "contentType"}, all optional.
bool readSettings(const Value& entry, const std::string& at, FakeWeb::Answer& out, std::string& error) {
    // The comma form used here stores the message, then returns false.
    if (!entry.isObject()) return error = at + ": expected an object", false;
    for (const auto& [key, v] : entry.asObject()) {
        // Names the spot in the document, such as "/page.json/status".
        const std::string place = at + "/" + key;
        if (key == "status") {
            if (!v.isIntegral() || v.asNumber() < 100 || v.asNumber() > 599)
                return error = place + ": expected an HTTP status, 100 to 599", false;
            out.status = static_cast<long>(v.asNumber());
        } else if (key == "frames") {
            if (!v.isIntegral() || v.asNumber() < 0 || v.asNumber() > kMaxFrames)
                return error = place + ": expected a whole number of frames, 0 to 1000000", false;
            out.frames = static_cast<int>(v.asNumber());
        } else if (key == "error" || key == "contentType") {
            // An empty error would be read as no error at all, so it is refused; an empty
            // contentType is allowed.
            if (!v.isString() || (key == "error" && v.asString().empty()))
                return error = place + ": expected a" + std::string(key == "error" ? " non-empty" : "") + " string",
                       false;
            (key == "error" ? out.error : out.contentType) = v.asString();
        } else {
            return error = place + ": unknown setting (status, frames, error, contentType)", false;
        }
    }
    return true;
}

}  // namespace

bool FolderWeb::open(const std::string& folder, std::string& error) {
    std::error_code ec;
    // The error_code overloads report failure without throwing, so a path that cannot be examined
    // counts as not a folder.
    if (!std::filesystem::is_directory(folder, ec)) return error = folder + ": not a folder", false;
    folder_ = folder;
    const std::string path = (std::filesystem::path(folder) / kSettingsFile).string();
    // Settings are optional: without them each file answers with the defaults, status 200 and no
    // delay.
    if (!std::filesystem::exists(path, ec)) return true;
    std::string text;
    Value doc;
    if (!readTextFile(path, text, error) || !parseJson(text, doc, error)) return error = path + ": " + error, false;
    if (!doc.isObject()) return error = path + ": /: expected an object of file names", false;
    for (const auto& [name, entry] : doc.asObject()) {
        FakeWeb::Answer a;
        if (!readSettings(entry, "/" + name, a, error)) return error = path + ": " + error, false;
        settings_[name] = std::move(a);
    }
    return true;
}

std::string FolderWeb::fileNameFor(std::string_view url) {
    if (size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    std::string name(url);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name;
}

void FolderWeb::start(uint64_t id, const WebRequestSpec& request) {
    const std::string name = fileNameFor(request.url);
    auto set = settings_.find(name);
    // Works on a copy, so the body added below does not end up in the stored settings.
    FakeWeb::Answer a = set == settings_.end() ? FakeWeb::Answer{} : set->second;
    const std::filesystem::path file = std::filesystem::path(folder_) / name;
    std::error_code ec;
    if (a.error.empty() && name != kSettingsFile && std::filesystem::is_regular_file(file, ec)) {
        // One byte past the limit is enough to refuse a body as too long.
        std::ifstream in(file, std::ios::binary);
        std::istreambuf_iterator<char> it(in), end;
        // With a limit of 10, n runs from 0 to 10, so at most 11 bytes are read.
        for (size_t n = 0; it != end && n <= request.maxBodyBytes; ++it, ++n) a.body.push_back(*it);
    } else if (a.error.empty() && set == settings_.end()) {
        // Reached only with neither a file nor settings; an entry without a file still answers,
        // with an empty body.
        a.error = "could not resolve the host (no file " + name + " in " + folder_ + ")";
    }
    // Has to come before start(), which looks the address up at once. Each request replaces the
    // entry, so a file changed during the run shows up in the next answer.
    answers_.answer(request.url, std::move(a));
    answers_.start(id, request);
}

}  // namespace horde
