// Array<T>: the language's fixed-length array value, a single pointer to a
// shared collected buffer. Copying shares the buffer; changing the length
// always makes a new one. Each element type has one permanent empty buffer, so
// an empty array never allocates.
//
// Every store of an array value passes its buffer through the write barrier
// (copy construction and assignment alike), and object elements are stored as
// gc_ref, so array contents can never hide a reference from the collector.
// Callers keep indexes inside 0..Length()-1; only Debug builds check them.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "runtime/assertion.h"
#include "runtime/gc.h"
#include "runtime/text.h"

template <class T>
class Array;

template <class T>
struct is_gc_reference : std::false_type {};
template <class T>
struct is_gc_reference<gc_ref<T>> : std::true_type {};
template <class T>
struct is_gc_reference<Array<T>> : std::true_type {};

// Where the elements of a buffer begin, given the bytes of its header and
// length: the first multiple of 8 at or after them, so that elements stay
// 8-byte aligned on every word size (32 on 64-bit, 24 on wasm32).
constexpr int ArrayElementOffset(std::size_t header_and_length_bytes) {
    return static_cast<int>((header_and_length_bytes + 7) & ~std::size_t{7});
}

template <class T>
class Array {
public:
    using Element = typename gc_storage<T>::type;

    // The buffer: the collected header with the length in its tail, then the
    // elements inline from the first multiple of 8 after it.
    class Rep final : public gc_object {
    public:
        // Bytes of the header and the length together: 32 on 64-bit, where
        // the length fills the header's tail padding, 20 on wasm32.
        static constexpr int HeaderBytes() { return sizeof(Rep); }
        static constexpr int ElementOffset() { return ArrayElementOffset(sizeof(Rep)); }

        static Rep* Empty() {
            static Rep empty{gc_object::static_tag{}};
            return &empty;
        }

        static Rep* Create(int length) {
            // A length whose buffer size cannot be counted is a failed allocation.
            if (length > (INT32_MAX - ElementOffset()) / static_cast<int>(sizeof(Element)))
                gc_out_of_memory();
            void* block = gc_alloc(ElementOffset() + length * static_cast<int>(sizeof(Element)));
            Rep* rep = ::new (block) Rep(length);
            std::uninitialized_value_construct_n(rep->elements(), length);
            return rep;
        }

        ~Rep() override { std::destroy_n(elements(), length); }

        // Arrays of references are marked depth-first, at once.
        void mark() override {
            if constexpr (is_gc_reference<Element>::value) {
                for (int i = 0; i < length; ++i) MarkElement(elements()[i]);
            }
        }

        Element* elements() {
            return reinterpret_cast<Element*>(reinterpret_cast<char*>(this) + ElementOffset());
        }

        int32_t length;

    private:
        explicit Rep(int count) : length(count) {}
        explicit Rep(gc_object::static_tag tag) : gc_object(tag, GC_PERMANENT), length(0) {}

        template <class U>
        static void MarkElement(const gc_ref<U>& element) {
            gc_mark_now(element.get());
        }
        template <class U>
        static void MarkElement(const Array<U>& element) {
            gc_mark_now(element.rep());
        }
    };
    // The length adds no padding of its own: it fills the header's tail
    // padding where there is some (64-bit) and follows the header otherwise.
    static_assert(Rep::HeaderBytes() <= static_cast<int>(sizeof(gc_object) + sizeof(int32_t)),
                  "length must sit in the header's tail");
    static_assert(alignof(Element) <= 8, "gc_alloc's blocks are only 8-byte aligned");

    Array() : rep_(Rep::Empty()) {}
    explicit Array(int length) : rep_(length <= 0 ? Rep::Empty() : Rep::Create(length)) {}
    Array(std::initializer_list<T> values) : Array(static_cast<int>(values.size())) {
        std::copy(values.begin(), values.end(), rep_->elements());
    }
    Array(const Array& other) : rep_(other.rep_) { gc_enqueue(rep_); }
    Array& operator=(const Array& other) {
        gc_enqueue(other.rep_);
        rep_ = other.rep_;
        return *this;
    }

    int Length() const { return rep_->length; }
    Element& operator[](int index) const {
        VX_ASSERT(index >= 0 && index < rep_->length);
        return rep_->elements()[index];
    }
    Element* begin() const { return rep_->elements(); }
    Element* end() const { return rep_->elements() + rep_->length; }

    Array Slice(int from) const { return Slice(from, Length()); }
    // Both ends are clamped to the array; even a whole-array slice is a copy.
    Array Slice(int from, int to) const {
        int length = Length();
        from = std::clamp(from, 0, length);
        to = std::clamp(to, 0, length);
        if (to <= from) return Array();
        return CopyOf(from, to - from, to - from);
    }
    // A new buffer of n elements: the first min(Length(), n) copied, the rest empty.
    Array Resize(int length) const {
        if (length <= 0) return Array();
        return CopyOf(0, std::min(Length(), length), length);
    }

    Rep* rep() const { return rep_; }
    void enqueue_buffer() const { gc_enqueue(rep_); }
    bool SameBuffer(const Array& other) const { return rep_ == other.rep_; }

private:
    Array CopyOf(int from, int count, int length) const {
        Array copy(length);
        std::copy(begin() + from, begin() + from + count, copy.begin());
        return copy;
    }

    Rep* rep_;
};

// Marks a buffer that code above the host has just made, as gc.h's invariants
// ask, and returns it for storing.
template <class T>
Array<T> gc_mark_new(const Array<T>& fresh) {
    gc_mark_now(fresh.rep());
    return fresh;
}
