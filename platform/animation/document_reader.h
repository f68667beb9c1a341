// Helpers for reading the animation documents (controllers, rigs): typed members with range
// checks, unknown-member detection with "did you mean" hints, and the first error kept with
// the document's name and a JSON pointer to the place.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/humanoid.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/engine.h"
#include "platform/engine/json_file.h"

namespace horde {

class DocumentReader final : public ReadContext {
public:
    explicit DocumentReader(std::string source) : source_(std::move(source)) {}

    /// Enters a member or an element for the places named in errors.
    struct Scope {
        Scope(DocumentReader& r, std::string key) : r_(r) { r_.push(key); }
        ~Scope() { r_.pop(); }
        Scope(const Scope&) = delete;
        DocumentReader& r_;
    };

    /// Records an error at the current place (the first one wins); returns false.
    bool fail(std::string message);
    const std::string& error() const { return error_; }

    /// `v` must be an object whose members are all among `allowed`.
    bool expectMembers(const Value& v, std::initializer_list<const char*> allowed);
    bool requiredName(const Value& v, const char* key, std::string& out);  // a non-empty string
    bool requiredString(const Value& v, const char* key, std::string& out);
    bool number(const Value& v, float& out);
    bool optionalNumber(const Value& v, const char* key, float& out, float lo, float hi);
    bool optionalBool(const Value& v, const char* key, bool& out);
    bool vector3(const Value& v, Vector3& out);
    bool boneName(const Value& v, HumanBodyBones& out);
    /// {"type": "Name", field: value...}: a registered behaviour with its fields read.
    bool behaviour(const Value& v, const BehaviourType*& type, std::shared_ptr<StateMachineBehaviour>& out);

    // ReadContext, for reflected fields.
    void error(std::string message) override { fail(std::move(message)); }
    void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) override;
    void push(std::string_view key) override { path_.emplace_back(key); }
    void pop() override { path_.pop_back(); }

private:
    std::string source_;
    std::vector<std::string> path_;
    std::string error_;
};

/// Parses a document's JSON text into a new `Doc` named `sourceName` (its `source`): `read(reader,
/// doc, tree)` fills it and returns false at the first error. Null on failure, with `error` as
/// "<source>: <pointer>: <problem>".
template <class Doc, class Read>
std::shared_ptr<const Doc> parseDocument(std::string_view json, std::string_view sourceName, std::string& error,
                                         Read read) {
    Value tree;
    std::string parseError;
    if (!parseJson(json, tree, parseError)) {
        error = std::string(sourceName) + ": " + parseError;
        return nullptr;
    }
    auto doc = std::make_shared<Doc>();
    doc->source = std::string(sourceName);
    DocumentReader reader(doc->source);
    if (!read(reader, *doc, tree)) {
        error = reader.error().empty() ? doc->source + ": /: unreadable document" : reader.error();
        return nullptr;
    }
    return doc;
}

}  // namespace horde
