// Reflection: one registry of every type's name, fields (name, type, default) and bindable
// operations. The scene loader, the template copier, the dump, the inspector and event
// bindings all read it; no other list of names exists.
//
// A component declares itself in its header with HORDE_COMPONENT(Type) and registers in its
// source file:
//     HORDE_REGISTER(Zombie_CS, Component) {
//         t.field("Health", &Zombie_CS::Health);
//         t.method("EnemyDamage", &Zombie_CS::EnemyDamage);
//     }
// Plain records (nested field values) use HORDE_RECORD(Type) { r.field(...); }.
#pragma once

#include <any>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"

namespace horde {

class GameObject;

/// Maps objects of a copied tree onto their copies.
class CopyMap {
public:
    void add(const Object* from, Object* to) { map_[from] = to; }
    /// The copy of `o` when it lies inside the copied tree, else `o` itself.
    Object* remap(Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? o : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

/// What a field reader may ask of the loader: errors at the current place, references resolved
/// once the whole document is built, templates by asset path.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Records an error at the current place; readers then return false.
    virtual void error(std::string message) = 0;
    /// Resolves `path` ("/A/B", "#id" or a template asset path) after the document is built;
    /// `bind` receives the object (never null) and returns an error text or "" on success.
    virtual void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) = 0;
    /// Enters a member or an element for error places.
    virtual void push(std::string_view key) = 0;
    virtual void pop() = 0;
    /// The document being read, for assets that resolve beside it; "" when not from a file.
    virtual std::string documentFile() const { return {}; }
    /// The scene document being built ("" when none): asset paths resolve beside it first.
    virtual std::string sceneFile() const { return ""; }
};

template <class E>
struct EnumNames;  // specialised by HORDE_ENUM: static constexpr const char* names[]

template <class T, class = void>
struct Codec;  // read/write/copy of one field type

/// Base of the attributes that decorate a field for the scene-authoring tool's inspector (a
/// header above it, drawn read-only…). They carry data for that drawing only and change nothing
/// in play. Attach one with TypeBuilder::attribute after declaring the field.
class FieldAttribute {
public:
    virtual ~FieldAttribute() = default;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    Value defaultValue;
    /// Run-time state (a private field the behaviour depends on): dumped and listed, never
    /// read from documents or scripts, never copied (a copy starts with its own).
    bool runTime = false;
    std::vector<std::shared_ptr<const FieldAttribute>> attributes;  // for the inspector
    /// Each attribute as `horde types` lists it: {"type", its fields…}.
    std::vector<Value> attributeValues;
    std::function<bool(void* self, const Value&, ReadContext&)> read;
    std::function<Value(const void* self)> write;
    std::function<void(const void* src, void* dst, const CopyMap&)> copy;
};

struct MethodInfo {
    std::string name;
    std::string argType;  // the argument's field type name (or C++ type), "" for none; several: "a, b"
    /// Each argument's type, in order; an operation of two or more takes them as one
    /// std::vector<std::any> argument.
    std::vector<std::string> argTypes;
    std::function<void(void* self, const std::any& arg)> invoke;
    /// invoke, with an exception thrown by the operation logged as an error instead of escaping.
    void call(Component* self, const std::any& arg = {}) const;
};

/// The per-frame hooks, as bits: a component takes part only in the passes its type overrides.
enum FrameHook : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kOnGUIHook = 8,
    kAllFrameHooks = 15,
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    /// FrameHook bits of the hooks this type (or a base) overrides; `cppType` is the class they
    /// were read from (a subclass without a type of its own takes part in every pass).
    uint8_t frameHooks = kAllFrameHooks;
    const std::type_info* cppType = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;                       // declared order, own fields only
    std::vector<MethodInfo> methods;
    std::vector<std::string> notes;  // one-line descriptions for docs (optional)
    /// Checks a built component once a document's references are resolved; problems go to the
    /// context (at the component's place, members pushed as usual) and refuse the document.
    std::function<void(const Component&, ReadContext&)> check;

    const FieldInfo* findField(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
    /// Every field, base types' first.
    std::vector<const FieldInfo*> allFields() const;
    bool isA(const TypeInfo& other) const;
    bool isA(std::string_view otherName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(std::string name);
    const TypeInfo* find(std::string_view name) const;
    /// Closest registered names for "did you mean" hints.
    std::string suggest(std::string_view name, const std::vector<std::string>& candidates) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

/// Closest candidate within a small edit distance, or "".
std::string closestName(std::string_view name, const std::vector<std::string>& candidates);

/// Writes a whole reflected instance as a Value object (fields in declared order).
Value writeFields(const TypeInfo& type, const void* self);

namespace detail {
template <class T>
void* asSelf(T* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<Component*>(p);
    else return p;
}
template <class T>
T* fromSelf(void* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(p));
    else return static_cast<T*>(p);
}
template <class T>
const T* fromSelf(const void* p) {
    return fromSelf<T>(const_cast<void*>(p));
}

/// Reads a script's value with `read`; references in it resolve at once in the running world.
bool readArgument(const std::function<bool(ReadContext&)>& read);

template <class A>
bool convertArg(const std::any& in, A& out) {
    using D = std::decay_t<A>;
    if (auto* p = std::any_cast<D>(&in)) {
        out = *p;
        return true;
    }
    // An object stands for itself or, where a component is wanted, for its component of that type.
    if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_base_of_v<Component, P>) {
            if (auto* g = std::any_cast<GameObject*>(&in))
                return *g && (out = (*g)->template GetComponent<P>()) != nullptr;
        }
    }
    // An object stands for a reference to itself, or to its component of the referenced type.
    if constexpr (requires { typename D::Referenced; }) {
        using P = typename D::Referenced;
        if (auto* g = std::any_cast<GameObject*>(&in)) {
            if (!*g) return out = nullptr, true;
            if constexpr (std::is_same_v<P, GameObject>) return out = *g, true;
            else {
                out = (*g)->template GetComponent<P>();
                return static_cast<bool>(out);
            }
        }
    }
    // A record (a JSON object of its fields) is read as a scene document writes it.
    if constexpr (requires { D::staticType(); } && !std::is_base_of_v<Component, D>) {
        if (auto* v = std::any_cast<Value>(&in))
            return readArgument([&](ReadContext& ctx) { return Codec<D>::read(*v, out, ctx); });
    }
    if constexpr (std::is_arithmetic_v<D>) {
        // Numbers the parameter cannot hold are refused (converting them is undefined).
        auto fits = [](double x) {
            return x >= static_cast<double>(std::numeric_limits<D>::lowest()) &&
                   x <= static_cast<double>(std::numeric_limits<D>::max());
        };
        if (auto* d = std::any_cast<double>(&in)) return fits(*d) && (out = static_cast<D>(*d), true);
        if (auto* f = std::any_cast<float>(&in)) return fits(*f) && (out = static_cast<D>(*f), true);
        if (auto* i = std::any_cast<int>(&in)) return fits(*i) && (out = static_cast<D>(*i), true);
        if (auto* b = std::any_cast<bool>(&in)) return out = static_cast<D>(*b), true;
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::any_cast<const char*>(&in)) return out = *s, true;
    }
    return false;
}
void reportBadArgument(std::string_view method, std::string_view expected);
std::string demangledName(const char* mangled);
/// How an operation's argument type reads in listings: its field type name where it has one.
template <class D>
std::string argumentTypeName() {
    if constexpr (std::is_pointer_v<D> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, GameObject>)
        return "object";
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<D>>>)
        return "component " + std::remove_cv_t<std::remove_pointer_t<D>>::staticType().name;
    else if constexpr (requires { Codec<D>::typeName(); }) return Codec<D>::typeName();
    else return demangledName(typeid(D).name());
}
/// One argument of several, converted; false when it cannot be.
template <class A>
bool convertOne(const std::any& in, std::decay_t<A>& out) {
    if (!in.has_value()) return true;  // left at its default
    return convertArg(in, out);
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    /// The type being registered (T::staticType() is not ready until registration ends).
    const TypeInfo& type() const { return info_; }

    template <class F>
    TypeBuilder& field(const char* name, F T::*member) {
        refuseCollision(name);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<F>::typeName();
        f.read = [member](void* self, const Value& v, ReadContext& ctx) {
            return Codec<F>::read(v, detail::fromSelf<T>(self)->*member, ctx);
        };
        f.write = [member](const void* self) { return Codec<F>::write(detail::fromSelf<T>(self)->*member); };
        f.copy = [member](const void* src, void* dst, const CopyMap& map) {
            Codec<F>::copy(detail::fromSelf<T>(src)->*member, detail::fromSelf<T>(dst)->*member, map);
        };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            static const T defaults{};
            f.defaultValue = Codec<F>::write(defaults.*member);
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Run-time state read through `get(const T&)` (a const accessor of a private field, say):
    /// written in dumps as a field of its type would be, refused in documents and scripts.
    template <class G>
    TypeBuilder& state(const char* name, G get) {
        refuseCollision(name);
        using F = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = name;
        f.runTime = true;
        if constexpr (std::is_same_v<F, Value>) {
            f.typeName = "run-time value";
            f.write = [get](const void* self) { return get(*detail::fromSelf<T>(self)); };
        } else {
            f.typeName = Codec<F>::typeName();
            f.write = [get](const void* self) { return Codec<F>::write(get(*detail::fromSelf<T>(self))); };
        }
        f.read = [n = f.name](void*, const Value&, ReadContext& ctx) {
            ctx.error("`" + n + "` is run-time state; it cannot be set");
            return false;
        };
        f.copy = [](const void*, void*, const CopyMap&) {};
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            static const T defaults{};
            f.defaultValue = f.write(detail::asSelf(const_cast<T*>(&defaults)));
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R>
    TypeBuilder& method(const char* name, R (T::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.invoke = [fn](void* self, const std::any&) { (detail::fromSelf<T>(self)->*fn)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class A>
    TypeBuilder& method(const char* name, R (T::*fn)(A)) {
        MethodInfo m;
        m.name = name;
        m.argType = detail::argumentTypeName<std::decay_t<A>>();
        m.argTypes = {m.argType};
        m.invoke = [fn, n = m.name, expected = m.argType](void* self, const std::any& arg) {
            using D = std::decay_t<A>;
            if constexpr (std::is_default_constructible_v<D>) {
                D a{};
                if (!arg.has_value() || detail::convertArg(arg, a)) (detail::fromSelf<T>(self)->*fn)(a);
                else detail::reportBadArgument(n, expected);
            } else {
                // A record built only by its constructor (a damage record): the message must
                // carry one.
                if (auto* a = std::any_cast<D>(&arg)) (detail::fromSelf<T>(self)->*fn)(*a);
                else detail::reportBadArgument(n, expected);
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    /// An operation of two or more arguments, given as one std::vector<std::any> of them.
    template <class R, class A, class B, class... More>
    TypeBuilder& method(const char* name, R (T::*fn)(A, B, More...)) {
        return operation<A, B, More...>(name, [fn](T& self, A a, B b, More... more) { (self.*fn)(a, b, more...); });
    }
    /// A bindable operation that is not a member function (a static one, say): `fn(self, args...)`.
    template <class... Args, class F>
    TypeBuilder& operation(const char* name, F fn) {
        MethodInfo m;
        m.name = name;
        (m.argTypes.push_back(detail::argumentTypeName<std::decay_t<Args>>()), ...);
        for (size_t i = 0; i < m.argTypes.size(); ++i) m.argType += (i ? ", " : "") + m.argTypes[i];
        m.invoke = [fn, n = m.name, expected = m.argType](void* self, const std::any& arg) {
            std::tuple<std::decay_t<Args>...> values{};
            const auto* list = std::any_cast<std::vector<std::any>>(&arg);
            bool ok = true;
            if constexpr (sizeof...(Args) == 1) {
                ok = detail::convertOne<Args...>(list && list->size() == 1 ? (*list)[0] : arg, std::get<0>(values));
            } else if (arg.has_value()) {
                ok = list && list->size() == sizeof...(Args)&& [&]<size_t... I>(std::index_sequence<I...>) {
                    return (detail::convertOne<Args>((*list)[I], std::get<I>(values)) && ...);
                }
                (std::index_sequence_for<Args...>{});
            }
            if (!ok) return detail::reportBadArgument(n, expected);
            std::apply([&](auto&... a) { fn(*detail::fromSelf<T>(self), a...); }, values);
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    /// Decorates the field declared last with an inspector attribute.
    template <class A>
    TypeBuilder& attribute(A a) {
        static_assert(std::is_base_of_v<FieldAttribute, A>, "inspector attributes derive from FieldAttribute");
        if (info_.fields.empty()) return *this;
        FieldInfo& f = info_.fields.back();
        Value listed = Value::object();
        if constexpr (requires { A::staticType(); }) {
            listed.set("type", A::staticType().name);
            const Value fields = writeFields(A::staticType(), &a);
            for (const auto& [key, v] : fields.asObject()) listed.set(key, v);
        } else {
            listed.set("type", detail::demangledName(typeid(A).name()));
        }
        f.attributeValues.push_back(std::move(listed));
        f.attributes.push_back(std::make_shared<const A>(std::move(a)));
        return *this;
    }
    /// Refuses documents whose component of this type `fn` reports a problem of.
    template <class F>
    TypeBuilder& check(F fn) {
        info_.check = [fn](const Component& c, ReadContext& ctx) { fn(static_cast<const T&>(c), ctx); };
        return *this;
    }
    TypeBuilder& note(std::string text) {
        info_.notes.push_back(std::move(text));
        return *this;
    }

private:
    /// A component's entry in documents, dumps and `set` events holds its fields beside the
    /// keys "type" and "enabled"; a field of the same name, or one named like a field of a base
    /// type, could not be told apart there. Such a registration is a programming error.
    void refuseCollision(std::string_view name) const {
        if (!info_.isComponent) return;
        if (name == "type" || name == "enabled")
            throw std::logic_error(info_.name + ": a field may not be named `" + std::string(name) +
                                   "`, which is a key of every component entry");
        if (info_.findField(name))
            throw std::logic_error(info_.name + ": the field `" + std::string(name) + "` is registered twice");
    }
    TypeInfo& info_;
};

namespace detail {
// A hook counts as overridden when T's own name for it is not Component's; one T declares but
// keeps out of reach counts too.
#define HORDE_FRAME_HOOK_BIT(Hook, Bit)                                                        \
    if constexpr (requires { &T::Hook; }) {                                                    \
        if constexpr (!std::is_same_v<decltype(&T::Hook), void (Component::*)()>) bits |= Bit; \
    } else {                                                                                   \
        bits |= Bit;                                                                           \
    }
template <class T>
constexpr uint8_t frameHooksOf() {
    uint8_t bits = 0;
    HORDE_FRAME_HOOK_BIT(FixedUpdate, kFixedUpdateHook)
    HORDE_FRAME_HOOK_BIT(Update, kUpdateHook)
    HORDE_FRAME_HOOK_BIT(LateUpdate, kLateUpdateHook)
    HORDE_FRAME_HOOK_BIT(OnGUI, kOnGUIHook)
    return bits;
}
#undef HORDE_FRAME_HOOK_BIT
}  // namespace detail

template <class T, class Base>
TypeInfo& registerComponentType(const char* name) {
    TypeInfo& info = TypeRegistry::instance().add(name);
    info.isComponent = true;
    info.frameHooks = detail::frameHooksOf<T>();
    info.cppType = &typeid(T);
    if constexpr (!std::is_same_v<Base, Component>) info.base = &Base::staticType();
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    return info;
}

}  // namespace horde

/// Inside a polymorphic reflected class: declares its type (components, animator state behaviours,
/// AI steps).
#define HORDE_REFLECTED(Type)                     \
public:                                           \
    static const ::horde::TypeInfo& staticType(); \
    const ::horde::TypeInfo& typeInfo() const override { return staticType(); }

/// Defines Type::staticType(): `registration` (in parentheses when it holds commas) makes the
/// TypeInfo once, then the block that follows the macro describes its fields through `param`, a
/// TypeBuilder. The type registers itself at start-up.
#define HORDE_DEFINE_TYPE(Type, registration, param)                                              \
    static void hordeDescribe_##Type(::horde::TypeBuilder<Type>& param);                          \
    const ::horde::TypeInfo& Type::staticType() {                                                 \
        static const ::horde::TypeInfo& info = []() -> const ::horde::TypeInfo& {                 \
            ::horde::TypeInfo& i = const_cast<::horde::TypeInfo&>(registration);                  \
            ::horde::TypeBuilder<Type> b(i);                                                      \
            hordeDescribe_##Type(b);                                                              \
            return i;                                                                             \
        }();                                                                                      \
        return info;                                                                              \
    }                                                                                             \
    [[maybe_unused]] static const ::horde::TypeInfo& hordeRegistered_##Type = Type::staticType(); \
    static void hordeDescribe_##Type([[maybe_unused]] ::horde::TypeBuilder<Type>& param)

/// Inside a component class: declares its reflected type.
#define HORDE_COMPONENT(Type) HORDE_REFLECTED(Type)

/// In the component's source file: registers the type; the block receives `t`, a TypeBuilder.
#define HORDE_REGISTER(Type, Base) HORDE_DEFINE_TYPE(Type, (::horde::registerComponentType<Type, Base>(#Type)), t)

/// A plain record type usable as a field value; declare `static const TypeInfo& staticType();`
/// in the record with HORDE_RECORD_DECL and register it in its source with HORDE_RECORD.
#define HORDE_RECORD_DECL(Type) \
public:                         \
    static const ::horde::TypeInfo& staticType();

#define HORDE_RECORD(Type) HORDE_DEFINE_TYPE(Type, (::horde::TypeRegistry::instance().add(#Type)), r)

/// Names of a plain enum whose values run 0, 1, 2… : HORDE_ENUM(WeaponMode, "AUTO", "SEMI").
#define HORDE_ENUM(E, ...)                                    \
    template <>                                               \
    struct horde::EnumNames<E> {                              \
        static constexpr const char* names[] = {__VA_ARGS__}; \
        static constexpr const char* typeName = #E;           \
    }

#include "platform/engine/codecs.h"
