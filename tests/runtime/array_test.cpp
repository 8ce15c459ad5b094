/*
 * Exercises the runtime's Array type: empty results sharing one permanent buffer, zero or empty
 * new elements, the 8-byte-aligned element layout and its block size, and Slice and Resize
 * returning copies with clamped bounds. The HeapTest cases then check how array buffers meet the
 * collector: String elements released only when garbage is destroyed, object elements marked along
 * with their buffer, gc_mark_new keeping a fresh buffer alive through its cycle, and the permanent
 * buffer left out of every count. Each rooted global is cleared before its test ends, so later
 * tests start from an empty heap.
 */
#include "runtime/array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/gc_check.h"
#include "tests/runtime/heap_fixture.h"

namespace {

// Roots the outer array in PermanentEmptyBufferIsNeverCounted, so that array survives the five
// full collections.
gc_root<Array<Array<int>>> many_empties;
// Roots the array in ObjectElementsAreMarkedAtOnce, so that the next full collection starts with
// it grey.
gc_root<Array<Object*>> held_objects;

template <class T>
class EmptyBuffer : public testing::Test {};
using ElementTypes = testing::Types<int, float, bool, String, Object*, Array<int>>;
// Each typed test runs once per type here: plain scalars, String, object pointers and nested
// arrays.
TYPED_TEST_SUITE(EmptyBuffer, ElementTypes);

TYPED_TEST(EmptyBuffer, EveryEmptyResultIsThePermanentBuffer) {
    // A default-constructed array is the reference: zero or negative lengths, a slice whose start
    // lies past its end or at the end, and a resize to zero or below must all hand back its very
    // buffer.
    Array<TypeParam> shared;
    const Array<TypeParam> results[] = {
        Array<TypeParam>(0),           Array<TypeParam>(-1),           Array<TypeParam>(3).Slice(2, 1),
        Array<TypeParam>(3).Resize(0), Array<TypeParam>(3).Resize(-4), Array<TypeParam>(3).Slice(3)};
    for (const auto& result : results) EXPECT_TRUE(result.SameBuffer(shared));
    EXPECT_EQ(shared.Length(), 0);
    EXPECT_EQ(shared.rep()->flags & GC_COLOUR_MASK, GC_PERMANENT);
}

TEST(Array, NewArraysStartZeroOrEmpty) {
    Array<int> numbers(4);
    for (int value : numbers) EXPECT_EQ(value, 0);
    Array<Object*> objects(3);
    for (const auto& object : objects) EXPECT_EQ(object.get(), nullptr);
    Array<String> texts(3);
    for (const String& text : texts) EXPECT_TRUE(text.SameBuffer(empty_string));
    // The bits of flags above the low three hold the block's byte size. Four ints add 16 bytes
    // after the element offset, so on 64-bit the block is 32 + 16 = 48.
    EXPECT_EQ(numbers.rep()->flags & ~7, Array<int>::Rep::ElementOffset() + 16);
}

// The element offset rule on both word sizes this program runs on: the
// 64-bit header and length (32 bytes) and the wasm32 ones (20 bytes).
TEST(ArrayLayout, ElementsStartAtTheFirstMultipleOfEightAfterTheHeader) {
    struct Case {
        std::size_t header_bytes;
        int offset;
    };
    // The header size rounds up to a multiple of eight: 17 and 20 both become 24, while 24 and 32
    // are already aligned and stay as they are.
    for (Case c : {Case{32, 32}, Case{20, 24}, Case{24, 24}, Case{17, 24}}) {
        EXPECT_EQ(ArrayElementOffset(c.header_bytes), c.offset) << c.header_bytes;
    }
}

template <class T>
class ArrayElementLayout : public testing::Test {};
TYPED_TEST_SUITE(ArrayElementLayout, ElementTypes);

// Every element type's buffer: elements 8-byte aligned right after the
// header, and the block no larger than the header and elements need.
TYPED_TEST(ArrayElementLayout, ElementsAreAlignedAndFollowTheHeader) {
    using Rep = typename Array<TypeParam>::Rep;
    Array<TypeParam> array(3);
    auto* start = reinterpret_cast<const char*>(array.rep());
    auto* elements = reinterpret_cast<const char*>(array.begin());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(elements) % 8, 0u);
    EXPECT_EQ(elements - start, Rep::ElementOffset());
    EXPECT_GE(Rep::ElementOffset(), Rep::HeaderBytes());
    int needed = Rep::ElementOffset() + 3 * static_cast<int>(sizeof(typename Array<TypeParam>::Element));
    // The block size is the offset plus the elements, rounded up to eight: with 4-byte elements
    // and a 32-byte offset, 32 + 12 = 44 becomes 48.
    EXPECT_EQ(array.rep()->flags & ~7, (needed + 7) & ~7);
}

// Copies the elements into a vector so that gtest can compare them and print them on a mismatch.
std::vector<int> contents(const Array<int>& array) { return {array.begin(), array.end()}; }

TEST(Array, SliceClampsBothEnds) {
    struct Case {
        int from;
        int to;
        std::vector<int> expected;
    };
    // The start is clamped to 0 and the end to the length, and a start at or past the end gives
    // nothing: -2..10 keeps all five, 4..99 keeps only {4}, and 3..1 is empty.
    const Case cases[] = {
        {1, 3, {1, 2}},          {3, 1, {}},   {-2, 10, {0, 1, 2, 3, 4}},
        {0, 5, {0, 1, 2, 3, 4}}, {4, 99, {4}}, {5, 5, {}},
    };
    Array<int> source{0, 1, 2, 3, 4};
    for (const Case& c : cases)
        EXPECT_EQ(contents(source.Slice(c.from, c.to)), c.expected) << c.from << ".." << c.to;
    EXPECT_FALSE(source.Slice(0, 5).SameBuffer(source)) << "even a whole slice is a copy";
}

// Resize builds a new array: the elements it grows by hold the shared empty string, shrinking
// keeps the leading elements, and the source keeps its length.
TEST(Array, ResizeCopiesThePrefixAndLeavesTheOldBuffer) {
    Array<String> names(2);
    names[0] = String(U"ann");
    names[1] = String(U"bob");
    Array<String> grown = names.Resize(4);
    ASSERT_EQ(grown.Length(), 4);
    EXPECT_EQ(grown[0], String(U"ann"));
    EXPECT_EQ(grown[1], String(U"bob"));
    EXPECT_TRUE(grown[2].SameBuffer(empty_string));
    EXPECT_TRUE(grown[3].SameBuffer(empty_string));
    EXPECT_EQ(names.Length(), 2);
    EXPECT_EQ(contents(Array<int>{1, 2, 3}.Resize(2)), (std::vector<int>{1, 2}));
}

using ArrayHeap = HeapTest;

TEST_F(ArrayHeap, StringElementsAreReleasedWithTheBuffer) {
    String text = String::FromInt(987654);
    {
        Array<String> texts(2);
        texts[0] = text;
        texts[1] = text;
    }
    // The local plus two elements make three references, and these stay after the array goes out
    // of scope because its buffer is not destroyed until garbage is cleared.
    EXPECT_EQ(text.BufferReferences(), 3);
    gc_settle();
    EXPECT_EQ(text.BufferReferences(), 1);
}

TEST_F(ArrayHeap, ObjectElementsAreMarkedAtOnce) {
    auto* element = new Tracked;
    auto* node = new Node;
    node->left = new Node;
    Array<Object*> objects(2);
    objects[0] = element;
    objects[1] = node;
    held_objects = objects;
    // A new cycle: the array is grey from the roots, everything below it white.
    gc_full_collect();
    ASSERT_TRUE(gc_is_unmarked(element));
    gc_mark_queued(1);
    EXPECT_EQ(gc_marked_list.prev, node) << "elements are scanned at once, in order";
    EXPECT_EQ(gc_marked_list.prev->prev, element);
    EXPECT_EQ(gc_queue.prev, node->left.get()) << "an instance only enqueues its fields";
    // The array block is its 32-byte header plus two 8-byte slots (48); with the 32-byte Tracked
    // and the 48-byte Node, that is 128 marked bytes.
    EXPECT_EQ(gc_marked_bytes, (32 + 16) + 32 + 48);
    EXPECT_EQ(gc_check_heap(), "");
    held_objects = Array<Object*>();
}

TEST_F(ArrayHeap, ANewlyMarkedBufferSurvivesTheCycleItWasMadeIn) {
    auto* element = new Tracked;
    // gc_mark_new marks the buffer and its elements in the cycle that made them, so dropping the
    // buffer at once does not free it in that cycle.
    Array<Object*> fresh = gc_mark_new(Array<Object*>{element});
    EXPECT_FALSE(gc_is_unmarked(fresh.rep()));
    EXPECT_FALSE(gc_is_unmarked(element)) << "its elements are marked with it";
    const void* dropped = fresh.rep();
    fresh = Array<Object*>();
    gc_full_collect();
    gc_destroy_garbage();
    EXPECT_TRUE(gc_is_live_object(dropped));
    EXPECT_TRUE(Tracked::IsAlive(element));
    gc_full_collect();
    gc_destroy_garbage();
    EXPECT_FALSE(Tracked::IsAlive(element)) << "unreachable, it goes with the next cycle";
    EXPECT_TRUE(gc_mark_new(Array<int>()).SameBuffer(Array<int>())) << "the permanent buffer is left alone";
}

TEST_F(ArrayHeap, PermanentEmptyBufferIsNeverCounted) {
    Array<Array<int>> outer(100);
    gc_mark_now(outer.rep());
    for (int i = 0; i < 100; ++i) outer[i] = Array<int>(0);
    many_empties = outer;
    // Several cycles in a row show that repeated collections never add the permanent buffer to the
    // totals.
    for (int i = 0; i < 5; ++i) gc_full_collect();
    EXPECT_EQ(gc_check_heap(), "");
    // Only the outer block counts: a 32-byte header and 100 eight-byte slots. The inner empties
    // are all the permanent buffer and add nothing.
    EXPECT_EQ(gc_live_bytes, 32 + 100 * 8);
    EXPECT_FALSE(gc_is_live_object(Array<int>().rep()));
    EXPECT_EQ(many_empties[7].Length(), 0);
    many_empties = Array<Array<int>>();
}

TEST(ArrayDeathTest, IndexOutsideTheElementsIsAProgrammingError) {
    // With assertions compiled out, an out-of-range index would not die, so there is nothing to
    // test.
    if (!VX_ASSERTIONS) GTEST_SKIP() << "assertions are compiled out of this build";
    struct Case {
        int length;
        int index;
    };
    // The index equal to the length, a negative index, and index 0 of an empty array. The expected
    // text is matched as a regex against stderr in all three cases.
    for (Case c : {Case{3, 3}, Case{3, -1}, Case{0, 0}}) {
        Array<int> numbers(c.length);
        EXPECT_DEATH(numbers[c.index] = 1, "assertion failed: index >= 0") << c.length << ", " << c.index;
    }
}

}  // namespace
