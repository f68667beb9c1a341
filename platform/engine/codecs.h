// Field codecs: how each field type reads from a scene document, writes to the dump and copies
// into a template's copy. Included by reflect.h.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace horde {

// Numbers and booleans. The conditions on this and the later specialisations must stay exclusive,
// since a type matching two of them equally well would not compile. As in the other codecs here,
// read reports a problem through ctx and returns false; in this one `out` is assigned after the
// last check, so a failure leaves the old value in place.
template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static std::string typeName() {
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_integral_v<T>) return "int";
        else return "float";
    }
    static bool read(const Value& v, T& out, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.isBool())
                return ctx.error("expected true or false, got " + std::string(Value::kindName(v.kind()))), false;
            out = v.asBool();
        } else {
            if (!v.isNumber())
                return ctx.error("expected a number, got " + std::string(Value::kindName(v.kind()))), false;
            double d = v.asNumber();
            // NaN has to be caught here: it compares false with both bounds below, so the range
            // check alone would let it through to the cast.
            if (!std::isfinite(d)) return ctx.error("expected a finite number"), false;
            if constexpr (std::is_integral_v<T>) {
                // 3.0 is accepted for an integer field and 3.5 is refused, rather than being cut
                // down to 3.
                if (d != std::floor(d)) return ctx.error("expected a whole number"), false;
            }
            // Converting a number the type cannot hold is undefined behaviour, so check first.
            if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                d > static_cast<double>(std::numeric_limits<T>::max()))
                return ctx.error("number out of range for " + typeName() + " (" +
                                 std::to_string(static_cast<double>(std::numeric_limits<T>::lowest())) + " to " +
                                 std::to_string(static_cast<double>(std::numeric_limits<T>::max())) + ")"),
                       false;
            out = static_cast<T>(d);
        }
        return true;
    }
    static Value write(const T& v) {
        if constexpr (std::is_same_v<T, bool>) return Value(v);
        else if constexpr (std::is_integral_v<T>) return Value(static_cast<int64_t>(v));
        else return Value(v);
    }
    // The map matters to codecs that hold references; a plain value has nothing to redirect.
    static void copy(const T& src, T& dst, const CopyMap&) { dst = src; }
};

template <>
struct Codec<std::string> {
    static std::string typeName() { return "string"; }
    static bool read(const Value& v, std::string& out, ReadContext& ctx) {
        if (!v.isString()) return ctx.error("expected a string, got " + std::string(Value::kindName(v.kind()))), false;
        out = v.asString();
        return true;
    }
    static Value write(const std::string& v) { return Value(v); }
    static void copy(const std::string& src, std::string& dst, const CopyMap&) { dst = src; }
};

namespace detail {
// Fills consecutive floats starting at `out`. The vector codecs pass the address of `x` alone, so
// the remaining components must follow it in memory in order, without gaps. The two counts bound
// how many numbers the array may hold.
bool readFloats(const Value& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx);
}

template <>
struct Codec<Vector2> {
    static std::string typeName() { return "vector2"; }
    static bool read(const Value& v, Vector2& out, ReadContext& ctx) {
        return detail::readFloats(v, &out.x, 2, 2, ctx);
    }
    static Value write(const Vector2& v) { return Value(Value::Array{Value(v.x), Value(v.y)}); }
    static void copy(const Vector2& s, Vector2& d, const CopyMap&) { d = s; }
};
template <>
struct Codec<Vector3> {
    static std::string typeName() { return "vector"; }
    static bool read(const Value& v, Vector3& out, ReadContext& ctx) {
        return detail::readFloats(v, &out.x, 3, 3, ctx);
    }
    static Value write(const Vector3& v) { return Value(Value::Array{Value(v.x), Value(v.y), Value(v.z)}); }
    static void copy(const Vector3& s, Vector3& d, const CopyMap&) { d = s; }
};
/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
    static std::string typeName() { return "rotation"; }
    static bool read(const Value& v, Quaternion& out, ReadContext& ctx) {
        Vector3 e;
        if (!detail::readFloats(v, &e.x, 3, 3, ctx)) return false;
        // The angles go through a local vector, so a failed read leaves the old rotation. Since
        // the quaternion is what is stored, a dump shows angles derived from it, which may differ
        // from those in the document while describing the same rotation.
        out = Quaternion::Euler(e);
        return true;
    }
    static Value write(const Quaternion& q) { return Codec<Vector3>::write(q.eulerAngles()); }
    static void copy(const Quaternion& s, Quaternion& d, const CopyMap&) { d = s; }
};
/// Colours are [r,g,b] or [r,g,b,a] in 0..1.
template <>
struct Codec<Color> {
    static std::string typeName() { return "colour"; }
    static bool read(const Value& v, Color& out, ReadContext& ctx) {
        // Alpha starts at 1 and stays so when three numbers are given: [1, 0, 0] becomes (1, 0, 0,
        // 1). Writing always gives four numbers.
        float c[4] = {0, 0, 0, 1};
        if (!detail::readFloats(v, c, 3, 4, ctx)) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static Value write(const Color& c) { return Value(Value::Array{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}); }
    static void copy(const Color& s, Color& d, const CopyMap&) { d = s; }
};
/// Layer masks are a number (the bit set) or an array of layer indices.
template <>
struct Codec<LayerMask> {
    static std::string typeName() { return "layer mask"; }
    static bool read(const Value& v, LayerMask& out, ReadContext& ctx);
    // The dump uses the number form even if the document listed indices: a mask with bits 0 and 2
    // set is written as 5.
    static Value write(const LayerMask& m) { return Value(static_cast<int64_t>(m.value)); }
    static void copy(const LayerMask& s, LayerMask& d, const CopyMap&) { d = s; }
};

// An enumerator's value is used as its index into EnumNames<E>::names, so the enumerators must run
// from 0 without gaps, in the same order as the names. Inserting or reordering one without the
// other changes what documents mean.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr size_t count = sizeof(EnumNames<E>::names) / sizeof(EnumNames<E>::names[0]);
    static std::string typeName() { return std::string("enum ") + EnumNames<E>::typeName; }
    // Accepts a name, matched exactly, or a whole number from 0 to count - 1. With three names, 2
    // selects the last, while 3 and -1 fall through to the error that lists the allowed names.
    static bool read(const Value& v, E& out, ReadContext& ctx) {
        if (v.isString()) {
            for (size_t i = 0; i < count; ++i)
                if (v.asString() == EnumNames<E>::names[i]) return out = static_cast<E>(i), true;
        } else if (v.isIntegral() && v.asNumber() >= 0 && v.asNumber() < count) {
            return out = static_cast<E>(static_cast<int>(v.asNumber())), true;
        }
        std::string allowed;
        for (size_t i = 0; i < count; ++i) allowed += (i ? ", " : "") + std::string(EnumNames<E>::names[i]);
        ctx.error("expected one of " + allowed);
        return false;
    }
    static Value write(const E& e) {
        size_t i = static_cast<size_t>(e);
        // A value without a name is still dumped, as its number, instead of reading past the end
        // of the table.
        return i < count ? Value(EnumNames<E>::names[i]) : Value(static_cast<int64_t>(i));
    }
    static void copy(const E& s, E& d, const CopyMap&) { d = s; }
};

/// References name an object by path ("/Canvas/Panel", or "#42" by id) or a template by asset
/// path ("templates/zombie.json"); a component reference takes that object's component of the
/// field's type. null leaves the reference empty.
template <class T>
struct Codec<Ref<T>> {
    static std::string typeName() {
        if constexpr (std::is_same_v<T, GameObject>) return "object";
        else return "component " + T::staticType().name;
    }
    static bool read(const Value& v, Ref<T>& out, ReadContext& ctx) {
        if (v.isNull()) return out = nullptr, true;
        if (!v.isString() || v.asString().empty())
            return ctx.error("expected a path to an object (\"/Parent/Child\") or null"), false;
        // The lookup is put off through ctx, so true here means the text was acceptable, not that
        // the object exists. The callback writes through this address later: the field must
        // neither move nor be destroyed before it has run. Until then `out` keeps its earlier
        // value.
        Ref<T>* slot = &out;
        ctx.resolveLater(v.asString(), [slot](GameObject& go) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = &go;
            } else {
                T* c = go.GetComponent<T>();
                // The returned text is the callback's error message; an empty string reports
                // success.
                if (!c) return "object " + go.name() + " has no " + T::staticType().name;
                *slot = c;
            }
            return "";
        });
        return true;
    }
    static Value write(const Ref<T>& r) {
        T* p = r.get();
        if (!p) return Value();
        // A component is written as the path of its object, the same form that read accepts; the
        // field's type then says which component to fetch.
        if constexpr (std::is_same_v<T, GameObject>) return Value(p->path());
        else return Value(p->gameObject()->path());
    }
    // Copying the pointer as it is would leave the copy referring to whatever the source refers
    // to, so the map chooses the target. The static_cast does no check: remap must return null or
    // an object that really is a T.
    static void copy(const Ref<T>& s, Ref<T>& d, const CopyMap& map) { d = static_cast<T*>(map.remap(s.get())); }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string typeName() { return "array of " + Codec<T>::typeName(); }
    static bool read(const Value& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.isArray()) return ctx.error("expected an array"), false;
        // Clearing before resizing gives every element its default value, so nothing from an
        // earlier read shows through in fields the document leaves out.
        out.clear();
        // The full size is set before any element is read. Reference elements hand their own
        // address to resolveLater, and growing the vector one by one could move them and leave
        // those addresses dangling.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // The index joins the context's path while the element is read, and the pop comes
            // before the failure test so that push and pop stay paired on both outcomes.
            ctx.push(std::to_string(i));
            bool ok = Codec<T>::read(v[i], out[i], ctx);
            ctx.pop();
            // Reading stops at the first bad element; those before it keep their new values and
            // those after it their defaults.
            if (!ok) return false;
        }
        return true;
    }
    static Value write(const std::vector<T>& v) {
        Value a = Value::array();
        for (const auto& e : v) a.push(Codec<T>::write(e));
        return a;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CopyMap& map) {
        d.resize(s.size());
        // Elements go through their own codec instead of a plain vector assignment, so that
        // references nested in the array are remapped too.
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::copy(s[i], d[i], map);
    }
};

namespace detail {
// These two work on untyped memory: `self`, `src` and `dst` must point to objects of exactly the
// type that `type` describes.
bool readRecord(const TypeInfo& type, void* self, const Value& v, ReadContext& ctx);
void copyRecord(const TypeInfo& type, const void* src, void* dst, const CopyMap& map);
template <class T, class = void>
struct IsRecord : std::false_type {};
// A record is a type with staticType() that does not derive from Component. Components have
// staticType() too, but fields refer to them through Ref, so they must not be read in place as
// records.
template <class T>
struct IsRecord<T, std::void_t<decltype(T::staticType())>> : std::bool_constant<!std::is_base_of_v<Component, T>> {};
template <class T, class = void>
struct HasValueCodec : std::false_type {};
// Tests whether T::fromValue can be called with these three arguments. The record codec excludes
// such types, so one that has both staticType() and fromValue() uses its own reader instead of
// being ambiguous.
template <class T>
struct HasValueCodec<T, std::void_t<decltype(T::fromValue(std::declval<const Value&>(), std::declval<T&>(),
                                                          std::declval<ReadContext&>()))>> : std::true_type {};
}  // namespace detail

/// Plain records: a JSON object of their fields.
template <class T>
struct Codec<T, std::enable_if_t<detail::IsRecord<T>::value && !detail::HasValueCodec<T>::value>> {
    static std::string typeName() { return T::staticType().name; }
    static bool read(const Value& v, T& out, ReadContext& ctx) {
        return detail::readRecord(T::staticType(), &out, v, ctx);
    }
    static Value write(const T& r) { return writeFields(T::staticType(), &r); }
    // Copies through the type's description and passes the map on, so that references inside the
    // record can be remapped.
    static void copy(const T& s, T& d, const CopyMap& map) { detail::copyRecord(T::staticType(), &s, &d, map); }
};

/// Types that read themselves (asset names such as clips and sprites): `static bool
/// fromValue(const Value&, T&, ReadContext&)`, `Value toValue() const`, `static std::string
/// typeName()`.
template <class T>
struct Codec<T, std::enable_if_t<detail::HasValueCodec<T>::value>> {
    static std::string typeName() { return T::typeName(); }
    static bool read(const Value& v, T& out, ReadContext& ctx) { return T::fromValue(v, out, ctx); }
    static Value write(const T& x) { return x.toValue(); }
    static void copy(const T& s, T& d, const CopyMap& map) {
        // copyValue is optional: a type that holds references can supply it to use the map, and
        // one without it is assigned. AudioClip, for example, has none, so its name and length are
        // simply copied.
        if constexpr (requires { T::copyValue(s, d, map); }) T::copyValue(s, d, map);
        else d = s;
    }
};

/// Event bindings: an array of {"target": path, "component": type, "method": operation}.
template <>
struct Codec<Event> {
    static std::string typeName() { return "event"; }
    static bool read(const Value& v, Event& out, ReadContext& ctx);
    static Value write(const Event& e);
    static void copy(const Event& s, Event& d, const CopyMap& map);
};

}  // namespace horde
