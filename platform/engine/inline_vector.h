// A vector that keeps its first N elements inside itself and moves to the heap only past them:
// per-component lists that are nearly always short (an animator's layers and parameters) then
// cost no allocation of their own and sit in the component's cache lines, not a line away.
// For trivially copyable elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
        if (o.size_) std::memcpy(static_cast<void*>(data()), o.data(), o.size_ * sizeof(T));
        size_ = o.size_;
        return *this;
    }
    ~InlineVector() {
        if (onHeap()) delete[] heap_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

    void clear() { size_ = 0; }
    void push_back(const T& v) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data()[size_++] = v;
    }
    /// New elements are value-initialised.
    void resize(size_t n) {
        reserve(n);
        for (size_t i = size_; i < n; ++i) data()[i] = T{};
        size_ = static_cast<uint32_t>(n);
    }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* grown = new T[n]();
        if (size_) std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(T));
        if (onHeap()) delete[] heap_;
        heap_ = grown;  // over the inline elements, done with
        capacity_ = static_cast<uint32_t>(n);
    }

private:
    bool onHeap() const { return capacity_ > N; }
    T* data() { return onHeap() ? heap_ : inline_; }
    const T* data() const { return onHeap() ? heap_ : inline_; }

    // Eight bytes beside the elements: a list read every frame keeps to its owner's lines. Past
    // N the elements move to the heap, and the pointer to them takes the inline room.
    union {
        T inline_[N]{};
        T* heap_;  // owned, once past N
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
};

}  // namespace horde
