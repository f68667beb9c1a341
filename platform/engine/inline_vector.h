// A vector that keeps its first N elements inside itself and moves to the heap only past them:
// per-component lists that are nearly always short (an animator's layers and parameters) then
// cost no allocation of their own and sit in the component's cache lines, not a line away.
// For trivially copyable elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace horde {

template <class T, size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    InlineVector() = default;
    InlineVector(const InlineVector& o) { *this = o; }
    InlineVector& operator=(const InlineVector& o) {
        if (this == &o) return *this;
        reserve(o.size_);
        if (o.size_) std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(T));
        size_ = o.size_;
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void clear() { size_ = 0; }
    void push_back(const T& v) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data_[size_++] = v;
    }
    /// New elements are value-initialised.
    void resize(size_t n) {
        reserve(n);
        for (size_t i = size_; i < n; ++i) data_[i] = T{};
        size_ = static_cast<uint32_t>(n);
    }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        auto grown = std::make_unique<T[]>(n);
        if (size_) std::memcpy(static_cast<void*>(grown.get()), data_, size_ * sizeof(T));
        heap_ = std::move(grown);
        data_ = heap_.get();
        capacity_ = static_cast<uint32_t>(n);
    }

private:
    T inline_[N]{};
    T* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    std::unique_ptr<T[]> heap_;
};

}  // namespace horde
