#include "platform/engine/json_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace horde {

namespace {
struct TooDeep {};

Value toValue(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return Value();
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: return Value(j.get<uint64_t>());
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(toValue(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Value::Object o;
            o.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), toValue(it.value()));
            return Value(std::move(o));
        }
        default: return Value();
    }
}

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
}  // namespace

bool parseJson(std::string_view text, Value& out, std::string& error) {
    // Objects keep their member order (nlohmann's ordered_json), as authors wrote them.
    using Json = nlohmann::ordered_json;
    Json j;
    try {
        auto limit = [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) throw TooDeep{};
            return true;
        };
        j = Json::parse(text.begin(), text.end(), limit, true, false);
    } catch (const TooDeep&) {
        error = "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        auto colon = what.find("; ");
        error = "invalid JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    } catch (const Json::exception& e) {
        // Everything else the parser reports (a number too large for a double, "1e400").
        std::string what = e.what();
        auto bracket = what.find("] ");
        error = "invalid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
        return false;
    }
    out = toValue(j);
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
