#include "platform/engine/json_file.h"

#include "platform/engine/loggable_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace horde {

namespace {

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// Builds Values straight from the parser's events (no intermediate document), refusing to
/// nest deeper than kMaxJsonDepth so that hostile input cannot exhaust the stack later.
class ValueBuilder {
public:
    ValueBuilder(std::string_view text, size_t maxValues) : text_(text), maxValues_(maxValues) {}

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(int64_t v) { return put(Value(v)); }
    bool number_unsigned(uint64_t v) { return put(Value(v)); }
    bool number_float(double v, const std::string&) { return put(Value(v)); }
    bool string(std::string& s) { return put(Value(std::move(s))); }
    bool binary(std::vector<std::uint8_t>&) { return put(Value()); }  // not in JSON text
    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(std::string& k) {
        Open& o = open_.back();
        // A repeated key would silently replace the first; big objects keep a set of their keys.
        bool repeated = false;
        if (o.keys) {
            repeated = !o.keys->insert(k).second;
        } else {
            repeated = o.value.find(k) != nullptr;
            if (!repeated && o.value.size() >= kKeySetFrom) {
                o.keys = std::make_unique<std::unordered_set<std::string>>();
                for (const auto& [name, _] : o.value.asObject()) o.keys->insert(name);
                o.keys->insert(k);
            }
        }
        if (repeated) {
            error_ = "invalid JSON: the key " + quoted(k) + " appears twice in the object at " + pointer();
            return false;
        }
        o.key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        if (auto colon = what.find("; "); colon != std::string::npos) {
            error_ = "invalid JSON at " + lineAndColumn(text_, position > 0 ? position - 1 : 0) + ": " +
                     what.substr(colon + 2);
        } else {
            // Everything else the parser reports (a number too large for a double, "1e400").
            auto bracket = what.find("] ");
            error_ = "invalid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
        }
        return false;
    }

    Value& result() { return root_; }
    const std::string& error() const { return error_; }

private:
    static constexpr size_t kKeySetFrom = 16;  // members before an object keeps a key set
    struct Open {
        Value value;
        std::string key;  // objects: the member being read
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };
    static std::string quoted(std::string_view k) {
        std::string out;
        appendJsonString(out, k);
        return out;
    }
    /// Where the parser is, as a JSON pointer.
    std::string pointer() const {
        std::string p;
        for (size_t i = 0; i < open_.size(); ++i) {
            if (i + 1 == open_.size()) break;  // the innermost container is the place itself
            const Open& o = open_[i];
            p += "/" + (o.value.isArray() ? std::to_string(o.value.size()) : o.key);
        }
        return p.empty() ? "/" : p;
    }
    bool counted() {
        if (++values_ <= maxValues_) return true;
        error_ = "invalid JSON: more than " + std::to_string(maxValues_) + " values in one document";
        return false;
    }
    bool open(Value v) {
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            error_ = "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        if (!counted()) return false;
        open_.push_back({std::move(v), {}, nullptr});
        return true;
    }
    bool close() {
        Value v = std::move(open_.back().value);
        open_.pop_back();
        // Growth leaves up to twice the room needed; documents are read once and kept.
        if (v.isArray()) v.mutableArray().shrink_to_fit();
        else v.mutableObject().shrink_to_fit();
        return place(std::move(v));
    }
    bool put(Value v) { return counted() && place(std::move(v)); }
    bool place(Value v) {
        if (open_.empty()) {
            root_ = std::move(v);
        } else if (open_.back().value.isArray()) {
            open_.back().value.push(std::move(v));
        } else {
            open_.back().value.mutableObject().emplace_back(std::move(open_.back().key), std::move(v));
        }
        return true;
    }

    std::string_view text_;
    std::vector<Open> open_;
    Value root_;
    std::string error_;
    size_t maxValues_;
    size_t values_ = 0;
};

}  // namespace

bool parseJson(std::string_view text, Value& out, std::string& error, size_t maxValues) {
    // The parser would stop at a NUL and take the text before it for the whole document.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "invalid JSON at " + lineAndColumn(text, nul) + ": a NUL byte (a document is text)";
        return false;
    }
    ValueBuilder builder(text, maxValues);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception& e) {
        error = oneLineText(std::string("invalid JSON: ") + e.what());  // it quotes what it read
        return false;
    }
    if (!ok) {
        error = builder.error().empty() ? "invalid JSON" : oneLineText(builder.error());
        return false;
    }
    out = std::move(builder.result());
    return true;
}

bool readTextFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
    // Checked before opening: opening a FIFO blocks, and a device or a sparse file reads for ever.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot open file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file (a folder, a device or a pipe)";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = "file too large (" + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + ")";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    // Read up to one byte past the cap, in case the file grew since it was looked at.
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size) + 1);  // no regrowth: twice the file at a time
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        out.append(buffer, n);
        if (out.size() > maxBytes) {
            error = "file too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
    }
    if (std::ferror(in.get())) {
        error = "cannot read file";
        return false;
    }
    return true;
}

}  // namespace horde
