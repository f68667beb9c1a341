#include "platform/engine/json_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
    explicit ValueBuilder(std::string_view text) : text_(text) {}

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(int64_t v) { return put(Value(v)); }
    bool number_unsigned(uint64_t v) { return put(Value(v)); }
    bool number_float(double v, const std::string&) { return put(Value(v)); }
    bool string(std::string& s) { return put(Value(std::move(s))); }
    bool binary(std::vector<std::uint8_t>&) { return put(Value()); }  // not in JSON text
    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(std::string& k) {
        open_.back().key = std::move(k);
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
    struct Open {
        Value value;
        std::string key;  // objects: the member being read
    };
    bool open(Value v) {
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            error_ = "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open_.push_back({std::move(v), {}});
        return true;
    }
    bool close() {
        Value v = std::move(open_.back().value);
        open_.pop_back();
        return put(std::move(v));
    }
    bool put(Value v) {
        if (open_.empty()) {
            root_ = std::move(v);
        } else if (open_.back().value.isArray()) {
            open_.back().value.push(std::move(v));
        } else {
            open_.back().value.set(std::move(open_.back().key), std::move(v));  // a repeated key: the last wins
        }
        return true;
    }

    std::string_view text_;
    std::vector<Open> open_;
    Value root_;
    std::string error_;
};

}  // namespace

bool parseJson(std::string_view text, Value& out, std::string& error) {
    ValueBuilder builder(text);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
        return false;
    }
    if (!ok) {
        error = builder.error().empty() ? "invalid JSON" : builder.error();
        return false;
    }
    out = std::move(builder.result());
    return true;
}

bool readTextFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace horde
