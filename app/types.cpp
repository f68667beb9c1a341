// `horde types`: every reflected type from the one registry — component types with their
// fields (name, type, default) and bindable operations, and plain records — as text or JSON.
// It is the living list of what a scene document may name (docs/scene-format.md).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/loggable_text.h"

using namespace horde;

// The "(run-time)" mark and the bracketed attribute lines explained here are produced by
// printText; the JSON form carries them as "runTime" and "attributes".
static const char* kTypesHelp = R"(usage: horde types [--json] [NAME...]

Lists the types scene documents may name: each component type (and each plain record used as a
field value) with its base, its fields in declared order with their value type and default,
and its bindable operations with their argument type. Fields marked (run-time) are private
state shown in dumps that documents and scripts cannot set; [..] lines under a field are the
inspector attributes it carries. Names limit the list to those types.
)";

// Builds the one description that both the JSON and the text output are made from. Keys such as
// "base", "runTime", "attributes", "argument" and "note" are set only when there is something to
// say, so a reader has to test for them.
static Value describe(const TypeInfo& t) {
    Value v = Value::object();
    v.set("name", t.name);
    // A component type without a create function cannot be instantiated from a document, so it is
    // listed as abstract.
    v.set("kind", t.isComponent ? (t.create ? "component" : "abstract component") : "record");
    if (t.base) v.set("base", t.base->name);
    Value fields = Value::array();
    for (const FieldInfo* f : t.allFields()) {
        Value fv = Value::object();
        fv.set("name", f->name);
        fv.set("type", f->typeName);
        fv.set("default", f->defaultValue);
        if (f->runTime) fv.set("runTime", true);
        if (!f->attributeValues.empty()) {
            Value attributes = Value::array();
            for (const Value& a : f->attributeValues) attributes.push(a);
            fv.set("attributes", std::move(attributes));
        }
        fields.push(std::move(fv));
    }
    v.set("fields", std::move(fields));
    Value ops = Value::array();
    // Walks from the type up through its bases, so its own operations come before inherited ones.
    for (const TypeInfo* s = &t; s; s = s->base)
        for (const MethodInfo& m : s->methods) {
            Value mv = Value::object();
            mv.set("name", m.name);
            if (!m.argType.empty()) mv.set("argument", m.argType);
            ops.push(std::move(mv));
        }
    v.set("operations", std::move(ops));
    if (!t.notes.empty()) v.set("note", t.notes.front());
    return v;
}

// Relies on describe: name, kind, fields and operations are always set there and are used without
// a null test, while the optional keys are tested first.
static void printText(const Value& t) {
    // The parenthesis stays open so that the base can follow, giving a line such as "A (component,
    // from B)".
    std::string head = t.find("name")->asString() + " (" + t.find("kind")->asString();
    if (const Value* base = t.find("base")) head += ", from " + base->asString();
    std::printf("%s)\n", head.c_str());
    if (const Value* note = t.find("note")) std::printf("  %s\n", note->asString().c_str());
    for (const Value& f : t.find("fields")->asArray()) {
        // The default is printed as JSON, so a string shows its quotes and an empty one stays
        // visible. Longer names push the columns along instead of being cut.
        std::printf("  %-28s %-24s %s%s\n", f.find("name")->asString().c_str(), f.find("type")->asString().c_str(),
                    f.find("default")->toJson().c_str(), f.find("runTime") ? "  (run-time)" : "");
        if (const Value* attributes = f.find("attributes"))
            for (const Value& a : attributes->asArray()) std::printf("    [%s]\n", a.toJson().c_str());
    }
    for (const Value& m : t.find("operations")->asArray()) {
        const Value* arg = m.find("argument");
        std::printf("  %s(%s)\n", m.find("name")->asString().c_str(), arg ? arg->asString().c_str() : "");
    }
}

// Looks up all names before printing any type, so an unknown name gives status 2 and nothing on
// standard output.
int runTypes(int argc, char** argv) {
    bool json = false;
    std::vector<std::string> names;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kTypesHelp, stdout);
            return 0;
        }
        // Options and names may be mixed in any order. An empty argument counts as a name and goes
        // on to the lookup.
        if (a == "--json") json = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "horde types: unknown option '%s' (see horde types --help)\n", oneLineText(a).c_str());
            return 2;
        } else names.push_back(a);
    }
    auto& registry = TypeRegistry::instance();
    std::vector<const TypeInfo*> types;
    if (names.empty()) {
        types = registry.all();
    } else {
        // Types are listed in the order asked for, and a name given twice is listed twice.
        for (auto& n : names) {
            const TypeInfo* t = registry.find(n);
            if (!t) {
                std::vector<std::string> all;
                for (auto* x : registry.all()) all.push_back(x->name);
                std::string hint = closestName(n, all);
                // The joined hint is a temporary string that lives until the end of this full
                // statement, so its c_str() stays valid during the call.
                std::fprintf(stderr, "horde types: unknown type '%s'%s\n", oneLineText(n).c_str(),
                             hint.empty() ? "" : ("; did you mean '" + hint + "'?").c_str());
                return 2;
            }
            types.push_back(t);
        }
    }
    Value list = Value::array();
    for (const TypeInfo* t : types) list.push(describe(*t));
    if (json) {
        // The JSON is an array even when one name was given.
        std::printf("%s\n", list.toJson().c_str());
        return 0;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) std::printf("\n");
        printText(list[i]);
    }
    return 0;
}
