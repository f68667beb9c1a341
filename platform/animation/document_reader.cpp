/*
 * Turns members of a parsed JSON tree into typed, checked values. The helpers report problems
 * through fail(), which keeps the first error together with the path held at that moment, so
 * callers can stop at the first false. Scope objects push and pop that path, and one must still be
 * alive when fail() runs for the message to name the right place.
 */
#include "platform/animation/document_reader.h"

#include <cmath>

#include "platform/engine/loggable_text.h"

namespace horde {

bool DocumentReader::fail(std::string message) {
    if (!error_.empty()) return false;
    std::string pointer;
    // Joins the path as a JSON pointer: the keys bones, 3, parent give /bones/3/parent, and a key
    // a/b becomes a~1b so that its slash is not read as a separator.
    for (auto& key : path_) {
        pointer += '/';
        for (char c : key) {
            if (c == '~') pointer += "~0";
            else if (c == '/') pointer += "~1";
            else pointer += c;
        }
    }
    // Names from the document may hold control characters; keep the message on one line.
    error_ = source_ + ": " + oneLineText((pointer.empty() ? "/" : pointer) + ": " + message);
    return false;
}

bool DocumentReader::expectMembers(const Value& v, std::initializer_list<const char*> allowed) {
    if (!v.isObject()) return fail("expected an object");
    std::vector<std::string> names(allowed.begin(), allowed.end());
    for (const auto& [key, value] : v.asObject()) {
        bool known = false;
        for (auto& n : names) known = known || n == key;
        if (known) continue;
        std::string hint = closestName(key, names);
        // Entered so that the pointer ends at the unknown member rather than at the object holding
        // it.
        Scope s(*this, key);
        return fail("unknown member `" + key + "`" + (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
    }
    return true;
}

bool DocumentReader::requiredString(const Value& v, const char* key, std::string& out) {
    Scope s(*this, key);
    const Value* m = v.find(key);
    if (!m) return fail("missing");
    if (!m->isString()) return fail("expected a string");
    out = m->asString();
    return true;
}

bool DocumentReader::requiredName(const Value& v, const char* key, std::string& out) {
    if (!requiredString(v, key, out)) return false;
    if (out.empty()) {
        // The scope inside requiredString has already been left, so the key is entered again.
        Scope s(*this, key);
        return fail("expected a name, got an empty string");
    }
    return true;
}

bool DocumentReader::number(const Value& v, float& out) {
    // The 1e30 bound keeps the conversion to float in range.
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || std::fabs(v.asNumber()) > 1e30)
        return fail("expected a finite number");
    out = static_cast<float>(v.asNumber());
    return true;
}

// An absent member counts as success and leaves `out` at the caller's default. A value outside lo
// to hi, both included, fails and leaves `out` alone too.
bool DocumentReader::optionalNumber(const Value& v, const char* key, float& out, float lo, float hi) {
    const Value* m = v.find(key);
    if (!m) return true;
    Scope s(*this, key);
    float f;
    if (!number(*m, f)) return false;
    if (f < lo || f > hi) return fail("expected a number from " + Value(lo).toJson() + " to " + Value(hi).toJson());
    out = f;
    return true;
}

bool DocumentReader::optionalBool(const Value& v, const char* key, bool& out) {
    const Value* m = v.find(key);
    if (!m) return true;
    Scope s(*this, key);
    if (!m->isBool()) return fail("expected true or false");
    out = m->asBool();
    return true;
}

bool DocumentReader::vector3(const Value& v, Vector3& out) {
    if (!v.isArray() || v.size() != 3) return fail("expected [x, y, z]");
    for (int i = 0; i < 3; ++i) {
        Scope s(*this, std::to_string(i));
        // Components are written as they are read, so a failure at index 2 leaves x and y already
        // changed.
        if (!number(v[static_cast<size_t>(i)], out[i])) return false;
    }
    return true;
}

bool DocumentReader::boneName(const Value& v, HumanBodyBones& out) {
    if (!v.isString()) return fail("expected a bone name");
    out = humanBoneFromName(v.asString());
    if (out != HumanBodyBones::LastBone) return true;
    std::vector<std::string> names;
    for (int b = 0; b < kHumanBoneCount; ++b) names.emplace_back(humanBoneName(static_cast<HumanBodyBones>(b)));
    std::string hint = closestName(v.asString(), names);
    return fail("unknown bone `" + v.asString() + "`" + (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
}

bool DocumentReader::behaviour(const Value& v, const BehaviourType*& type,
                               std::shared_ptr<StateMachineBehaviour>& out) {
    if (!v.isObject()) return fail("expected {\"type\": behaviour type, fields...}");
    std::string name;
    if (!requiredName(v, "type", name)) return false;
    type = BehaviourRegistry::find(name);
    if (!type) {
        Scope s(*this, "type");
        return fail("unknown state behaviour `" + name + "`");
    }
    out = type->create();
    // Copies everything but the type tag, so that readRecord gets only the field values.
    Value fields = Value::object();
    for (const auto& [key, value] : v.asObject())
        if (key != "type") fields.set(key, value);
    // self() gives the pointer as the concrete type, which the reflected fields expect instead of
    // the base class.
    bool ok = detail::readRecord(*type->type, type->self(out.get()), fields, *this);
    // Reflected fields report through error(), which returns nothing, so a recorded error also
    // counts as failure.
    return ok && error_.empty();
}

// The binding is dropped and an error recorded, which behaviour() then sees in error_.
void DocumentReader::resolveLater(std::string, std::function<std::string(GameObject&)>) {
    fail("a controller document cannot refer to scene objects; leave this field to the behaviour");
}

}  // namespace horde
