// Shared scaffolding for the collector tests: classes whose destructors
// report when they run, and a fixture that starts every test from a settled
// heap and checks the heap again at the end.
#pragma once

#include <gtest/gtest.h>

#include <unordered_set>

#include "runtime/gc.h"
#include "runtime/gc_check.h"

// Registers itself while it exists, so tests can tell live objects from
// destroyed ones without touching freed memory.
class Tracked : public Object {
public:
    Tracked() { alive().insert(this); }
    ~Tracked() override {
        alive().erase(this);
        ++deaths();
    }
    static bool IsAlive(const Object* object) { return alive().count(object) > 0; }
    static std::unordered_set<const Object*>& alive() {
        static std::unordered_set<const Object*> objects;
        return objects;
    }
    static int& deaths() {
        static int count = 0;
        return count;
    }
};

// A tracked object of exactly Bytes bytes (40 or more), header included: the
// payload starts in the header's 4 spare bytes.
template <int Bytes>
class Sized final : public Tracked {
public:
    char payload[Bytes - 28] = {};
};
static_assert(sizeof(Tracked) == 32 && sizeof(Sized<56>) == 56 && sizeof(Sized<64>) == 64);

// A tracked object with two reference fields.
class Node final : public Tracked {
public:
    void mark() override {
        gc_enqueue(left);
        gc_enqueue(right);
        Tracked::mark();
    }
    gc_ref<Node> left;
    gc_ref<Node> right;
};

class HeapTest : public testing::Test {
protected:
    void SetUp() override {
        gc_settle();
        Tracked::deaths() = 0;
        ASSERT_EQ(gc_check_heap(), "");
    }
    void TearDown() override { EXPECT_EQ(gc_check_heap(), ""); }
};
