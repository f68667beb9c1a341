/*
 * Turns the text of a JSON array into records through their reflected fields. The parsed document
 * is walked element by element: each object gets a fresh record from the caller's `append`, and
 * the fields' codecs fill it from the members of the same name. The context handed to the codecs
 * follows the current path and holds the first error, which ends the walk.
 */
#include "platform/web/json_records.h"

#include "platform/engine/json_file.h"

namespace horde {

namespace {

/// Field errors with the place ("/2/title") where they happened; the first one is kept.
class RecordReader final : public ReadContext {
public:
    // The place is built from the keys pushed so far: "2" then "title" gives "/2/title: ...", and
    // with none pushed it is "/: ...".
    void error(std::string message) override {
        if (!error_.empty()) return;
        std::string at;
        for (const auto& key : path_) at += "/" + key;
        error_ = (at.empty() ? "/" : at) + ": " + message;
    }
    // A document from outside names no scene objects.
    void resolveLater(std::string, std::function<std::string(GameObject&)>) override {
        error("references to objects are not read here");
    }
    void push(std::string_view key) override { path_.emplace_back(key); }
    void pop() override { path_.pop_back(); }
    bool failed() const { return !error_.empty(); }
    const std::string& text() const { return error_; }

private:
    std::vector<std::string> path_;
    std::string error_;
};

}  // namespace

namespace detail {

bool readRecordArray(std::string_view text, const TypeInfo& type, const std::function<void*()>& append,
                     std::string& error) {
    Value doc;
    if (!parseJson(text, doc, error)) return false;
    if (!doc.isArray()) {
        error = "/: expected an array of " + type.name + " records, got " + std::string(Value::kindName(doc.kind()));
        return false;
    }
    RecordReader reader;
    std::vector<const FieldInfo*> fields = type.allFields();
    for (size_t i = 0; i < doc.size() && !reader.failed(); ++i) {
        reader.push(std::to_string(i));
        const Value& element = doc[i];
        if (!element.isObject()) {
            reader.error("expected an object, got " + std::string(Value::kindName(element.kind())));
        } else {
            // This pointer is good only until the next `append`, since a growing vector may move
            // its records.
            void* record = append();
            for (const FieldInfo* f : fields) {
                // A run-time field counts as absent, so a document cannot set it.
                const Value* member = f->runTime ? nullptr : element.find(f->name);
                if (!member) continue;
                reader.push(f->name);
                bool ok = f->read(record, *member, reader);
                reader.pop();
                if (!ok) {
                    // Has no effect if the codec did report, as the first error wins. The field's
                    // key is already popped, so the place is the element alone, such as "/2".
                    reader.error("could not be read");  // a codec that failed without saying why
                    break;
                }
            }
        }
        reader.pop();
    }
    if (reader.failed()) {
        error = reader.text();
        return false;
    }
    return true;
}

}  // namespace detail

}  // namespace horde
