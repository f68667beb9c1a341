// Text stored once however many hold it: a name or tag that thousands of objects copied from one
// template carry costs each of them a pointer. Equal texts share one copy, which goes with its
// last holder. Like the object table, used from the game's one thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horde {

class SharedText {
public:
    SharedText() : SharedText(std::string_view{}) {}
    explicit SharedText(std::string_view text);
    SharedText(const SharedText& other) noexcept : entry_(other.entry_) { ++entry_->holders; }
    SharedText& operator=(const SharedText& other) noexcept;
    ~SharedText();

    const std::string& str() const { return entry_->text; }
    bool operator==(std::string_view text) const { return entry_->text == text; }
    bool operator==(const SharedText& other) const { return entry_ == other.entry_; }

private:
    struct Entry {
        std::string text;
        size_t holders = 1;
    };
    Entry* entry_;
};

}  // namespace horde
