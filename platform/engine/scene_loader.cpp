/*
 * Turns JSON text into a tree of objects that have not woken, or into one error string.
 * SceneLoader parses the text and hands it to a DocumentBuilder, which creates objects and
 * components as it walks the entries, tracks the current place for messages and sets references
 * aside. Once the roots exist, resolve() binds those references and then runs the type checks. A
 * template named in a document is loaded through the World, which also holds the nesting depth and
 * object count shared by nested builds. The first error is kept and the half-built tree is
 * dropped.
 */
#include "platform/engine/scene_loader.h"

#include <filesystem>

#include "platform/engine/asset_path.h"
#include "platform/engine/json_file.h"
#include "platform/engine/loggable_text.h"
#include "platform/engine/world.h"

namespace horde {

namespace fs = std::filesystem;

namespace {

// Escapes one key for a JSON Pointer, where `/` separates steps and `~` starts an escape: `a/b~c`
// becomes `a~1b~0c`. Otherwise a key holding a slash would read as two steps in an error's place.
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The members buildObject accepts, and the candidates for its spelling hint. A new member needs an
// entry here as well as a readMember call there, or it is refused as unknown before it is read.
const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                             "scale", "components", "children", "template", "set"};

// Names come in component order, so two objects with the same components in a different order do
// not compare equal.
std::vector<std::string> componentTypes(const GameObject& o) {
    std::vector<std::string> types;
    for (const auto& c : o.components()) types.push_back(c->typeInfo().name);
    return types;
}

/// An event of `o` bound twice to one operation runs it twice a click.
void warnAboutDoubleBindings(World& world, const std::string& file, const GameObject& o) {
    for (const auto& c : o.components())
        for (const FieldInfo* field : c->typeInfo().allFields()) {
            // Bindings are compared in their written form, so equality covers whatever that value
            // holds, not just the component and method named in the warning.
            if (field->typeName != "event") continue;
            Value bindings = field->write(c.get());
            for (size_t i = 0; i < bindings.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (bindings[i] == bindings[j]) {
                        world.log(LogLevel::Warning, file + ": " + o.path() + ": " + c->typeInfo().name + "." +
                                                         field->name + " binds " +
                                                         bindings[i].find("component")->asString() + "." +
                                                         bindings[i].find("method")->asString() + " twice");
                        // One warning for each repeated binding, however many earlier ones it
                        // equals: three equal bindings give two warnings.
                        break;
                    }
        }
}

/// Warns about what a document most likely holds by mistake, though it loads: two siblings of
/// one name with the same components (a copied entry; paths reach only the first), and double
/// bindings, through the whole tree under `siblings`.
void warnAboutDuplicates(World& world, const std::string& file,
                         const std::vector<std::unique_ptr<GameObject>>& siblings) {
    for (size_t i = 0; i < siblings.size(); ++i) {
        const GameObject& o = *siblings[i];
        // Looks only at earlier siblings, so a pair is reported once, on its later member.
        for (size_t j = 0; j < i; ++j)
            if (siblings[j]->name() == o.name() && componentTypes(*siblings[j]) == componentTypes(o)) {
                world.log(LogLevel::Warning,
                          file + ": " + o.path() +
                              ": two objects of this name with the same components; paths find only the first");
                break;
            }
        warnAboutDoubleBindings(world, file, o);
        warnAboutDuplicates(world, file, o.children());
    }
}

}  // namespace

/// One document being built: its place for errors, and references to resolve at the end.
class DocumentBuilder final : public ReadContext {
public:
    // Only the outermost builder resets the shared count and chooses the scene path; one nested
    // inside it finds loadDepth_ above 0 and adds to the running count. A template loaded outside
    // any other load takes the active scene's path.
    DocumentBuilder(World& world, std::string file, bool buildingTemplate)
        : world_(world), file_(std::move(file)), template_(buildingTemplate) {
        if (world_.loadDepth_++ == 0) {  // templates count towards their scene, and resolve beside it
            world_.loadObjects_ = 0;
            world_.loadScene_ = buildingTemplate ? world_.activeScene().path() : file_;
        }
    }
    std::string sceneFile() const override { return world_.loadScene_; }
    // Runs on early returns and exceptions too, so the depth comes back to 0 and the next
    // outermost load starts a fresh count.
    ~DocumentBuilder() { --world_.loadDepth_; }

    // Keeps the first message and drops later ones. The place is taken at this moment, so callers
    // push the key before reporting and pop it after.
    void error(std::string message) override {
        if (!failed_) {
            failed_ = true;
            message_ = oneLineText(file_ + ": " + pointer() + ": " + message);  // it quotes the document
        }
    }
    void push(std::string_view key) override { place_.push_back(escapePointer(key)); }
    void pop() override { place_.pop_back(); }
    // The pointer and the field slot are stored now because both will have moved on when resolve()
    // runs, and its message must still name the place where the reference stood.
    void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) override {
        pending_.push_back({std::move(path), std::move(bind), pointer(), reading_});
    }
    std::string documentFile() const override { return file_; }
    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }

    // Joins keys that push() has already escaped, for example `/objects/0/components/1/Target`;
    // the document's root shows as `/`.
    std::string pointer() const {
        if (place_.empty()) return "/";
        std::string p;
        for (auto& k : place_) p += "/" + k;
        return p;
    }

    /// Builds one object entry (and its subtree) under `parent`, or as a new root.
    std::unique_ptr<GameObject> buildObject(const Value& v, GameObject* parent) {
        // The comma operator reports the problem and then yields nullptr, a form used throughout
        // this class. On failures further down, `obj` still owns what was built, so the partial
        // subtree is freed on return.
        if (!v.isObject()) return error("expected an object entry {name, components, children…}"), nullptr;
        // Unknown members are refused before an object is made, so a misspelt `postion` is an
        // error rather than a silently kept default.
        for (const auto& [key, _] : v.asObject()) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || key == k;
            if (!known) {
                std::vector<std::string> names(std::begin(kObjectKeys), std::end(kObjectKeys));
                std::string hint = closestName(key, names);
                push(key);
                error("unknown member `" + key + "` of an object" +
                      (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
                pop();
                return nullptr;
            }
        }
        if (!countObjects(1)) return nullptr;
        std::unique_ptr<GameObject> obj;
        // A template gives the starting object and the members below are read over it: absent ones
        // keep the template's values, while `components` and `children` add to what the copy
        // already holds.
        if (const Value* t = v.find("template")) {
            push("template");
            obj = instantiateTemplate(*t, parent);
            pop();
            if (!obj) return nullptr;
        } else {
            obj = std::make_unique<GameObject>("GameObject");
            obj->isTemplate_ = template_;
            obj->world_ = &world_;
            // The child knows its parent from here on, but it joins the parent's children_ only
            // after it is complete, so a failed child never enters that list.
            obj->transform_.parent_ = parent;
        }
        GameObject& o = *obj;
        if (!readMember(v, "name", [&](const Value& x) { return readString(x, o.name_); })) return nullptr;
        if (!readMember(v, "tag", [&](const Value& x) { return readString(x, o.tag_); })) return nullptr;
        // The whole-number and range tests come before the cast to uint8_t, which would otherwise
        // turn 256 into 0 and 2.5 into 2.
        if (!readMember(v, "layer", [&](const Value& x) {
                if (!x.isIntegral() || x.asNumber() < 0 || x.asNumber() > 31)
                    return error("expected a layer 0..31"), false;
                o.transform_.layer_ = static_cast<uint8_t>(x.asNumber());
                return true;
            }))
            return nullptr;
        if (!readMember(v, "active", [&](const Value& x) { return Codec<bool>::read(x, o.activeSelf_, *this); }))
            return nullptr;
        if (!readMember(v, "position",
                        [&](const Value& x) { return Codec<Vector3>::read(x, o.transform_.localPosition_, *this); }))
            return nullptr;
        if (!readMember(v, "rotation",
                        [&](const Value& x) { return Codec<Quaternion>::read(x, o.transform_.localRotation_, *this); }))
            return nullptr;
        if (!readMember(v, "scale",
                        [&](const Value& x) { return Codec<Vector3>::read(x, o.transform_.localScale_, *this); }))
            return nullptr;
        // The order of these three reads matters, whatever the order in the document: `set` looks
        // up children by path and components by type, so both must be in place first.
        if (!readMember(v, "components", [&](const Value& x) { return buildComponents(x, o); })) return nullptr;
        if (!readMember(v, "children", [&](const Value& x) {
                if (!x.isArray()) return error("expected an array of object entries"), false;
                for (size_t i = 0; i < x.size(); ++i) {
                    push(std::to_string(i));
                    auto child = buildObject(x[i], &o);
                    pop();
                    if (!child) return false;
                    o.children_.push_back(std::move(child));
                }
                return true;
            }))
            return nullptr;
        if (!readMember(v, "set", [&](const Value& x) { return applyOverrides(x, o); })) return nullptr;
        GameObject::hierarchyChanged();  // its parent link and active flag are set
        return obj;
    }

    /// Resolves every recorded reference against the built roots.
    bool resolve(const std::vector<GameObject*>& roots) {
        for (size_t i = 0; i < pending_.size(); ++i) {  // binding may add more (template loads)
            // Copied rather than referenced: when a binding adds to pending_, the vector may
            // reallocate and a reference into it would dangle.
            auto item = pending_[i];
            GameObject* target = nullptr;
            std::string problem;
            // The first character picks the meaning: `/A/B` is a path from the roots being built,
            // `#` is refused, and anything else names a template asset.
            if (item.path.empty()) {
                problem = "empty reference";
            } else if (item.path[0] == '/') {
                target = findInRoots(roots, item.path);
                if (!target) problem = "dangling reference: no object at " + item.path;
            } else if (item.path[0] == '#') {
                problem = "references by id (" + item.path + ") are for input scripts; use a path";
            } else {
                target = loadTemplateAsset(item.path, problem);
            }
            // bind returns an empty string when it accepts the target and the problem otherwise,
            // so a reference that was found can still fail the load.
            if (target) problem = item.bind(*target);
            if (!problem.empty()) {
                // Written here rather than through error(), because the place to name is the one
                // stored with the reference, not the builder's current one.
                if (!failed_) {
                    failed_ = true;
                    message_ = oneLineText(file_ + ": " + item.pointer + ": " + problem);
                }
                return false;
            }
        }
        // Checks wait until the loop is over since they may follow references, which are unbound
        // before it; Scatter's check, for one, reads its Template.
        return checkComponents();
    }

private:
    /// Components whose type checks them once references are resolved, with their places.
    struct Checked {
        // Not owned: the tree being built holds the component, and the checks run while that tree
        // is alive.
        const Component* component;
        std::vector<std::string> place;
    };

    // Restores each recorded place first, so a check that pushes just a field name still reports
    // the full pointer. It stops at the first failure.
    bool checkComponents() {
        for (const Checked& c : checked_) {
            place_ = c.place;
            c.component->typeInfo().check(*c.component, *this);
            if (failed_) return false;
        }
        place_.clear();
        return true;
    }

    /// Counts objects this load creates; past the cap the document is refused.
    bool countObjects(size_t n) {
        // The counter lives in the World and nested builds add to it, so objects spread over
        // several template documents still meet one cap. Exactly kMaxObjectsPerLoad objects pass;
        // one more is refused.
        world_.loadObjects_ += n;
        if (world_.loadObjects_ <= kMaxObjectsPerLoad) return true;
        error("the scene creates more than " + std::to_string(kMaxObjectsPerLoad) +
              " objects as it loads (templates copying templates?)");
        return false;
    }

    /// The field being read: pending references point into its storage.
    struct FieldSlot {
        const Component* component = nullptr;
        const FieldInfo* field = nullptr;
        // Equal means the same field of the same component instance, by address. readFields uses
        // this to find references that a second read makes stale.
        bool operator==(const FieldSlot&) const = default;
    };
    struct PendingRef {
        std::string path;
        // Tied to the field's storage, so the entry must leave pending_ before that storage is
        // replaced.
        std::function<std::string(GameObject&)> bind;
        std::string pointer;
        FieldSlot slot;
    };

    // An absent member counts as success and leaves the target as it was, be that a default or a
    // template's value. A present one is read with its key pushed, so errors inside name it.
    template <class F>
    bool readMember(const Value& v, const char* key, F&& read) {
        const Value* m = v.find(key);
        if (!m) return true;
        push(key);
        bool ok = read(*m);
        pop();
        return ok;
    }

    bool readString(const Value& v, std::string& out) { return Codec<std::string>::read(v, out, *this); }
    // Reads into a plain string first, so `out` changes only after a successful read.
    bool readString(const Value& v, SharedText& out) {
        std::string text;
        if (!readString(v, text)) return false;
        out = SharedText(text);
        return true;
    }

    bool buildComponents(const Value& list, GameObject& o) {
        if (!list.isArray()) return error("expected an array of component entries"), false;
        for (size_t i = 0; i < list.size(); ++i) {
            push(std::to_string(i));
            bool ok = buildComponent(list[i], o);
            pop();
            if (!ok) return false;
        }
        return true;
    }

    // The type must be registered, be a component and have a create function. The hint is drawn
    // from types that meet the same conditions, so it does not suggest one that would be refused
    // in turn.
    const TypeInfo* componentType(const Value& typeName) {
        if (!typeName.isString()) return error("expected a type name"), nullptr;
        const TypeInfo* type = TypeRegistry::instance().find(typeName.asString());
        if (!type || !type->isComponent || !type->create) {
            std::vector<std::string> names;
            for (auto* t : TypeRegistry::instance().all())
                if (t->isComponent && t->create) names.push_back(t->name);
            std::string hint = closestName(typeName.asString(), names);
            error("unknown type `" + typeName.asString() + "`" +
                  (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
            return nullptr;
        }
        return type;
    }

    // Works in two modes. With skipReserved, for a component entry, `type` and `enabled` are
    // passed over because buildComponent handles them. Without it, for an override, those names
    // are looked up like any other field.
    bool readFields(const TypeInfo& type, Component& c, const Value& entry, bool skipReserved) {
        for (const auto& [key, value] : entry.asObject()) {
            if (skipReserved && (key == "type" || key == "enabled")) continue;
            push(key);
            const FieldInfo* f = type.findField(key);
            if (!f) {
                std::vector<std::string> names;
                for (auto* fi : type.allFields()) names.push_back(fi->name);
                std::string hint = closestName(key, names);
                error("unknown field `" + key + "` on " + type.name +
                      (hint.empty() ? "" : "; did you mean `" + hint + "`?"));
                pop();
                return false;
            }
            // An override reads a field again, replacing its storage: references still pending
            // from the earlier read would point into freed memory. (Only overrides re-read.)
            FieldSlot slot{&c, f};
            // If a component gave `Target` as `/A` and an override gives `/B`, the reference to
            // `/A` is removed here and only `/B` is left to resolve.
            if (!skipReserved) std::erase_if(pending_, [&](const PendingRef& p) { return p.slot == slot; });
            // References recorded during read() carry this slot; it is cleared right after, so
            // later ones do not inherit it.
            reading_ = slot;
            bool ok = f->read(static_cast<void*>(&c), value, *this);
            reading_ = {};
            pop();
            if (!ok) return false;
        }
        return true;
    }

    bool buildComponent(const Value& entry, GameObject& o) {
        if (!entry.isObject()) return error("expected a component entry {\"type\": …}"), false;
        const Value* typeName = entry.find("type");
        if (!typeName) return error("component entry without a `type`"), false;
        push("type");
        const TypeInfo* type = componentType(*typeName);
        pop();
        if (!type) return false;
        // Added before its fields are read, because they are read straight into it. If a field
        // then fails, the component goes away with its object.
        Component* c = o.AddComponent(*type);
        // `type` has been popped by now, so the recorded place is the component entry itself and
        // the check can push field names below it.
        if (type->check) checked_.push_back({c, place_});
        if (const Value* en = entry.find("enabled")) {
            push("enabled");
            bool enabled = true;
            bool ok = Codec<bool>::read(*en, enabled, *this);
            pop();
            if (!ok) return false;
            c->enabled_ = enabled;
        }
        return readFields(*type, *c, entry, true);
    }

    // "set": [{"object": "Child/Sub" (optional), "component": "Type", "field": "Name", "value": …}]
    bool applyOverrides(const Value& list, GameObject& root) {
        // Overrides are applied in list order, so of two that set the same field the later one
        // wins.
        if (!list.isArray()) return error("expected an array of {object, component, field, value}"), false;
        for (size_t i = 0; i < list.size(); ++i) {
            push(std::to_string(i));
            const Value& e = list[i];
            const Value* objectPath = e.find("object");
            const Value* comp = e.find("component");
            const Value* field = e.find("field");
            const Value* value = e.find("value");
            if (!e.isObject() || !comp || !comp->isString() || !field || !field->isString() || !value ||
                (objectPath && !objectPath->isString())) {
                error("expected {\"object\": relative path, \"component\": type, \"field\": name, \"value\": …}");
                pop();
                return false;
            }
            // Without `object`, or with an empty one, the override is for the entry's own object;
            // otherwise the path starts from that object.
            GameObject* target = &root;
            if (objectPath && !objectPath->asString().empty()) {
                Transform* t = root.transform_.Find(objectPath->asString());
                if (!t) {
                    error("no child " + objectPath->asString() + " under " + root.name());
                    pop();
                    return false;
                }
                target = &t->gameObject();
            }
            Component* c = target->GetComponentByTypeName(comp->asString());
            if (!c) {
                error(target->name() + " has no component " + comp->asString());
                pop();
                return false;
            }
            // Wrapping the value as a one-member object lets readFields do the field lookup, the
            // spelling hint and the removal of stale references.
            Value entry = Value::object();
            entry.set(field->asString(), *value);
            push("value");
            bool ok = readFields(c->typeInfo(), *c, entry, false);
            // Two steps were pushed, the index and `value`, so two are popped. An error inside
            // reads like `/objects/0/set/1/value/Speed`.
            pop();
            pop();
            if (!ok) return false;
        }
        return true;
    }

    // The result is not the caller's to free. On nullptr, `problem` is filled in, and the caller
    // decides which place it is reported under.
    GameObject* loadTemplateAsset(const std::string& assetPath, std::string& problem) {
        std::string full, why;
        if (!resolveAssetPath(assetPath, file_, world_.assetRoot(), full, why)) {
            // A missing file is reported under the path as the document wrote it; other reasons
            // pass through unchanged.
            problem = why.rfind("missing ", 0) == 0 ? "missing template " + assetPath : why;
            return nullptr;
        }
        std::string err;
        GameObject* t = world_.loadTemplateFile(full, assetPath, &err);
        // The text from the template's own load is kept behind its path, so a failure several
        // templates deep reads as a chain from outer to inner.
        if (!t) problem = "in template " + assetPath + ": " + err;
        return t;
    }

    std::unique_ptr<GameObject> instantiateTemplate(const Value& v, GameObject* parent) {
        if (!v.isString()) return error("expected a template asset path"), nullptr;
        std::string problem;
        GameObject* t = loadTemplateAsset(v.asString(), problem);
        if (!t) return error(problem), nullptr;
        // For a template of 5 objects, buildObject has counted 1 and this adds 4. It comes before
        // the copy, so one past the cap is refused without being made.
        if (!countObjects(t->objectCount() - 1)) return nullptr;  // the entry itself is counted
        std::unique_ptr<GameObject> copy = world_.copyObject(*t);
        // A copy nested in a template document becomes part of that template, so its whole subtree
        // is flagged as well.
        if (template_) markTemplate(*copy);
        copy->transform_.parent_ = parent;
        GameObject::hierarchyChanged();
        return copy;
    }

    // Works down the subtree: sets the flag, clears the scene link and hands each component to the
    // World's componentGone.
    void markTemplate(GameObject& o) {
        o.isTemplate_ = true;
        o.scene_ = nullptr;
        GameObject::hierarchyChanged();
        for (auto& c : o.components_) world_.componentGone(*c);
        for (auto& ch : o.children_) markTemplate(*ch);
    }

    // Splits `/A/B/C` into the root name `A` and the rest `B/C`. Roots may share a name: if the
    // first `A` has no `B/C`, the next `A` is tried. The path must start with `/`, which resolve()
    // has tested.
    static GameObject* findInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
        path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    World& world_;
    std::string file_;
    bool template_;
    // Escaped keys from the root down to the value being read. A push without its pop would shift
    // the place named by later errors.
    std::vector<std::string> place_;
    std::vector<PendingRef> pending_;
    std::vector<Checked> checked_;
    // Empty except while readFields is inside a field's read.
    FieldSlot reading_;
    bool failed_ = false;
    std::string message_;
};

// No builder exists yet to track a place, so a syntax error is reported at the root, `/`.
static bool parseDocument(const std::string& file, const std::string& text, Value& doc, std::string& error) {
    std::string why;
    if (!parseJson(text, doc, why, kMaxSceneValues)) {
        error = oneLineText(file + ": /: " + why);
        return false;
    }
    return true;
}

static bool readDocument(const std::string& file, Value& doc, std::string& error) {
    std::string text, why;
    if (!readTextFile(file, text, why)) {
        error = file + ": " + why;
        return false;
    }
    return parseDocument(file, text, doc, error);
}

// Only fetches the text. Building is left to loadSceneText, so a scene from a file and one from
// memory pass the same checks.
std::unique_ptr<Scene> SceneLoader::loadScene(World& world, const std::string& file, std::string& error) {
    std::string text, why;
    if (!readTextFile(file, text, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    return loadSceneText(world, file, text, error);
}

std::unique_ptr<Scene> SceneLoader::loadSceneText(World& world, const std::string& file, const std::string& text,
                                                  std::string& error) {
    Value doc;
    if (!parseDocument(file, text, doc, error)) return nullptr;
    // Made after parsing, so text that is not valid JSON leaves the World's load count untouched.
    DocumentBuilder b(world, file, false);
    auto scene = std::make_unique<Scene>();
    scene->path_ = file;
    // The default name is the file's stem, so `levels/cave.json` gives `cave`; a `name` member
    // replaces it below.
    scene->name_ = fs::path(file).stem().string();
    try {
        if (!doc.isObject()) {
            error = file + ": /: expected a scene {\"name\": …, \"objects\": […]}";
            return nullptr;
        }
        for (const auto& [key, value] : doc.asObject()) {
            if (key == "name") {
                b.push("name");
                std::string n;
                if (Codec<std::string>::read(value, n, b)) scene->name_ = n;
                b.pop();
            } else if (key == "objects") {
                if (!value.isArray()) {
                    b.push("objects");
                    b.error("expected an array of object entries");
                    b.pop();
                    break;
                }
                b.push("objects");
                for (size_t i = 0; i < value.size() && !b.failed(); ++i) {
                    b.push(std::to_string(i));
                    if (auto o = b.buildObject(value[i], nullptr)) scene->roots_.push_back(std::move(o));
                    b.pop();
                }
                b.pop();
            } else {
                b.push(key);
                b.error("unknown member `" + key + "` of a scene (expected name, objects)");
                b.pop();
            }
            if (b.failed()) break;
        }
        // Resolving waits until the roots are complete, because a reference may name an object
        // that comes later in the document.
        std::vector<GameObject*> roots;
        for (auto& r : scene->roots_) roots.push_back(r.get());
        if (!b.failed()) b.resolve(roots);
    } catch (const std::exception& e) {
        // An exception skips the pop() calls, so pointer() still names the entry that was being
        // worked on when it was thrown.
        error = oneLineText(file + ": " + b.pointer() + ": " + e.what());
        return nullptr;
    }
    if (b.failed()) {
        error = b.message();
        return nullptr;
    }
    // Objects learn their scene only once the build has succeeded, in one walk that also covers
    // those copied from templates.
    std::function<void(GameObject&)> own = [&](GameObject& o) {
        o.scene_ = scene.get();
        for (auto& ch : o.children_) own(*ch);
    };
    for (auto& r : scene->roots_) own(*r);
    warnAboutDuplicates(world, file, scene->roots_);
    return scene;
}

std::unique_ptr<GameObject> SceneLoader::loadTemplate(World& world, const std::string& file, std::string& error) {
    Value doc;
    if (!readDocument(file, doc, error)) return nullptr;
    DocumentBuilder b(world, file, true);
    std::unique_ptr<GameObject> root;
    try {
        // A template document is itself one object entry, without the `objects` list of a scene.
        root = b.buildObject(doc, nullptr);
        // The template's root is the only one offered, so a `/` reference inside it must begin
        // with that root's name.
        if (root && !b.failed()) b.resolve({root.get()});
    } catch (const std::exception& e) {
        error = oneLineText(file + ": " + b.pointer() + ": " + e.what());
        return nullptr;
    }
    if (b.failed() || !root) {
        error = b.failed() ? b.message() : file + ": /: could not build the template";
        return nullptr;
    }
    return root;
}

}  // namespace horde
