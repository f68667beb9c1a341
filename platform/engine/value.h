// A small JSON-shaped value used by reflection, traces and input scripts, so that component
// code never needs the JSON library itself. Objects keep their members in insertion order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace horde {

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : kind_(Kind::Bool), number_(b ? 1.0 : 0.0) {}
    Value(int v) : kind_(Kind::Number), integral_(true), number_(v) {}
    Value(int64_t v) : kind_(Kind::Number), integral_(true), number_(static_cast<double>(v)) {}
    Value(uint32_t v) : kind_(Kind::Number), integral_(true), number_(v) {}
    Value(uint64_t v) : kind_(Kind::Number), integral_(true), number_(static_cast<double>(v)) {}
    Value(float v) : kind_(Kind::Number), single_(true), number_(v) {}
    Value(double v) : kind_(Kind::Number), number_(v) {}
    Value(const char* s) : kind_(Kind::String), string_(s) {}
    Value(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    Value(std::string_view s) : kind_(Kind::String), string_(s) {}
    Value(Array a) : kind_(Kind::Array), array_(std::make_shared<Array>(std::move(a))) {}
    Value(Object o) : kind_(Kind::Object), object_(std::make_shared<Object>(std::move(o))) {}

    static Value array() { return Value(Array{}); }
    static Value object() { return Value(Object{}); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    /// True for numbers written without a fraction or exponent.
    bool isIntegral() const { return kind_ == Kind::Number && integral_; }

    bool asBool() const { return number_ != 0.0; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }
    const Array& asArray() const { return array_ ? *array_ : emptyArray(); }
    const Object& asObject() const { return object_ ? *object_ : emptyObject(); }
    Array& mutableArray();
    Object& mutableObject();

    /// Member lookup; nullptr when absent or not an object.
    const Value* find(std::string_view key) const;
    /// Appends or replaces a member (objects only; a null value becomes an object).
    Value& set(std::string key, Value v);
    void push(Value v) { mutableArray().push_back(std::move(v)); }
    size_t size() const { return isArray() ? asArray().size() : (isObject() ? asObject().size() : 0); }
    const Value& operator[](size_t i) const { return asArray()[i]; }

    /// Compact JSON text; floats are printed with the shortest form that reads back the same.
    std::string toJson() const;
    void appendJson(std::string& out) const;
    static std::string_view kindName(Kind k);
    bool operator==(const Value& o) const;

private:
    static const Array& emptyArray();
    static const Object& emptyObject();
    // Flags first, then the number: documents hold up to a million values, so padding counts.
    Kind kind_ = Kind::Null;
    bool integral_ = false;
    bool single_ = false;  // printed as a float, so 0.1f shows as 0.1
    double number_ = 0.0;
    std::string string_;
    std::shared_ptr<Array> array_;
    std::shared_ptr<Object> object_;
};

/// Appends s to out as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace horde
