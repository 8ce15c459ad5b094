#include "runtime/gc.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/text.h"

int gc_unmarked_colour = 1;
int gc_new_bytes = 0;
std::atomic<int> gc_external_bytes{0};
int gc_live_bytes = 0;
int gc_marked_bytes = 0;
int gc_free_bytes = 0;
// Built at compile time, so they exist before any other static initialiser.
constinit gc_object gc_live_list{gc_object::static_tag{}, 0};
constinit gc_object gc_queue{gc_object::static_tag{}, 0};
constinit gc_object gc_marked_list{gc_object::static_tag{}, 0};
constinit gc_object gc_free_list{gc_object::static_tag{}, 0};
gc_object* gc_pools[8];

namespace {

gc_root_base* root_chain = nullptr;

constexpr int MAX_POOLED_SIZE = 56;

void list_clear(gc_object* sentinel) {
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
}

bool list_empty(const gc_object* sentinel) { return sentinel->next == sentinel; }

void list_unlink(gc_object* object) {
    object->prev->next = object->next;
    object->next->prev = object->prev;
}

void list_append(gc_object* sentinel, gc_object* object) {
    object->prev = sentinel->prev;
    object->next = sentinel;
    sentinel->prev->next = object;
    sentinel->prev = object;
}

// Moves every element of from to the tail of to, in order, leaving from empty.
void list_splice_tail(gc_object* to, gc_object* from) {
    if (list_empty(from)) return;
    gc_object* first = from->next;
    gc_object* last = from->prev;
    first->prev = to->prev;
    to->prev->next = first;
    last->next = to;
    to->prev = last;
    list_clear(from);
}

int object_size(const gc_object* object) { return object->flags & ~7; }

void scan(gc_object* object) {
    list_append(&gc_marked_list, object);
    gc_marked_bytes += object_size(object);
    object->mark();
}

// Lazy destruction: at least as many garbage bytes as are being allocated.
void destroy_pending_garbage(int size) {
    int new_bytes = gc_new_bytes;
    int target = gc_free_bytes - size > 0 ? gc_free_bytes - size : 0;
    while (gc_free_bytes > target) {
        gc_object* garbage = gc_free_list.next;
        // Garbage was last touched a whole cycle ago and is cold; fetching the
        // next one now hides part of that miss from the next allocation.
        __builtin_prefetch(garbage->next, 1);
        list_unlink(garbage);
        gc_destroy(garbage);
    }
    // String buffers freed by those destructors are not new bytes given back.
    gc_new_bytes = new_bytes;
}

bool list_contains(const gc_object* sentinel, const void* address) {
    for (const gc_object* object = sentinel->next; object != sentinel; object = object->next) {
        if (object == address) return true;
    }
    return false;
}

// A block from gc_alloc whose constructor has not begun.
struct PendingBlock {
    const void* block;
    int size;
};

// Newest last. Constructors begin in the reverse order of allocation: a
// new-expression inside another's arguments completes before the outer
// constructor begins.
std::vector<PendingBlock>& pending_blocks() {
    static std::vector<PendingBlock> blocks;
    return blocks;
}

void return_memory(gc_object* block, int size) {
    if (size <= MAX_POOLED_SIZE) {
        block->next = gc_pools[size / 8];
        gc_pools[size / 8] = block;
    } else {
        std::free(block);
    }
}

// Undoes the linking and counting of a block whose construction threw. The
// write barrier may have moved it on, and a marked one may have been scanned.
void unlink_abandoned(gc_object* object) {
    int size = object_size(object);
    if (!gc_is_unmarked(object) && !list_contains(&gc_queue, object)) gc_marked_bytes -= size;
    list_unlink(object);
    gc_live_bytes -= size;
    return_memory(object, size);
}

}  // namespace

gc_object::gc_object() {
    std::vector<PendingBlock>& pending = pending_blocks();
    // Only gc_alloc's blocks are collected; the sentinels and permanent
    // buffers use the static_tag constructor.
    assert(!pending.empty() && pending.back().block == this);
    flags = pending.back().size | gc_unmarked_colour;
    pending.pop_back();
    list_append(&gc_live_list, this);
    gc_live_bytes += object_size(this);
}

void* gc_object::operator new(std::size_t bytes) { return gc_alloc(static_cast<int>(bytes)); }

void gc_object::operator delete(void* block) {
    std::vector<PendingBlock>& pending = pending_blocks();
    if (!pending.empty() && pending.back().block == block) {
        // An argument threw: the constructor never began.
        return_memory(static_cast<gc_object*>(block), pending.back().size);
        pending.pop_back();
        return;
    }
    unlink_abandoned(static_cast<gc_object*>(block));
}

bool Object::Equals(Object* other) { return other == this; }

// The sign of the identity difference: the raw difference cut to 32 bits could
// order two objects the wrong way round, or call distinct objects equal.
int Object::Compare(Object* other) {
    auto self = reinterpret_cast<uintptr_t>(this);
    auto that = reinterpret_cast<uintptr_t>(other);
    return (self > that) - (self < that);
}

String Object::DebugText() { return String(U"+Object\n"); }

String ThrowableObject::DebugText() { return String(U"+ThrowableObject\n"); }

gc_root_base::gc_root_base() : next_root(root_chain) { root_chain = this; }

void gc_init() {
    list_clear(&gc_live_list);
    list_clear(&gc_queue);
    list_clear(&gc_marked_list);
    list_clear(&gc_free_list);
}

void gc_out_of_memory() {
    static const char message[] = "Talvex Runtime Error : Out of memory\n";
    std::fflush(stdout);
    if (write(STDOUT_FILENO, message, sizeof message - 1) < 0) {
        // Nothing more can be said when standard output is gone.
    }
    _exit(255);
}

void* gc_alloc(int bytes) {
    int size = (bytes + 7) & ~7;
    gc_new_bytes += size;
    destroy_pending_garbage(size);
    gc_object* block;
    if (size <= MAX_POOLED_SIZE && gc_pools[size / 8]) {
        block = gc_pools[size / 8];
        gc_pools[size / 8] = block->next;
    } else {
        block = static_cast<gc_object*>(std::malloc(size));
        if (!block) gc_out_of_memory();
    }
    pending_blocks().push_back({block, size});
    return block;
}

void gc_release(gc_object* object) {
    int size = object_size(object);
    gc_free_bytes -= size;
    return_memory(object, size);
}

void gc_destroy(gc_object* garbage) {
    garbage->~gc_object();
    gc_release(garbage);
}

void (*gc_white_reference_probe)(gc_object* object) = nullptr;

void gc_move_to_queue(gc_object* object) {
    if (gc_white_reference_probe) return gc_white_reference_probe(object);
    object->flags ^= 1;
    list_unlink(object);
    list_append(&gc_queue, object);
}

void gc_mark_now(gc_object* object) {
    if (!object || !gc_is_unmarked(object)) return;
    if (gc_white_reference_probe) return gc_white_reference_probe(object);
    object->flags ^= 1;
    list_unlink(object);
    scan(object);
}

void gc_mark_queued(int target) {
    while (gc_marked_bytes < target && !list_empty(&gc_queue)) {
        gc_object* object = gc_queue.next;
        list_unlink(object);
        scan(object);
    }
}

void gc_sweep() {
    if (gc_marked_bytes != gc_live_bytes) {
        gc_free_bytes += gc_live_bytes - gc_marked_bytes;
        list_splice_tail(&gc_free_list, &gc_live_list);
    }
    // The live list is empty here: its unmarked objects just went to the free
    // list, or there were none because every live byte was marked.
    list_splice_tail(&gc_live_list, &gc_marked_list);
    gc_live_bytes = gc_marked_bytes;
    gc_marked_bytes = 0;
    gc_unmarked_colour ^= 1;
}

void gc_mark_roots() {
    for (const gc_root_base* root = root_chain; root; root = root->next_root) root->enqueue_referent();
}

namespace {

// Marks about as many bytes as were allocated, scaled by the live heap against
// the trigger. Saturates so that a huge live heap cannot wrap the target.
int incremental_target() {
    int64_t new_bytes = gc_new_bytes;
    int64_t target = new_bytes + ((gc_live_bytes - new_bytes) * new_bytes) / GC_TRIGGER_BYTES;
    return static_cast<int>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
}

}  // namespace

void gc_collect() {
    int external = gc_external_bytes.load();
    // Summed in 64 bits: loaders may report enough external bytes to wrap an int.
    if (int64_t{gc_new_bytes} + external <= GC_TRIGGER_BYTES) {
        gc_mark_queued(incremental_target());
        return;
    }
    gc_external_bytes.fetch_sub(external);
    gc_mark_queued(2147483647);
    gc_sweep();
    gc_mark_roots();
    gc_new_bytes = 0;
}

void gc_add_external_bytes(int bytes) { gc_external_bytes.fetch_add(bytes); }

bool gc_is_live_object(const void* address) {
    return address && (list_contains(&gc_live_list, address) || list_contains(&gc_queue, address) ||
                       list_contains(&gc_marked_list, address));
}
