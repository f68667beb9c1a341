#include "platform/engine/shared_text.h"

#include <unordered_map>
#include <utility>

namespace horde {

namespace {

// Keys view the text of their entry. Never destroyed, so that texts held by static objects
// may outlive everything else.
template <class Entry>
std::unordered_map<std::string_view, Entry*>& table() {
    static auto* texts = new std::unordered_map<std::string_view, Entry*>();
    return *texts;
}

}  // namespace

SharedText::SharedText(std::string_view text) {
    auto& texts = table<Entry>();
    if (auto it = texts.find(text); it != texts.end()) {
        entry_ = it->second;
        ++entry_->holders;
        return;
    }
    entry_ = new Entry{std::string(text)};
    texts.emplace(entry_->text, entry_);
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    SharedText keep(other);  // safe for self-assignment
    std::swap(entry_, keep.entry_);
    return *this;
}

SharedText::~SharedText() {
    if (--entry_->holders > 0) return;
    table<Entry>().erase(entry_->text);
    delete entry_;
}

}  // namespace horde
