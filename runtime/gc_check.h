// Heap checking for tests: verifies the collector's invariants (see gc.h) and
// drives the collector into known states. Nothing in the program calls these;
// they walk the whole heap and are far too slow for a frame.
#pragma once

#include <string>

#include "runtime/gc.h"

// Describes every broken invariant, one per line; empty when the heap is sound.
// Checks that the four lists are well-formed circular lists holding each object
// once, that live objects are white and queued or marked ones are not, that no
// black object references a white one, and that gc_live_bytes, gc_marked_bytes
// and gc_free_bytes equal the sizes of the objects in their lists.
std::string gc_check_heap();

// Runs one full collection now, whatever the byte counters say.
void gc_full_collect();

// Destroys every object waiting in the free list, as allocation would.
void gc_destroy_garbage();

// Ends the current cycle twice and destroys the garbage, so that everything
// unreachable from the roots is gone and a new cycle has just begun.
void gc_settle();

// The stress build's collection step: checks the heap, runs a full collection,
// destroys the garbage at once and checks again. A broken invariant prints
// what gc_check_heap found and aborts.
void gc_stress_collect();
