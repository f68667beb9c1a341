// Materials: keywords and named properties, the slot codec of renderers, and material assets.
#include <algorithm>
#include <cmath>

#include "platform/engine/json_file.h"
#include "platform/rendering.h"

namespace horde {

namespace {
// This name is an alias for the material's own color field. SetColor and GetColor catch it before
// they search the named list, so colors_ never holds an entry for it.
constexpr std::string_view kMainColor = "_Color";
constexpr std::string_view kEmissionColor = "_EmissionColor";
constexpr std::string_view kEmissionKeyword = "_EMISSION";

// A linear search that returns end() for an absent name. The setters search before they append, so
// a name occurs at most once in each list and the first hit is the only one.
template <class T>
auto findNamed(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](auto& p) { return p.first == name; });
}
template <class T>
auto findNamed(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](auto& p) { return p.first == name; });
}

Value colorValue(Color c) { return Value(Value::Array{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}); }

// Writes out only on success, so a caller's colour survives a bad value. Alpha starts at 1 for the
// three-number form: [1, 0.5, 0] gives (1, 0.5, 0, 1).
bool readColor(const Value& v, Color& out, std::string& error) {
    if (!v.isArray() || v.size() < 3 || v.size() > 4)
        return error = "expected a colour [r, g, b] or [r, g, b, a]", false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].isNumber() || !std::isfinite(v[i].asNumber()))
            return error = "expected a colour of finite numbers", false;
        c[i] = static_cast<float>(v[i].asNumber());
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

/// Reads {"name", "color", "emissionColor", "keywords", "colors", "floats"} into m.
bool readDefinition(const Value& v, Material& m, std::string& error) {
    // Properties are applied as they are met, so a failure leaves m partly filled. The callers
    // here report the failure and do not keep that material. The error text gains the property's
    // path, as in "colors/_Tint: expected ...".
    for (auto& [key, value] : v.asObject()) {
        if (key == "name") {
            if (!value.isString()) return error = "name: expected a string", false;
            m.name = value.asString();
        } else if (key == "color") {
            if (!readColor(value, m.color, error)) return error = "color: " + error, false;
        } else if (key == "emissionColor") {
            Color c;
            if (!readColor(value, c, error)) return error = "emissionColor: " + error, false;
            // The shorthand sets both the colour and the keyword, because emission() returns zero
            // while the keyword is off. The same colour given under "colors" is stored but does
            // not switch emission on.
            m.SetColor(kEmissionColor, c);
            m.EnableKeyword(kEmissionKeyword);
        } else if (key == "keywords") {
            if (!value.isArray()) return error = "keywords: expected an array of strings", false;
            for (auto& k : value.asArray()) {
                if (!k.isString()) return error = "keywords: expected an array of strings", false;
                m.EnableKeyword(k.asString());
            }
        } else if (key == "colors" || key == "floats") {
            for (auto& [prop, pv] : value.asObject()) {
                if (key == "colors") {
                    Color c;
                    if (!readColor(pv, c, error)) return error = key + "/" + prop + ": " + error, false;
                    m.SetColor(prop, c);
                } else {
                    if (!pv.isNumber()) return error = key + "/" + prop + ": expected a number", false;
                    m.SetFloat(prop, static_cast<float>(pv.asNumber()));
                }
            }
        } else {
            // An unknown key fails the whole definition, so a misspelt property is reported
            // instead of silently leaving a default.
            return error =
                       "unknown material property '" + key + "' (name, color, emissionColor, keywords, colors, floats)",
                   false;
        }
    }
    return true;
}

/// Asset names stay inside assets/materials: letters, digits, '_', '-', '.', '/' and no "..".
bool safeAssetName(std::string_view name) {
    // Any two dots in a row are refused, not just a parent step: "walls/brick-2" passes, while
    // "a/../b" and "a..b" do not. Spaces are accepted as well.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold for non-ASCII bytes.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/' || c == ' ';
    });
}

bool readSlot(const Value& v, std::shared_ptr<Material>& out, std::string& error) {
    // A name yields the cached asset, so slots naming it alike share one Material. The inline
    // forms below build a new one for each slot.
    if (v.isString()) {
        out = LoadMaterial(v.asString(), &error);
        return out != nullptr;
    }
    // Must come before the general object case, where {} would pass readDefinition and quietly
    // give a default material.
    if (v.isObject() && v.size() == 0) {
        error = "an empty material definition: name an asset, or give at least its colour";
        return false;
    }
    if (v.isObject()) {
        out = std::make_shared<Material>();
        return readDefinition(v, *out, error);
    }
    if (v.isArray()) {
        out = std::make_shared<Material>();
        return readColor(v, out->color, error);
    }
    error = "expected a material: an asset name, a definition {\"color\": [r,g,b,a], ...} or a colour";
    return false;
}
}  // namespace

// Adds the keyword only when it is absent, so repeated calls do not make the list grow and the
// order of first enabling is kept.
void Material::EnableKeyword(std::string_view k) {
    if (!IsKeywordEnabled(k)) keywords_.emplace_back(k);
}
void Material::DisableKeyword(std::string_view k) {
    keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
}
bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == kMainColor) {
        color = c;
        return;
    }
    auto it = findNamed(colors_, property);
    if (it != colors_.end()) it->second = c;
    else colors_.emplace_back(std::string(property), c);
}
// A missing property reads as transparent black rather than as an error; HasProperty tells it
// apart from a stored zero.
Color Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return color;
    auto it = findNamed(colors_, property);
    return it != colors_.end() ? it->second : Color(0, 0, 0, 0);
}
void Material::SetFloat(std::string_view property, float v) {
    auto it = findNamed(floats_, property);
    if (it != floats_.end()) it->second = v;
    else floats_.emplace_back(std::string(property), v);
}
float Material::GetFloat(std::string_view property) const {
    auto it = findNamed(floats_, property);
    return it != floats_.end() ? it->second : 0.0f;
}
bool Material::HasProperty(std::string_view property) const {
    return property == kMainColor || findNamed(colors_, property) != colors_.end() ||
           findNamed(floats_, property) != floats_.end();
}
// The stored emission colour counts only while the keyword is enabled. Disabling the keyword hides
// the colour without losing it, so enabling it again restores the glow.
Color Material::emission() const {
    return IsKeywordEnabled(kEmissionKeyword) ? GetColor(kEmissionColor) : Color(0, 0, 0, 0);
}

// Writes keys that readDefinition accepts. Emission comes out as its keyword plus an entry in
// "colors", not as "emissionColor", and empty lists are left out.
Value Material::toValue() const {
    Value v = Value::object();
    v.set("name", name);
    v.set("color", colorValue(color));
    if (!keywords_.empty()) {
        Value ks = Value::array();
        for (auto& k : keywords_) ks.push(Value(k));
        v.set("keywords", ks);
    }
    if (!colors_.empty()) {
        Value cs = Value::object();
        for (auto& [n, c] : colors_) cs.set(n, colorValue(c));
        v.set("colors", cs);
    }
    if (!floats_.empty()) {
        Value fs = Value::object();
        for (auto& [n, f] : floats_) fs.set(n, Value(f));
        v.set("floats", fs);
    }
    return v;
}

// Accepts null for no slots, a single material, or a list. Everything is gathered in a local
// vector first, so out is unchanged if any slot fails.
bool MaterialSlots::fromValue(const Value& v, MaterialSlots& out, ReadContext& ctx) {
    std::vector<std::shared_ptr<Material>> slots;
    std::string error;
    // The first element settles the ambiguity between a colour and a list: [1, 0, 0] is one red
    // material, while [[1, 0, 0], "Rust"] is two slots.
    bool list = v.isArray() && (v.size() == 0 || !v[0].isNumber());  // [] is no material at all
    if (list) {
        for (size_t i = 0; i < v.size(); ++i) {
            std::shared_ptr<Material> m;
            if (!readSlot(v[i], m, error)) {
                // The index is pushed round the error so that the context knows which slot failed,
                // and popped again to keep its path balanced.
                ctx.push(std::to_string(i));
                ctx.error(error);
                ctx.pop();
                return false;
            }
            slots.push_back(std::move(m));
        }
    } else if (!v.isNull()) {
        std::shared_ptr<Material> m;
        if (!readSlot(v, m, error)) return ctx.error(error), false;
        slots.push_back(std::move(m));
    }
    out.shared = std::move(slots);
    // Nothing read here is a private copy yet, so the first write access through Renderer::own
    // clones it.
    out.owned.assign(out.shared.size(), false);
    return true;
}

// Each material is written out in full, even one that was loaded by name. A null slot becomes a
// null value, which keeps the later slots at their indices.
Value MaterialSlots::toValue() const {
    Value a = Value::array();
    for (auto& m : shared) a.push(m ? m->toValue() : Value());
    return a;
}

void MaterialSlots::copyValue(const MaterialSlots& s, MaterialSlots& d, const CopyMap&) {
    d.shared = s.shared;
    // The copy points at the same materials but owns none of them, even where the source did. Its
    // renderer therefore clones before it edits.
    d.owned.assign(s.shared.size(), false);
}

// Sets error only on failure, and accepts a null pointer from callers that need no reason.
std::shared_ptr<Material> LoadMaterial(std::string_view name, std::string* error) {
    std::string problem;
    std::shared_ptr<Material> m;
    if (auto* rs = World::current().system<RenderingSystem>()) m = rs->material(name, &problem);
    else problem = "rendering is not available";
    if (!m && error) *error = problem;
    return m;
}

// The cache is keyed by the name exactly as asked for, and a hit returns the same object without
// touching the disk. Failures are not cached, so a later call tries the file again.
std::shared_ptr<Material> RenderingSystem::material(std::string_view name, std::string* error) {
    for (auto& [n, m] : materials_)
        if (n == name) return m;
    auto fail = [&](std::string why) -> std::shared_ptr<Material> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!safeAssetName(name)) return fail("bad material name '" + std::string(name) + "'");
    std::string rel(name);
    // Prefix and extension are added only when absent: "Rust" and "materials/Rust.json" both lead
    // to materials/Rust.json.
    if (rel.rfind("materials/", 0) != 0) rel = "materials/" + rel;
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    std::string path = World::current().assetRoot() + "/" + rel;
    std::string text, why;
    Value doc;
    if (!readTextFile(path, text, why)) return fail("no material asset '" + rel + "' (" + why + ")");
    if (!parseJson(text, doc, why)) return fail(rel + ": " + why);
    if (!doc.isObject()) return fail(rel + ": expected a material definition object");
    // The asked-for name is the default; a "name" in the file replaces it on the material but does
    // not change the cache key.
    auto m = std::make_shared<Material>(std::string(name));
    if (!readDefinition(doc, *m, why)) return fail(rel + ": " + why);
    materials_.emplace_back(std::string(name), m);
    return m;
}

}  // namespace horde
