// Answers web requests from the files of a folder, for scripted runs (`horde sim --web DIR`):
// each address maps to one file name, and an optional answers.json sets a status, a delay or a
// failure per file. No request leaves the process; the same folder gives the same answers in the
// same frames every run. docs/web.md has the rule.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/web/fake_web.h"

namespace horde {

class FolderWeb final : public WebTransport {
public:
    /// Reads the folder's answers.json, if any; false with `error` naming the place otherwise.
    bool open(const std::string& folder, std::string& error);

    /// The file name that answers `url`: the address without its scheme and "://", every
    /// character other than a letter, a digit, '.', '-' or '_' replaced by '_'.
    static std::string fileNameFor(std::string_view url);
    /// The settings file of a folder; never an answer itself.
    static constexpr const char* kSettingsFile = "answers.json";

    void start(uint64_t id, const WebRequestSpec& request) override;
    void cancel(uint64_t id) override { answers_.cancel(id); }
    void poll(std::vector<std::pair<uint64_t, WebAnswer>>& finished) override { answers_.poll(finished); }

private:
    std::string folder_;
    std::map<std::string, FakeWeb::Answer, std::less<>> settings_;  // by file name
    FakeWeb answers_;  // each request's answer, read from its file when it is sent
};

}  // namespace horde
