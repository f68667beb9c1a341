/*
 * Looks up fields and methods by name along a type's base chain, and uses those tables to write,
 * read and copy objects and to run events. Readers take a Value and report problems to a
 * ReadContext, naming the item at fault by push, so each push needs its pop on every way out.
 * References to game objects are handed to the context as a path and a function to run on the
 * object found. Event bindings hold names that are checked when read and looked up again at each
 * invocation.
 */
#include "platform/engine/reflect.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/world.h"

namespace horde {

// The search goes from the type itself towards its bases, so a field declared in a derived type
// hides a base's field of the same name.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

// Fields come base first: for C deriving from B deriving from A, those of A, then B, then C.
// Unlike findField, this doesn't hide a base's field that a derived type names again; both are
// listed.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Compares addresses, which works because TypeRegistry::add keeps a single TypeInfo for a name. A
// type counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::isA(std::string_view otherName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == otherName) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Adding a name again returns the entry already there, with whatever was registered in it. Entries
// are held by pointer, so a TypeInfo keeps its address, which base links and isA rely on, as more
// are added.
TypeInfo& TypeRegistry::add(std::string name) {
    auto& slot = types_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = std::move(name);
    }
    return *slot;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : types_) out.push_back(t.get());
    return out;
}

// Counts the insertions, deletions and substitutions that turn a into b, ignoring case: "Helth"
// and "health" are 1 apart. Only two rows of the table are kept; prev[j] is the cost of turning
// the characters of a handled so far into the first j of b.
static size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    // The swap has left the last finished row in prev; for an empty a this is the starting row,
    // giving b's length.
    return prev[b.size()];
}

std::string closestName(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    // The first distance that is too far: a 5-letter name accepts up to 2 edits, a 12-letter one
    // up to 4. The strict comparison below keeps the earliest candidate on a tie, and an empty
    // result means none was near enough.
    size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
    for (const auto& c : candidates) {
        size_t d = editDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string TypeRegistry::suggest(std::string_view name, const std::vector<std::string>& candidates) const {
    return closestName(name, candidates);
}

Value writeFields(const TypeInfo& type, const void* self) {
    Value out = Value::object();
    for (const FieldInfo* f : type.allFields()) out.set(f->name, f->write(self));
    return out;
}

namespace detail {

namespace {
/// Where a script's argument is read: references resolve at once; any error fails the read.
class ArgumentContext final : public ReadContext {
public:
    void error(std::string) override { failed = true; }
    // A non-empty string from bind is its error message; here the text is dropped and only the
    // failure kept.
    void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) override {
        GameObject* o = World::current().Find(path);
        if (!o || !bind(*o).empty()) failed = true;
    }
    void push(std::string_view) override {}
    void pop() override {}
    bool failed = false;
};
}  // namespace

// Both results are needed: a codec can return true after handing over a reference that then failed
// to resolve, since resolveLater returns nothing.
bool readArgument(const std::function<bool(ReadContext&)>& read) {
    ArgumentContext ctx;
    return read(ctx) && !ctx.failed;
}

}  // namespace detail

// Exceptions end here as log lines, so one failing operation doesn't keep Event::Invoke from
// running the bindings after it.
void MethodInfo::call(Component* self, const std::any& arg) const {
    try {
        invoke(self, arg);
    } catch (const std::exception& e) {
        Log::Error("operation " + name + " of " + self->typeInfo().name + " on " + self->gameObject()->path() +
                   " failed: " + e.what());
    } catch (...) {
        Log::Error("operation " + name + " of " + self->typeInfo().name + " on " + self->gameObject()->path() +
                   " failed");
    }
}

namespace detail {

// The demangler allocates its result with malloc, hence the free after copying it. A name it can't
// decode is returned as it came.
std::string demangledName(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

void reportBadArgument(std::string_view method, std::string_view expected) {
    Log::Error("operation " + std::string(method) + " received an argument of the wrong type (expected " +
               std::string(expected) + ")");
}

// `out` must have room for maxCount floats. With a shorter array the floats past its end keep
// their values, and a bad element leaves those before it already written.
bool readFloats(const Value& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx) {
    if (!v.isArray() || v.size() < minCount || v.size() > maxCount) {
        ctx.error(minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                       : "expected an array of " + std::to_string(minCount) + " to " +
                                             std::to_string(maxCount) + " numbers");
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        // Written as a negated <= so that NaN, for which every comparison is false, is refused
        // too. The range must be checked before the cast, which is undefined for a double beyond a
        // float's range.
        if (!v[i].isNumber() || !(std::fabs(v[i].asNumber()) <= std::numeric_limits<float>::max())) {
            ctx.push(std::to_string(i));
            ctx.error("expected a finite number within the range of a float");
            ctx.pop();
            return false;
        }
        out[i] = static_cast<float>(v[i].asNumber());
    }
    return true;
}

// Only fields named in v are written; the others keep what self already holds. Reading stops at
// the first failure, with the earlier fields already changed.
bool readRecord(const TypeInfo& type, void* self, const Value& v, ReadContext& ctx) {
    if (!v.isObject()) return ctx.error("expected an object with fields of " + type.name), false;
    for (const auto& [key, value] : v.asObject()) {
        const FieldInfo* f = type.findField(key);
        ctx.push(key);
        if (!f) {
            std::vector<std::string> names;
            for (auto* fi : type.allFields()) names.push_back(fi->name);
            std::string hint = closestName(key, names);
            ctx.error("unknown field `" + key + "` on " + type.name +
                      (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
            ctx.pop();
            return false;
        }
        bool ok = f->read(self, value, ctx);
        ctx.pop();
        if (!ok) return false;
    }
    return true;
}

void copyRecord(const TypeInfo& type, const void* src, void* dst, const CopyMap& map) {
    for (const FieldInfo* f : type.allFields()) f->copy(src, dst, map);
}

}  // namespace detail

// A number is taken as the bits themselves, an array as the layers to set: 5 and [0, 2] give the
// same mask. An empty array gives 0, and a failed read leaves `out` as it was.
bool Codec<LayerMask>::read(const Value& v, LayerMask& out, ReadContext& ctx) {
    if (v.isIntegral() && v.asNumber() >= 0 && v.asNumber() <= 4294967295.0) {
        out.value = static_cast<uint32_t>(v.asNumber());
        return true;
    }
    if (v.isArray()) {
        uint32_t bits = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].isIntegral() || v[i].asNumber() < 0 || v[i].asNumber() > 31) {
                ctx.push(std::to_string(i));
                ctx.error("expected a layer index 0..31");
                ctx.pop();
                return false;
            }
            bits |= 1u << static_cast<int>(v[i].asNumber());
        }
        out.value = bits;
        return true;
    }
    ctx.error("expected a layer mask: a whole number or an array of layer indices");
    return false;
}

bool Codec<Event>::read(const Value& v, Event& out, ReadContext& ctx) {
    if (!v.isArray()) return ctx.error("expected an array of bindings {target, component, method}"), false;
    // Sized once, before the loop: the functions given to resolveLater keep pointers to these
    // elements, so the bindings must be neither resized nor moved until the references are
    // resolved.
    out.bindings.assign(v.size(), {});
    for (size_t i = 0; i < v.size(); ++i) {
        ctx.push(std::to_string(i));
        const Value& b = v[i];
        const Value* target = b.find("target");
        const Value* component = b.find("component");
        const Value* method = b.find("method");
        if (!b.isObject() || !target || !target->isString() || !component || !component->isString() || !method ||
            !method->isString()) {
            ctx.error("expected a binding {\"target\": path, \"component\": type, \"method\": operation}");
            ctx.pop();
            return false;
        }
        const TypeInfo* type = TypeRegistry::instance().find(component->asString());
        if (!type) {
            // Two names are pushed at this point, the binding's index and this one, so leaving
            // takes two pops.
            ctx.push("component");
            ctx.error("unknown type `" + component->asString() + "`");
            ctx.pop();
            ctx.pop();
            return false;
        }
        if (!type->findMethod(method->asString())) {
            ctx.push("method");
            ctx.error(type->name + " has no bindable operation `" + method->asString() + "`");
            ctx.pop();
            ctx.pop();
            return false;
        }
        EventBinding* slot = &out.bindings[i];
        slot->component = component->asString();
        slot->method = method->asString();
        std::string typeName = type->name;
        // The target is set only when the context finds the object. The type's name is captured by
        // value because the function may run after this loop iteration has ended.
        ctx.resolveLater(target->asString(), [slot, typeName](GameObject& go) -> std::string {
            slot->target = &go;
            if (!go.GetComponentByTypeName(typeName)) return "object " + go.name() + " has no " + typeName;
            return "";
        });
        ctx.pop();
    }
    return true;
}

Value Codec<Event>::write(const Event& e) {
    Value a = Value::array();
    for (const auto& b : e.bindings) {
        Value o = Value::object();
        GameObject* t = b.target.get();
        o.set("target", t ? Value(t->path()) : Value());
        o.set("component", b.component);
        o.set("method", b.method);
        a.push(std::move(o));
    }
    return a;
}

// Copies the bindings but not the listeners. Each target goes through the map, so that a copied
// group of objects can refer to its own members rather than the originals.
void Codec<Event>::copy(const Event& s, Event& d, const CopyMap& map) {
    d.bindings = s.bindings;
    for (auto& b : d.bindings) b.target = static_cast<GameObject*>(map.remap(b.target.get()));
}

namespace {
// Events that call operations that invoke events again (a timer whose event fires the timer
// itself, two that fire each other) would recurse until the stack runs out, or fan out without
// end. Nested invocations are bounded in depth and in number per outermost invocation; past
// either bound the invocation is dropped with one error line.
constexpr int kMaxEventDepth = 16;
constexpr int kMaxNestedEvents = 1024;
// Shared by all events on a thread, so a chain running through different events is counted as one.
// Zero means no invocation is under way.
thread_local int g_eventDepth = 0;
// Bounds fan-out, which depth alone doesn't: events that each invoke two more would make 2 + 4 +
// ... + 32768 = 65534 nested invocations within 16 levels.
thread_local int g_nestedEvents = 0;
thread_local bool g_eventRefusalLogged = false;
}  // namespace

void Event::Invoke(const std::any& arg) const {
    // The outermost invocation starts the counts afresh and isn't itself counted as nested. The
    // 1024th nested one still runs and the 1025th is dropped; those refused for depth don't add to
    // the number.
    if (g_eventDepth == 0) {
        g_nestedEvents = 0;
        g_eventRefusalLogged = false;
    } else if (g_eventDepth >= kMaxEventDepth || ++g_nestedEvents > kMaxNestedEvents) {
        if (!g_eventRefusalLogged) {
            g_eventRefusalLogged = true;
            Log::Error("events nested more than " + std::to_string(kMaxEventDepth) + " deep or " +
                       std::to_string(kMaxNestedEvents) + " in one chain (a binding invokes its own event " +
                       "again?); the rest of the chain is dropped");
        }
        return;
    }
    // The destructor lowers the depth even when a listener throws. Otherwise it would never return
    // to 0, and later outermost invocations would be taken for nested ones and in the end refused.
    struct Depth {
        Depth() { ++g_eventDepth; }
        ~Depth() { --g_eventDepth; }
    } depth;
    // After these two copies the event's own members aren't touched again. Bindings or listeners
    // added by a call first run at the next invocation, and removed ones still run in this one.
    auto bindings = this->bindings;  // a call may change the event
    auto listeners = listeners_;
    for (const auto& b : bindings) {
        // A binding whose target, component or method can't be found now is skipped without a
        // message.
        GameObject* t = b.target.get();
        if (!t) continue;
        Component* c = t->GetComponentByTypeName(b.component);
        if (!c) continue;
        if (const MethodInfo* m = c->typeInfo().findMethod(b.method)) m->call(c, arg);
    }
    for (const auto& l : listeners) l();
}

}  // namespace horde
