// Reading a JSON document that is an array of plain records (HORDE_RECORD types) into a vector,
// through the records' reflected fields: each element must be an object; its members named
// like the record's fields are read with the fields' own codecs, other members are skipped,
// and missing ones keep the record's defaults. Nesting is bounded by the JSON reader.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"

namespace horde {

namespace detail {
/// `append` adds a default record and returns it.
bool readRecordArray(std::string_view text, const TypeInfo& type, const std::function<void*()>& append,
                     std::string& error);
}  // namespace detail

namespace Json {
/// Fills `out` with the records of `text` in document order; false with `error` saying where
/// and why (and `out` untouched) when the text is not such an array.
template <class T>
bool ReadRecords(std::string_view text, std::vector<T>& out, std::string& error) {
    std::vector<T> records;
    if (!detail::readRecordArray(
            text, T::staticType(), [&]() -> void* { return &records.emplace_back(); }, error))
        return false;
    out = std::move(records);
    return true;
}
}  // namespace Json

}  // namespace horde
