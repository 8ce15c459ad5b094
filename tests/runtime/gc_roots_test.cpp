/*
 * Checks that objects reachable only through gc_root globals survive incremental and full
 * collections, while everything else is destroyed. A fixed graph is built first, then a seeded
 * random walk of mutations follows. After every collection gc_check_heap must report nothing, and
 * Reachability walks the graph from the roots, adding a gtest failure for any reachable node
 * already destroyed. Both tests clear their roots and settle at the end, so no Tracked object may
 * outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/gc_check.h"
#include "tests/runtime/heap_fixture.h"

namespace {

// Module-level variables of every reference shape the program uses; the
// objects below are reachable through nothing else.
gc_root<Node*> chain_head;
gc_root<Array<Node*>> node_table;
gc_root<Array<Array<int>>> nested_numbers;
// Holds the result of Split, so that string elements inside a rooted array are covered too.
gc_root<Array<String>> words;

// Walks the graph from the roots, failing on any reachable object that has
// been destroyed; returns how many distinct nodes were reached.
class Reachability {
public:
    // The chain and the table share one seen_ set, so a node reached through both is counted once.
    int Count() {
        Visit(chain_head);
        for (const auto& node : node_table.get()) Visit(node);
        return static_cast<int>(seen_.size());
    }

private:
    void Visit(Node* node) {
        // insert returns false for a node already visited, which ends the walk on cycles that left
        // links can make. Only left links recurse, so the 50-long right chain is followed by the
        // loop and does not deepen the stack.
        while (node && seen_.insert(node).second) {
            if (!Tracked::IsAlive(node)) {
                ADD_FAILURE() << "reachable node " << node << " was destroyed";
                return;
            }
            Visit(node->left);
            node = node->right;
        }
    }
    std::unordered_set<const Node*> seen_;
};

using Roots = HeapTest;

TEST_F(Roots, ObjectsReachableOnlyFromGlobalsSurviveWhileGarbageDies) {
    Node* previous = nullptr;
    for (int i = 0; i < 50; ++i) {
        Node* node = new Node;
        node->right = previous;
        previous = node;
    }
    chain_head = previous;
    Array<Node*> table(20);
    // The buffer is marked before its elements are stored, as mutate does when it replaces the
    // table.
    gc_mark_now(table.rep());
    for (int i = 0; i < 20; ++i) table[i] = new Node;
    node_table = table;
    Array<Array<int>> numbers(3);
    gc_mark_now(numbers.rep());
    for (int i = 0; i < 3; ++i) numbers[i] = Array<int>(100);
    numbers[1][99] = 42;
    nested_numbers = numbers;
    words = String(U"a b c").Split(String(U" "));

    // Each round leaves 100 unreferenced Nodes and 40 Tracked objects, 140 in all, so twenty
    // rounds account for the 2800 deaths expected below. The last 40 die only in the gc_settle
    // call.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 100; ++i) new Node;
        // An incremental step and then a full collection, so both paths are checked every round.
        gc_collect();
        gc_full_collect();
        ASSERT_EQ(gc_check_heap(), "") << "round " << round;
        for (int i = 0; i < 40; ++i) new Tracked;
    }
    gc_settle();
    // 50 chained nodes plus 20 table nodes make 70. The int and String arrays hold no Tracked
    // objects.
    EXPECT_EQ(Reachability().Count(), 70);
    EXPECT_EQ(static_cast<int>(Tracked::alive().size()), 70);
    EXPECT_EQ(Tracked::deaths(), 20 * 140);
    EXPECT_EQ(nested_numbers[1][99], 42);
    EXPECT_EQ(words[2], String(U"c"));

    chain_head = nullptr;
    node_table = Array<Node*>();
    nested_numbers = Array<Array<int>>();
    words = Array<String>();
    gc_settle();
    EXPECT_TRUE(Tracked::alive().empty());
}

// Small deterministic generator, so a failing step can be replayed.
class Steps {
public:
    int Next(int bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are taken because the low bits of a power-of-two linear congruential
        // generator repeat with short periods.
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(bound));
    }

private:
    uint64_t state_ = 2026;
};

constexpr int SLOTS = 16;

// Takes a random table slot, then follows up to three random left or right links, stopping early
// at a null link. It returns nullptr when the chosen slot is empty.
Node* random_reachable(Steps& steps) {
    Node* node = node_table[steps.Next(SLOTS)];
    for (int hops = steps.Next(4); node && hops > 0; --hops) {
        Node* next = steps.Next(2) ? node->left : node->right;
        if (!next) break;
        node = next;
    }
    return node;
}

// One random change to the graph, each going through the ordinary stores.
void mutate(Steps& steps) {
    // Cases 0 and 2 add nodes, 1 shares a table node and can create cycles, 3 and 4 drop
    // references so that objects die, and the default case replaces the table buffer itself.
    switch (steps.Next(6)) {
        case 0:
            node_table[steps.Next(SLOTS)] = new Node;
            break;
        case 1:
            if (Node* node = random_reachable(steps)) node->left = node_table[steps.Next(SLOTS)];
            break;
        case 2:
            if (Node* node = random_reachable(steps)) node->right = new Node;
            break;
        case 3:
            if (Node* node = random_reachable(steps)) node->left = nullptr;
            break;
        case 4:
            node_table[steps.Next(SLOTS)] = nullptr;
            break;
        default: {
            // A new table buffer: marked at creation, as the framework does.
            Array<Node*> copy = node_table.get().Resize(SLOTS);
            gc_mark_now(copy.rep());
            node_table = copy;
        }
    }
}

TEST_F(Roots, StressFullCollectionAtEveryStepKeepsTheInvariants) {
    Array<Node*> table(SLOTS);
    gc_mark_now(table.rep());
    node_table = table;
    Steps steps;
    int largest_graph = 0;
    // Each step mutates once after the incremental step, then once more before the full
    // collection, so stores also land while a cycle is under way.
    for (int step = 0; step < 3000; ++step) {
        mutate(steps);
        gc_collect();
        ASSERT_EQ(gc_check_heap(), "") << "after the incremental step of step " << step;
        mutate(steps);
        gc_full_collect();
        ASSERT_EQ(gc_check_heap(), "") << "after the full collection of step " << step;
        largest_graph = std::max(largest_graph, Reachability().Count());
        // Reachability reports a destroyed node through ADD_FAILURE, which does not stop the test.
        // This line stops at the first such step and names it.
        if (HasFailure()) FAIL() << "at step " << step;
    }
    // The walk must have exercised both survival and death.
    EXPECT_GT(largest_graph, 20);
    EXPECT_GT(Tracked::deaths(), 1000);
    node_table = Array<Node*>();
    gc_settle();
    EXPECT_TRUE(Tracked::alive().empty());
}

}  // namespace
