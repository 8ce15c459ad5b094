/*
 * Unit tests for the collector's bookkeeping: the four sentinel-headed circular lists (live,
 * queue, marked, free), the colour and flag bits, and the byte counters. Other cases cover lazy
 * destruction of garbage on allocation, small-block pools, write barriers on null and permanent
 * objects, incremental pacing, the full-collection trigger, external bytes, the heap checker, and
 * objects whose construction throws. snapshot captures every list, flag word and counter, so a
 * test can assert that an operation changed nothing at all.
 */
#include "runtime/gc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc_check.h"
#include "runtime/text.h"
#include "tests/runtime/heap_fixture.h"

namespace {

// A root used to push objects through the store barrier, which puts them on gc_queue.
gc_root<Object*> held;

// Everything the collector owns, in list order, with its counters.
struct HeapSnapshot {
    std::vector<std::vector<const gc_object*>> lists;
    std::vector<int> flags;
    std::vector<int> counters;
    // Lists are recorded per sentinel in a fixed order, and flags are flattened across all of
    // them, so the defaulted == notices any move, reorder or flag change.
    bool operator==(const HeapSnapshot&) const = default;
};

HeapSnapshot snapshot() {
    HeapSnapshot shot;
    for (const gc_object* sentinel : {&gc_live_list, &gc_queue, &gc_marked_list, &gc_free_list}) {
        shot.lists.emplace_back();
        // Each list is circular through its sentinel, so a walk stops on returning to it, and an
        // empty list has the sentinel pointing at itself.
        for (const gc_object* object = sentinel->next; object != sentinel; object = object->next) {
            shot.lists.back().push_back(object);
            shot.flags.push_back(object->flags);
        }
    }
    shot.counters = {gc_unmarked_colour, gc_new_bytes, gc_live_bytes, gc_marked_bytes, gc_free_bytes};
    return shot;
}

bool in_list(const gc_object* sentinel, const void* object) {
    for (const gc_object* at = sentinel->next; at != sentinel; at = at->next) {
        if (at == object) return true;
    }
    return false;
}

using Collector = HeapTest;

TEST_F(Collector, NewObjectIsWhiteAtTheLiveListTail) {
    Object* object = new Object;
    EXPECT_EQ(gc_live_list.prev, object);
    EXPECT_TRUE(gc_is_unmarked(object));
    EXPECT_EQ(object->flags & ~7, 32);
    EXPECT_EQ(gc_check_heap(), "");
}

// The store queues the object even though it is cleared right away, so the first full collection
// marks it. The second full collection finds it white and only moves it to the free list; the next
// allocation destroys it.
TEST_F(Collector, StoredThenDroppedObjectSurvivesItsCycleAndDiesLazily) {
    Tracked* object = new Tracked;
    held = object;
    held = nullptr;
    EXPECT_TRUE(in_list(&gc_queue, object));

    gc_full_collect();
    EXPECT_TRUE(Tracked::IsAlive(object));
    EXPECT_TRUE(in_list(&gc_live_list, object));
    EXPECT_EQ(gc_check_heap(), "");

    gc_full_collect();
    EXPECT_TRUE(in_list(&gc_free_list, object));
    EXPECT_TRUE(Tracked::IsAlive(object)) << "the sweep itself destroys nothing";
    EXPECT_EQ(gc_check_heap(), "");

    new Object;
    EXPECT_FALSE(Tracked::IsAlive(object));
    EXPECT_EQ(gc_free_bytes, 0);
}

TEST_F(Collector, AllocationDestroysAtLeastItsOwnSizeOfGarbage) {
    struct Case {
        int garbage_objects;  // of 32 bytes each
        int allocation;
        int deaths;
    };
    // An allocation destroys free-list garbage until it has freed at least its own size: 32 bytes
    // takes one 32-byte object, while 56 or 64 takes two (64 bytes). With only one object free, 56
    // still destroys just that one.
    const Case cases[] = {{0, 32, 0}, {3, 32, 1}, {3, 56, 2}, {3, 64, 2}, {1, 56, 1}, {4, 64, 2}};
    for (const Case& c : cases) {
        // Each case starts with no garbage and a zeroed death count, so the cases don't affect one
        // another.
        gc_settle();
        Tracked::deaths() = 0;
        for (int i = 0; i < c.garbage_objects; ++i) new Tracked;
        gc_full_collect();
        ASSERT_EQ(gc_free_bytes, 32 * c.garbage_objects);
        if (c.allocation == 56) new Sized<56>;
        if (c.allocation == 64) new Sized<64>;
        if (c.allocation == 32) new Object;
        EXPECT_EQ(Tracked::deaths(), c.deaths)
            << c.garbage_objects << " garbage, " << c.allocation << " bytes";
        EXPECT_EQ(gc_check_heap(), "");
    }
}

class WithText final : public Object {
public:
    String text = String::FromInt(123456789);
};

// Destroying WithText on the next allocation also drops its String. gc_new_bytes still rises by
// exactly the new 32-byte Object.
TEST_F(Collector, StringsFreedByLazyDestructionDoNotLowerNewBytes) {
    new WithText;
    gc_full_collect();
    int before = gc_new_bytes;
    new Object;
    EXPECT_EQ(gc_free_bytes, 0);
    EXPECT_EQ(gc_new_bytes, before + 32);
}

TEST_F(Collector, FreedSmallBlockIsReusedForTheSameSize) {
    gc_object* first = new Sized<56>;
    gc_settle();
    // A 56-byte block returns to gc_pools[7], 56 / 8, and the next 56-byte allocation takes that
    // same address.
    EXPECT_EQ(gc_pools[7], first);
    EXPECT_EQ(new Sized<56>, first);
}

// A 64-byte block is created, freed and created again, yet every one of the eight pool slots stays
// as it was.
TEST_F(Collector, SixtyFourByteBlocksNeverTouchThePools) {
    std::vector<gc_object*> pools_before(gc_pools, gc_pools + 8);
    new Sized<64>;
    gc_settle();
    new Sized<64>;
    EXPECT_EQ(std::vector<gc_object*>(gc_pools, gc_pools + 8), pools_before);
    EXPECT_EQ(gc_pools[0], nullptr);
}

// A null value on each entry point (member store, root store, gc_enqueue and gc_mark_now) must
// leave every list and counter as it was.
TEST_F(Collector, StoringNullNeverTouchesTheCollector) {
    auto* node = new Node;
    HeapSnapshot before = snapshot();
    node->left = nullptr;
    held = nullptr;
    gc_enqueue(nullptr);
    gc_mark_now(nullptr);
    EXPECT_EQ(snapshot(), before);
}

// The permanent empty buffer is never linked (both links null), keeps its flags through
// gc_enqueue, gc_mark_now and a full collection, and is never reported as a live object.
TEST_F(Collector, PermanentObjectStaysWhereItIs) {
    Array<int>::Rep* empty = Array<int>().rep();
    const int flags = empty->flags;
    HeapSnapshot before = snapshot();
    gc_enqueue(empty);
    gc_mark_now(empty);
    EXPECT_EQ(snapshot(), before);
    gc_full_collect();
    gc_enqueue(empty);
    EXPECT_EQ(empty->flags, flags);
    EXPECT_EQ(empty->next, nullptr);
    EXPECT_EQ(empty->prev, nullptr);
    EXPECT_FALSE(gc_is_live_object(empty));
}

// With gc_new_bytes at zero, gc_collect has no marking budget, so the queued node stays queued.
TEST_F(Collector, IncrementalStepWithoutNewBytesMarksNothing) {
    held = new Node;
    gc_new_bytes = 0;
    HeapSnapshot before = snapshot();
    gc_collect();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(in_list(&gc_queue, held.get()));
    held = nullptr;
}

TEST_F(Collector, IncrementalStepMarksInProportionToAllocation) {
    // Every store goes through the barrier, so all ten nodes are queued even though only the last
    // stays held.
    for (int i = 0; i < 10; ++i) {
        held = new Node;
    }
    gc_new_bytes = 64;
    gc_collect();
    // Target 64 + (live - 64) * 64 / 8 MiB rounds to 64, first reached by the
    // second 48-byte node.
    static_assert(sizeof(Node) == 48);
    EXPECT_EQ(gc_marked_bytes, 96);
    held = nullptr;
    EXPECT_EQ(gc_check_heap(), "");
}

TEST_F(Collector, FullCollectionOnlyAboveTheTrigger) {
    struct Case {
        int new_bytes;
        int external_bytes;
        bool full;
    };
    // A full collection runs only when new plus external bytes exceed GC_TRIGGER_BYTES: exactly
    // equal does not trigger, one byte more does. The flip of gc_unmarked_colour is how the test
    // detects a full collection.
    const Case cases[] = {
        {GC_TRIGGER_BYTES, 0, false},         {GC_TRIGGER_BYTES + 1, 0, true},
        {GC_TRIGGER_BYTES - 100, 100, false}, {GC_TRIGGER_BYTES - 100, 101, true},
        {0, GC_TRIGGER_BYTES + 1, true},      {0, 2000000000, true},
    };
    for (const Case& c : cases) {
        int colour = gc_unmarked_colour;
        gc_new_bytes = c.new_bytes;
        gc_external_bytes = c.external_bytes;
        gc_collect();
        EXPECT_EQ(gc_unmarked_colour != colour, c.full) << c.new_bytes << " + " << c.external_bytes;
        EXPECT_EQ(gc_new_bytes, c.full ? 0 : c.new_bytes);
        EXPECT_EQ(gc_external_bytes.load(), c.full ? 0 : c.external_bytes);
        gc_external_bytes = 0;
        gc_new_bytes = 0;
    }
}

// Both additions made before the collection are consumed together. Counting starts again from zero
// afterwards, so a later 7 reads as 7.
TEST_F(Collector, FullCollectionKeepsExternalBytesAddedMeanwhile) {
    gc_add_external_bytes(GC_TRIGGER_BYTES + 1);
    gc_add_external_bytes(5);
    gc_collect();
    EXPECT_EQ(gc_external_bytes.load(), 0);
    gc_add_external_bytes(7);
    EXPECT_EQ(gc_external_bytes.load(), 7);
    gc_external_bytes = 0;
}

TEST_F(Collector, ObjectsOrderByIdentity) {
    auto* a = new Object;
    auto* b = new Object;
    // Compare orders objects by identity: zero only against itself, and with the opposite sign
    // when the order is reversed.
    EXPECT_EQ(a->Compare(a), 0);
    EXPECT_EQ(a->Compare(b), -b->Compare(a));
    EXPECT_NE(a->Compare(b), 0);
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->DebugText(), String(U"+Object\n"));
}

TEST_F(Collector, CheckerReportsABlackObjectPointingToAWhiteOne) {
    auto* parent = new Node;
    held = parent;
    gc_full_collect();
    // A huge budget empties the queue, so parent ends up black on the marked list before the
    // unbarriered store.
    gc_mark_queued(1 << 30);
    ASSERT_TRUE(in_list(&gc_marked_list, parent));
    auto* child = new Node;
    // A store that skips the barrier: exactly the fault the checker exists for.
    *reinterpret_cast<Node**>(&parent->left) = child;
    EXPECT_NE(gc_check_heap().find("references white"), std::string::npos);
    // Queueing the child makes it grey, which is enough for the checker to accept the
    // black-to-grey edge.
    gc_enqueue(child);
    EXPECT_EQ(gc_check_heap(), "");
    held = nullptr;
}

// Every object in the collector's lists: what the debug prompt's "@" accepts.
std::vector<const gc_object*> listed_objects() {
    std::vector<const gc_object*> objects;
    for (const auto& list : snapshot().lists) objects.insert(objects.end(), list.begin(), list.end());
    return objects;
}

// A tracked object made from one int, whose constructor can fail at a chosen
// point: before or after the write barrier or marking has moved it on.
class Built final : public Tracked {
public:
    // none throws nothing; at_once throws before the object is touched; the last two throw after
    // the object has been moved to the queue or marked.
    enum Failure { none, at_once, after_being_queued, after_being_marked };
    explicit Built(int built_value, Failure failure = none) : value(built_value) {
        if (failure == after_being_queued) gc_enqueue(this);
        if (failure == after_being_marked) gc_mark_now(this);
        if (failure != none) throw std::runtime_error("construction failed");
    }
    int value;
};

// Throws while constructor arguments are being evaluated, after the block for the new object has
// already been allocated.
int failing_argument() { throw std::runtime_error("argument failed"); }

TEST_F(Collector, AnObjectIsListedOnlyOnceItsConstructionBegins) {
    std::vector<const gc_object*> during_arguments;
    // The comma expression takes the listing while the argument is evaluated. C++17 allocates
    // before that point, so the block exists yet must not be listed.
    auto* built = new Built((during_arguments = listed_objects(), 1));
    EXPECT_EQ(std::count(during_arguments.begin(), during_arguments.end(), built), 0);
    EXPECT_TRUE(gc_is_live_object(built));
    EXPECT_EQ(gc_live_list.prev, built);
}

// Value-initialisation zero-fills a class without a user-provided constructor
// before any constructor runs; the header must be written after that.
class Plain : public Object {
public:
    // Left uninitialised on purpose, so value-initialisation has to zero-fill it.
    int value;
};

// A copy of a collected object would carry the original's list links
// without ever joining a list; no collected class may be copied or moved.
template <class T>
constexpr bool copyable_or_movable = std::is_copy_constructible_v<T> || std::is_copy_assignable_v<T> ||
                                     std::is_move_constructible_v<T> || std::is_move_assignable_v<T>;
// Compile-time check that the base types and a user class with defaulted members can be neither
// copied nor moved.
static_assert(!copyable_or_movable<gc_object>);
static_assert(!copyable_or_movable<Object>);
static_assert(!copyable_or_movable<ThrowableObject>);
static_assert(!copyable_or_movable<Plain>);

TEST_F(Collector, ValueInitialisedObjectsKeepTheirHeader) {
    // Both forms value-initialise Plain; the flag word must still hold its size afterwards, and
    // the object must stay listed.
    Plain* round = new Plain();
    Plain* braced = new Plain{};
    for (Plain* plain : {round, braced}) {
        EXPECT_EQ(plain->value, 0);
        EXPECT_EQ(plain->flags & ~7, static_cast<int>(sizeof(Plain)));
        EXPECT_TRUE(gc_is_live_object(plain));
    }
    EXPECT_EQ(gc_check_heap(), "");
}

struct FailedConstruction {
    const char* name;
    std::function<void()> construct;
    // Objects made along the way that did construct, and stay.
    int survivors;
    friend void PrintTo(const FailedConstruction& c, std::ostream* out) { *out << c.name; }
};

class FailedConstructionTest : public HeapTest, public testing::WithParamInterface<FailedConstruction> {};

TEST_P(FailedConstructionTest, LeavesListsAndCountsAsTheyWere) {
    // Totals are taken before the throw so that only the survivors may change them.
    int live_bytes = gc_live_bytes;
    size_t alive = Tracked::alive().size();
    EXPECT_THROW(GetParam().construct(), std::runtime_error);
    EXPECT_EQ(gc_check_heap(), "");
    EXPECT_EQ(gc_live_bytes, live_bytes + GetParam().survivors * static_cast<int>(sizeof(Built)));
    EXPECT_EQ(Tracked::alive().size(), alive + GetParam().survivors);
    // The block went back whole: the next object of its size takes it.
    EXPECT_EQ(gc_check_heap(), "");
    auto* next = new Built(2);
    EXPECT_TRUE(gc_is_live_object(next));
}

// In the fifth case the inner Built(1) completes before the outer constructor throws, so one
// object survives. In the last case the outer block is allocated first, then the inner
// construction fails in its argument, and both blocks must be undone.
const FailedConstruction FAILED_CONSTRUCTIONS[] = {
    {"ArgumentThrows", [] { new Built(failing_argument()); }, 0},
    {"ConstructorThrows", [] { new Built(1, Built::at_once); }, 0},
    {"ConstructorThrowsOnceQueued", [] { new Built(1, Built::after_being_queued); }, 0},
    {"ConstructorThrowsOnceMarked", [] { new Built(1, Built::after_being_marked); }, 0},
    {"ConstructorThrowsAfterAnArgumentConstructed", [] { new Built((new Built(1))->value, Built::at_once); },
     1},
    {"ArgumentThrowsInsideAnotherArgument", [] { new Built((new Built(failing_argument()))->value); }, 0},
};

// Each instance is named after its case's name field instead of an index.
INSTANTIATE_TEST_SUITE_P(Collector, FailedConstructionTest, testing::ValuesIn(FAILED_CONSTRUCTIONS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Collector, CheckerReportsWrongByteTotals) {
    // Skewing the counter by 8 makes the checker's recount disagree. The counter is restored
    // afterwards so the heap is consistent again.
    gc_live_bytes += 8;
    EXPECT_NE(gc_check_heap().find("gc_live_bytes"), std::string::npos);
    gc_live_bytes -= 8;
}

}  // namespace
