/*
 * Checks the collector's heap invariants and forces the collector into known states for tests.
 * WalkList follows each of the four circular lists from its sentinel, checking links, sizes and
 * colours and summing bytes. The seen set is shared across all four walks, so an object linked
 * into two lists is caught. gc_check_heap compares the sums with the byte counters and, only if
 * nothing was reported, reuses each black object's mark() through a probe hook to find references
 * to white objects. The stress step runs one full collection and destroys the garbage, with an
 * aborting check before and after.
 */
#include "runtime/gc_check.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unordered_set>

namespace {

// Byte and object totals of one list, summed by WalkList for the counter checks.
struct ListTotals {
    int64_t bytes = 0;
    int count = 0;
};

// The low three bits of flags are cleared, so the size is held in the remaining bits; an entry
// whose result is 0 or negative is reported.
int ObjectSize(const gc_object* object) { return object->flags & ~7; }
int Colour(const gc_object* object) { return object->flags & GC_COLOUR_MASK; }

// Which colours a list may hold: live objects are white, queued and marked
// ones carry the marked colour, garbage may carry either (nothing marks it).
enum class Expect { white, marked, any };

// A colour above 1 is rejected for every list. Otherwise Expect::any accepts it, and the white and
// marked lists need gc_is_unmarked to be true and false respectively.
bool ColourAllowed(const gc_object* object, Expect expect) {
    if (Colour(object) > 1) return false;
    if (expect == Expect::any) return true;
    return gc_is_unmarked(object) == (expect == Expect::white);
}

// A null next ends the walk, and so does a node already in seen, since a loop would otherwise
// never end. Each node's prev must be the node visited before it, starting from the sentinel.
// Totals keep counting even for nodes that fail other checks.
ListTotals WalkList(const char* name, const gc_object* sentinel, Expect expect,
                    std::unordered_set<const gc_object*>& seen, std::ostream& problems) {
    ListTotals totals;
    const gc_object* previous = sentinel;
    for (const gc_object* object = sentinel->next; object != sentinel; object = object->next) {
        if (!object) {
            problems << name << ": null link after " << previous << "\n";
            break;
        }
        if (!seen.insert(object).second) {
            problems << name << ": " << object << " is in a list twice (or the list loops)\n";
            break;
        }
        if (object->prev != previous) problems << name << ": " << object << " has a wrong prev link\n";
        if (ObjectSize(object) <= 0) problems << name << ": " << object << " has no size\n";
        if (!ColourAllowed(object, expect)) {
            problems << name << ": " << object << " has colour " << Colour(object) << "\n";
        }
        totals.bytes += ObjectSize(object);
        ++totals.count;
        previous = object;
    }
    // For an empty list previous is still the sentinel, so the sentinel's prev must point to
    // itself.
    if (sentinel->prev != previous) problems << name << ": sentinel prev is not the tail\n";
    return totals;
}

void ExpectBytes(const char* counter, int64_t counted, int64_t actual, std::ostream& problems) {
    if (counted != actual)
        problems << counter << " is " << counted << " but the lists hold " << actual << "\n";
}

// The probe callback receives only the child, so the parent and the output stream reach it through
// these statics, which are set only while CheckNoBlackToWhite runs.
std::ostream* probe_problems = nullptr;
const gc_object* probe_parent = nullptr;

void ReportWhiteReference(gc_object* child) {
    *probe_problems << "black " << probe_parent << " references white " << child << "\n";
}

// Calling a black object's mark with the probe set lists its white referents:
// the marking entry points report them instead of marking.
void CheckNoBlackToWhite(std::ostream& problems) {
    probe_problems = &problems;
    gc_white_reference_probe = ReportWhiteReference;
    for (gc_object* object = gc_marked_list.next; object != &gc_marked_list; object = object->next) {
        probe_parent = object;
        object->mark();
    }
    // Clearing the probe restores ordinary marking for every later mark() call.
    gc_white_reference_probe = nullptr;
    probe_problems = nullptr;
}

}  // namespace

std::string gc_check_heap() {
    std::ostringstream problems;
    std::unordered_set<const gc_object*> seen;
    ListTotals live = WalkList("live", &gc_live_list, Expect::white, seen, problems);
    ListTotals queue = WalkList("queue", &gc_queue, Expect::marked, seen, problems);
    ListTotals marked = WalkList("marked", &gc_marked_list, Expect::marked, seen, problems);
    ListTotals garbage = WalkList("free", &gc_free_list, Expect::any, seen, problems);
    // Queued and marked objects still count as live, so gc_live_bytes must equal the three lists
    // together; the free list is counted on its own.
    ExpectBytes("gc_live_bytes", gc_live_bytes, live.bytes + queue.bytes + marked.bytes, problems);
    ExpectBytes("gc_marked_bytes", gc_marked_bytes, marked.bytes, problems);
    ExpectBytes("gc_free_bytes", gc_free_bytes, garbage.bytes, problems);
    // Walking the children is only safe once the lists themselves are sound.
    if (problems.tellp() == 0) CheckNoBlackToWhite(problems);
    return problems.str();
}

void gc_full_collect() {
    // Assigning rather than adding discards whatever gc_new_bytes had counted.
    gc_new_bytes = GC_TRIGGER_BYTES + 1;
    gc_collect();
}

void gc_destroy_garbage() {
    // Each head is unlinked before gc_destroy, so the free list stays well-formed; the loop ends
    // when the sentinel's next points back to itself.
    while (gc_free_list.next != &gc_free_list) {
        gc_object* garbage = gc_free_list.next;
        garbage->prev->next = garbage->next;
        garbage->next->prev = garbage->prev;
        gc_destroy(garbage);
    }
}

void gc_settle() {
    gc_full_collect();
    gc_full_collect();
    gc_destroy_garbage();
}

namespace {

// An empty report returns at once; otherwise the label and every problem go to stderr before the
// process aborts.
void AbortOnBrokenHeap(const char* when) {
    std::string problems = gc_check_heap();
    if (problems.empty()) return;
    std::fprintf(stderr, "Collector stress check failed %s:\n%s", when, problems.c_str());
    std::abort();
}

}  // namespace

void gc_stress_collect() {
    AbortOnBrokenHeap("before a full collection");
    gc_full_collect();
    // Garbage is destroyed before the second check, so that check walks a free list that
    // gc_destroy_garbage has just emptied.
    gc_destroy_garbage();
    AbortOnBrokenHeap("after a full collection");
}
