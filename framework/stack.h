// A growable stack of objects, bottom first: data holds the contents in its
// first length elements and nulls after them. Growth makes a new array of
// twice the length plus 10, so capacities run 0, 10, 30, 70, 150, ...
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"

class c_Stack : public Object {
public:
    void Push(Object* value);
    // A new array of exactly the contents, bottom first, or the shared empty
    // array when the stack is empty. T names the caller's element class; the
    // caller guarantees every element is one.
    template <class T = Object>
    Array<T*> ToArray() const;

    void mark() override;

    Array<Object*> data;
    int length = 0;
};

template <class T>
Array<T*> c_Stack::ToArray() const {
    Array<T*> contents = gc_mark_new(Array<T*>(length));
    for (int i = 0; i < length; ++i) contents[i] = static_cast<T*>(data[i].get());
    return contents;
}
