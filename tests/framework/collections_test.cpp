/*
 * Exercises the framework's tree maps and its stack. The typed tests run c_IntMap and c_IntMap2
 * through the same checks: CountingMap counts comparisons through the overridden Compare to bound
 * the cost of a search, and check_tree walks every node to verify key order, parent links and
 * red-black colouring after inserts. The stack tests pin how the backing array grows and what
 * ToArray returns. The last test inserts while collections run, keeps the containers reachable
 * only through gc roots, and counts Counted destructors to show nothing is freed early and
 * everything is freed once the roots are cleared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "framework/map.h"
#include "framework/stack.h"
#include "runtime/gc_check.h"

namespace {

// Counts the comparisons a search makes, through the map's own virtual.
template <class Map>
class CountingMap : public Map {
public:
    // Resetting comparisons before a Find makes it count exactly the comparisons that one search
    // makes.
    int Compare(int a, int b) override {
        ++comparisons;
        return Map::Compare(a, b);
    }
    int comparisons = 0;
};

// Verifies order, parent links and the red-black rules below node; returns
// the subtree's black height, or -1 after recording a failure.
template <class Node>
int check_subtree(Node* node, Node* parent, int64_t low, int64_t high) {
    // A null child counts as a black leaf of height 1, so a node with no children returns 1 from
    // both sides.
    if (!node) return 1;
    EXPECT_EQ(node->parent.get(), parent) << "key " << node->key;
    // The bounds are exclusive and narrow on the way down (going left, the key becomes the upper
    // bound; going right, the lower), so a key on the wrong side of any ancestor, or a duplicate,
    // fails here.
    EXPECT_TRUE(node->key > low && node->key < high) << "key " << node->key << " out of order";
    EXPECT_TRUE(node->colour == Node::RED || node->colour == Node::BLACK) << "key " << node->key;
    if (node->colour == Node::RED && parent && parent->colour == Node::RED) {
        ADD_FAILURE() << "red key " << node->key << " has a red parent";
    }
    int left = check_subtree<Node>(node->left, node, low, node->key);
    int right = check_subtree<Node>(node->right, node, node->key, high);
    EXPECT_EQ(left, right) << "black heights differ below key " << node->key;
    // The height counts this node only when it is black; red nodes add nothing.
    return left + (node->colour == Node::BLACK ? 1 : 0);
}

template <class Map>
void check_tree(Map* map) {
    // The bounds lie one past the int range in int64_t, so keys INT_MIN and INT_MAX still pass the
    // strict comparisons; INT_MAX + 1 is 2147483648, which would overflow an int.
    check_subtree(map->root.get(), decltype(map->root.get()){}, int64_t{INT_MIN} - 1, int64_t{INT_MAX} + 1);
    // The root must be black (colour 1) only once it has a child, because a lone root stays red,
    // as LoneRootStaysRedUntilTheNextInsert shows.
    if (map->root && (map->root->left || map->root->right)) {
        EXPECT_EQ(map->root->colour, 1);
    }
}

template <class Map>
class TreeMapTest : public testing::Test {};

using MapTypes = testing::Types<c_IntMap, c_IntMap2>;
TYPED_TEST_SUITE(TreeMapTest, MapTypes);

TYPED_TEST(TreeMapTest, IncreasingInsertsKeepSearchesLogarithmic) {
    auto* map = new CountingMap<TypeParam>;
    for (int key = 1; key <= 1000; ++key) ASSERT_TRUE(map->Insert(key, new Object));
    // The limit is 2 × log2(1001) ≈ 19.93, so each Find may make at most 19 comparisons; ascending
    // inserts would give a 1000-deep chain without rebalancing.
    const double limit = 2 * std::log2(1001.0);
    for (int key = 1; key <= 1000; ++key) {
        map->comparisons = 0;
        ASSERT_NE(map->Find(key), nullptr);
        EXPECT_LT(map->comparisons, limit) << "key " << key;
    }
    check_tree(map);
}

TYPED_TEST(TreeMapTest, ScatteredInsertsKeepTheTreeValid) {
    auto* map = new TypeParam;
    std::vector<int> keys;
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        // Unsigned wraparound makes this a step of a linear congruential generator modulo 2^32.
        // seed >> 8 is non-negative, so the key falls in -1000..999, and repeated keys occur.
        seed = seed * 1103515245 + 12345;
        int key = static_cast<int>(seed >> 8) % 2000 - 1000;
        bool absent = map->Find(key) == nullptr;
        // Insert returns true only for a key that was not present, so each repeat must return
        // false.
        EXPECT_EQ(map->Insert(key, new Object), absent);
        check_tree(map);
        if (absent) keys.push_back(key);
    }
    for (int key : keys) EXPECT_EQ(map->Find(key)->key, key);
}

TYPED_TEST(TreeMapTest, ExtremeKeysAllFound) {
    auto* map = new TypeParam;
    const int keys[] = {0, INT_MAX, INT_MIN, -1, 1, INT_MAX - 1, INT_MIN + 1};
    for (int key : keys) map->Insert(key, new Object);
    for (int key : keys) EXPECT_NE(map->Find(key), nullptr) << key;
    check_tree(map);
}

TYPED_TEST(TreeMapTest, EmptyMapFindsNothing) {
    auto* map = new TypeParam;
    EXPECT_EQ(map->Find(7), nullptr);
    EXPECT_EQ(map->Get(7), nullptr);
}

TYPED_TEST(TreeMapTest, LoneRootStaysRedUntilTheNextInsert) {
    auto* map = new TypeParam;
    map->Insert(5, new Object);
    // Colour -1 is red and 1 is black: the first insert leaves the root red, and the second
    // colours it black with the new right child red.
    EXPECT_EQ(map->root->colour, -1);
    map->Insert(6, new Object);
    EXPECT_EQ(map->root->colour, 1);
    EXPECT_EQ(map->root->right->colour, -1);
}

TEST(TreeMap, PresentKeyKeepsFirstOrLastValue) {
    Object* first = new Object;
    Object* second = new Object;
    auto* keeps = new c_IntMap;
    auto* replaces = new c_IntMap2;
    EXPECT_TRUE(keeps->Insert(5, first));
    EXPECT_TRUE(replaces->Insert(5, first));
    EXPECT_FALSE(keeps->Insert(5, second));
    EXPECT_FALSE(replaces->Insert(5, second));
    EXPECT_EQ(keeps->Get(5), first);
    EXPECT_EQ(replaces->Get(5), second);
}

TEST(Stack, CapacityGrowsTwicePlusTen) {
    struct Case {
        int pushes;
        int capacity;
    };
    // Each time the stack is full, capacity becomes twice the length plus ten: 0 to 10 on the
    // first push, 10 × 2 + 10 = 30 on the 11th, 70 on the 31st and 150 on the 71st.
    const Case cases[] = {{0, 0}, {1, 10}, {10, 10}, {11, 30}, {30, 30}, {31, 70}, {71, 150}};
    for (const Case& c : cases) {
        auto* stack = new c_Stack;
        for (int i = 0; i < c.pushes; ++i) stack->Push(new Object);
        EXPECT_EQ(stack->data.Length(), c.capacity) << c.pushes << " pushes";
        EXPECT_EQ(stack->length, c.pushes);
    }
}

TEST(Stack, ToArrayHoldsExactlyTheContentsInOrder) {
    auto* stack = new c_Stack;
    std::vector<Object*> pushed;
    for (int i = 0; i < 11; ++i) {
        pushed.push_back(new Object);
        stack->Push(pushed.back());
    }
    Array<Object*> contents = stack->ToArray();
    ASSERT_EQ(contents.Length(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(contents[i].get(), pushed[i]);
    // ToArray copies into its own buffer; the stack's capacity is 30, and its unused slot 11 stays
    // null.
    EXPECT_FALSE(contents.SameBuffer(stack->data));
    EXPECT_EQ(stack->data[11].get(), nullptr);
}

TEST(Stack, EmptyStackGivesTheSharedEmptyArray) {
    auto* stack = new c_Stack;
    EXPECT_TRUE(stack->ToArray().SameBuffer(Array<Object*>()));
}

// Kept only through these roots while the collector runs.
gc_root<c_IntMap*> collected_map;
gc_root<c_Stack*> collected_stack;

class Counted : public Object {
public:
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST(Collections, ContentsSurviveCollectionsBetweenInserts) {
    int deaths = 0;
    gc_settle();
    collected_map = new c_IntMap;
    collected_stack = new c_Stack;
    for (int i = 0; i < 200; ++i) {
        // Because 7 and 200 share no factor, i * 7 % 200 visits each key from 0 to 199 exactly
        // once, out of order.
        collected_map->Insert(i * 7 % 200, new Counted(&deaths));
        collected_stack->Push(new Counted(&deaths));
        gc_collect();
        if (i % 20 == 0) gc_full_collect();
        ASSERT_EQ(gc_check_heap(), "") << "after insert " << i;
    }
    gc_settle();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(collected_stack->ToArray().Length(), 200);
    for (int key = 0; key < 200; ++key) EXPECT_NE(collected_map->Get(key), nullptr);
    collected_map = nullptr;
    collected_stack = nullptr;
    gc_settle();
    // 400 is the 200 map values plus the 200 stack entries, all freed once both roots are cleared.
    EXPECT_EQ(deaths, 400);
}

}  // namespace
