// Collected object model and the incremental mark-and-sweep collector.
//
// Invariants, restored by the write barrier and by the order of the steps:
// - Every collected object is in exactly one of four circular lists: live
//   (white, not yet marked this cycle), queue (grey: marked, children not yet
//   enqueued), marked (black: marked and scanned) or free (garbage found by the
//   last sweep, waiting for lazy destruction).
// - An object is white when (flags & 3) == gc_unmarked_colour. Marking flips
//   bit 0, so the survivors of a sweep become white again when the colour
//   flips. Colour bits 3 mark a permanent object that is never moved or freed.
// - No black object points to a white one: every reference store passes the
//   stored value to gc_enqueue first (gc_ref, gc_root and Array do it for
//   every store), and every class with reference fields enqueues them in mark.
// - Collection runs only between host-to-delegate calls, when no reference
//   lives only on the stack; the roots are the gc_root globals alone.
// - Every array buffer that code above the host makes (by construction,
//   slicing, resizing or a stack's ToArray) passes through gc_mark_new before
//   it is stored: black from birth, it survives the cycle it was made in,
//   as a stored object does. Buffers made in the runtime and the host (a
//   split string, the display-mode list) are left white; the caller's store
//   enqueues them. Permanent empty buffers are untouched either way.
//
// The stress build (VX_GC_STRESS) makes a broken invariant fail at once: every
// host notification runs a full collection between two heap checks, garbage
// is destroyed right away, and freed blocks go back to the system poisoned
// instead of into the pools, so a reference that mark forgot becomes a use
// after free that the sanitizers report.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class String;

// Root of every collected class. The header is exactly the layout the array
// buffers rely on: vtable, next, prev, flags, then 4 bytes a subclass may use.
//
// A block joins the live list when its construction begins, here, and not
// when it is allocated: a new-expression allocates before it evaluates its
// arguments, and until then the block has no virtual table that the debug
// prompt could use. The header is written here too, from what gc_alloc
// recorded, so the zero-filling of `new T()` for a class without a
// user-provided constructor, which happens before this runs, cannot wipe it.
class gc_object {
public:
    gc_object();
    virtual ~gc_object() {}
    // A copy would take the original's list links without joining the live
    // list: never counted, never collected, and its neighbours would point
    // past it. Deleting the copy also leaves no implicit move.
    gc_object(const gc_object&) = delete;
    gc_object& operator=(const gc_object&) = delete;
    // Enqueues every object this one references; the base has none.
    virtual void mark() {}

    // Collected objects are created with new and destroyed only by the
    // collector (gc_destroy). The language calls operator delete only when a
    // constructor, or an argument of one, throws: the block is then taken out
    // of the heap again as if it had never been allocated.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block);

    gc_object* next;
    gc_object* prev;
    int32_t flags;

    // Sentinels and permanent buffers are built without the allocator.
    struct static_tag {};
    constexpr explicit gc_object(static_tag, int32_t static_flags)
        : next(nullptr), prev(nullptr), flags(static_flags) {}
};

class Object : public gc_object {
public:
    using gc_object::gc_object;
    virtual bool Equals(Object* other);
    virtual int Compare(Object* other);
    // What the debug prompt prints for this object.
    virtual String DebugText();
};

// Language exceptions are thrown as ThrowableObject pointers.
class ThrowableObject : public Object {
public:
    String DebugText() override;
};

constexpr int32_t GC_COLOUR_MASK = 3;
constexpr int32_t GC_PERMANENT = 3;
constexpr int32_t GC_TRIGGER_BYTES = 0x800000;
#ifdef VX_GC_STRESS
constexpr bool GC_STRESS = true;
#else
constexpr bool GC_STRESS = false;
#endif

extern int gc_unmarked_colour;
extern int gc_new_bytes;
extern std::atomic<int> gc_external_bytes;
extern int gc_live_bytes;
extern int gc_marked_bytes;
extern int gc_free_bytes;
extern gc_object gc_live_list;
extern gc_object gc_queue;
extern gc_object gc_marked_list;
extern gc_object gc_free_list;
extern gc_object* gc_pools[8];

// Returns an uninitialised block of bytes rounded up to 8 for one object,
// whose gc_object constructor must run next (after the new-expression's
// arguments): it links the block into the live list. Never returns null:
// running out of memory ends the process.
void* gc_alloc(int bytes);
// Takes the memory of a destroyed object back into a pool or the system.
void gc_release(gc_object* object);
// Runs the destructors of an object already unlinked from the free list and
// releases its memory.
void gc_destroy(gc_object* garbage);
void gc_mark_now(gc_object* object);
void gc_mark_queued(int target);
void gc_sweep();
void gc_collect();
void gc_mark_roots();
void gc_init();
void gc_add_external_bytes(int bytes);
// Stops the process with a message on standard output, without allocating.
[[noreturn]] void gc_out_of_memory();

// True when address is an object in the live, queue or marked list.
bool gc_is_live_object(const void* address);

inline bool gc_is_unmarked(const gc_object* object) {
    return (object->flags & GC_COLOUR_MASK) == gc_unmarked_colour;
}

void gc_move_to_queue(gc_object* object);

// Heap checking only (runtime/gc_check.h): while set, the two marking entry
// points hand every white object they are given to the probe instead of
// marking it, so a black object's mark reveals its white referents without
// changing the heap. Always null outside the checker.
extern void (*gc_white_reference_probe)(gc_object* object);

// The write barrier: one colour comparison in the common case.
inline void gc_enqueue(gc_object* object) {
    if (object && gc_is_unmarked(object)) gc_move_to_queue(object);
}

// A reference field or array element: every store goes through gc_enqueue,
// so no code path can store a reference without the barrier.
template <class T>
class gc_ref {
public:
    gc_ref() = default;
    gc_ref(T* value) : pointer_(value) { gc_enqueue(value); }
    gc_ref(const gc_ref& other) : gc_ref(other.pointer_) {}
    gc_ref& operator=(T* value) {
        gc_enqueue(value);
        pointer_ = value;
        return *this;
    }
    gc_ref& operator=(const gc_ref& other) { return *this = other.pointer_; }

    T* get() const { return pointer_; }
    operator T*() const { return pointer_; }
    T* operator->() const { return pointer_; }
    T& operator*() const { return *pointer_; }

private:
    T* pointer_ = nullptr;
};
static_assert(sizeof(gc_ref<Object>) == sizeof(void*));

// How a reference is stored in a field, a root or an array element: object
// pointers as gc_ref, array values as themselves (they carry their barrier).
template <class T>
struct gc_storage {
    using type = T;
};
template <class T>
struct gc_storage<T*> {
    using type = gc_ref<T>;
};

// A template, so that roots of any derived pointer type pick it over the
// array overload below rather than needing a conversion to gc_object*.
template <class T>
void gc_enqueue_value(T* object) {
    gc_enqueue(object);
}
template <class T>
void gc_enqueue_value(const T& value) {
    value.enqueue_buffer();
}

// A module-level variable of reference type. Roots link themselves into one
// chain when the program's globals are constructed, so gc_mark_roots sees every
// global declared this way: declaring reference globals any other way is the
// one thing that can hide a root. The value starts null or empty; modules give
// their roots their first values in their global initialisers, after gc_init.
class gc_root_base {
public:
    gc_root_base();
    gc_root_base(const gc_root_base&) = delete;
    gc_root_base& operator=(const gc_root_base&) = delete;
    virtual void enqueue_referent() const = 0;
    gc_root_base* next_root;

protected:
    ~gc_root_base() = default;
};

template <class T>
class gc_root final : public gc_root_base {
public:
    gc_root() = default;
    gc_root& operator=(const T& value) {
        value_ = value;
        return *this;
    }
    void enqueue_referent() const override { gc_enqueue_value(static_cast<T>(value_)); }

    T get() const { return value_; }
    operator T() const { return value_; }
    auto operator->() const { return &*value_; }
    decltype(auto) operator[](int index) const { return value_[index]; }

private:
    typename gc_storage<T>::type value_{};
};
