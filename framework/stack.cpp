#include "framework/stack.h"

void c_Stack::Push(Object* value) {
    if (length == data.Length()) {
        Array<Object*> grown = data.Resize(length * 2 + 10);
        gc_mark_now(grown.rep());
        data = grown;
    }
    data[length] = value;
    ++length;
}

void c_Stack::mark() {
    data.enqueue_buffer();
    Object::mark();
}
