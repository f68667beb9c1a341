/*
 * Keeps JSON-shaped values cheap to copy and writes them out as compact text. Copies of a value
 * share one array or object through a shared pointer, and the mutable accessors clone a shared one
 * before handing it out, so that a change stays with the value it was made on. Members sit in a
 * vector and are found by a linear scan. One string is passed down the recursion of the JSON
 * writer and grows as it goes.
 */
#include "platform/engine/value.h"

#include <charconv>
#include <cmath>

namespace horde {

const Value::Array& Value::emptyArray() {
    static const Array a;
    return a;
}
const Value::Object& Value::emptyObject() {
    static const Object o;
    return o;
}

// Ask again after copying the value: a copy made while the returned reference is held shares that
// array, and a write through the old reference would show in both.
Value::Array& Value::mutableArray() {
    if (kind_ == Kind::Null) *this = Value(Array{});
    if (!array_) array_ = std::make_shared<Array>();
    if (array_.use_count() > 1) array_ = std::make_shared<Array>(*array_);  // copy on write
    return *array_;
}

Value::Object& Value::mutableObject() {
    if (kind_ == Kind::Null) *this = Value(Object{});
    if (!object_) object_ = std::make_shared<Object>();
    if (object_.use_count() > 1) object_ = std::make_shared<Object>(*object_);
    return *object_;
}

const Value* Value::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (const auto& [k, v] : *object_)
        if (k == key) return &v;
    return nullptr;
}

// A known key keeps its place and gets the new value, so names stay unique; the returned reference
// holds until the next member is appended.
Value& Value::set(std::string key, Value v) {
    Object& o = mutableObject();
    for (auto& [k, existing] : o)
        if (k == key) return existing = std::move(v);
    o.emplace_back(std::move(key), std::move(v));
    return o.back().second;
}

std::string_view Value::kindName(Kind k) {
    switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
    }
    return "?";
}

// Members compare in order, so the same members stored in another order are unequal. The number
// flags are left out: Value(1) equals Value(1.0).
bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool:
    case Kind::Number: return number_ == o.number_;
    case Kind::String: return string_ == o.string_;
    case Kind::Array: return asArray() == o.asArray();
    case Kind::Object: return asObject() == o.asObject();
    }
    return false;
}

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

static void appendNumber(std::string& out, double d, bool integral, bool single) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    std::to_chars_result r;
    // Below 9e15 a double still holds each whole number exactly and the cast fits int64_t.
    if (integral && std::fabs(d) < 9e15) r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(d));
    else if (single) r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
    else r = std::to_chars(buf, buf + sizeof buf, d);
    // True for negative zero as well, whose sign is dropped here.
    if (d == 0.0) {  // no "-0"
        out += '0';
        return;
    }
    out.append(buf, r.ptr);
}

void Value::appendJson(std::string& out) const {
    switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += number_ != 0.0 ? "true" : "false"; break;
    case Kind::Number: appendNumber(out, number_, integral_, single_); break;
    case Kind::String: appendJsonString(out, string_); break;
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto& v : asArray()) {
            if (!first) out += ',';
            first = false;
            v.appendJson(out);
        }
        out += ']';
        break;
    }
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : asObject()) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, k);
            out += ':';
            v.appendJson(out);
        }
        out += '}';
        break;
    }
    }
}

std::string Value::toJson() const {
    std::string out;
    appendJson(out);
    return out;
}

}  // namespace horde
