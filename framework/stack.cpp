/*
 * Grows the stack's array on demand and keeps it alive for the collector.
 */
#include "framework/stack.h"

void c_Stack::Push(Object* value) {
    if (length == data.Length()) {
        data = gc_mark_new(data.Resize(length * 2 + 10));
    }
    data[length] = value;
    ++length;
}

void c_Stack::mark() {
    data.enqueue_buffer();
    Object::mark();
}
