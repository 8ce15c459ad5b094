// Allocating and dropping small objects the way the game does: a mix of 32 to
// 56 bytes (the smallest collected object is its 32-byte header), each kept
// for the next 4095 allocations, with one collection step every 64
// allocations as the host runs them. The same work with malloc/free and with
// the Boehm collector (GC_MALLOC, which zeroes, so every variant zeroes).
#include <benchmark/benchmark.h>
#include <gc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"

namespace {

constexpr int RING = 4096;
constexpr int STEP_EVERY = 64;
constexpr int MIX[8] = {32, 32, 40, 48, 56, 32, 40, 48};

template <int Bytes>
class Small final : public Object {
public:
    char payload[Bytes - 28] = {};
};

using Factory = Object* (*)();
template <int Bytes>
Object* make() {
    if constexpr (Bytes == 32) {
        return new Object;
    } else {
        static_assert(sizeof(Small<Bytes>) == Bytes);
        return new Small<Bytes>;
    }
}
constexpr Factory FACTORIES[8] = {make<32>, make<32>, make<40>, make<48>,
                                  make<56>, make<32>, make<40>, make<48>};

gc_root<Array<Object*>> ring;

void BM_Collector(benchmark::State& state) {
    Array<Object*> slots(RING);
    gc_mark_now(slots.rep());
    ring = slots;
    unsigned i = 0;
    for (auto _ : state) {
        slots[i & (RING - 1)] = FACTORIES[i & 7]();
        if ((++i & (STEP_EVERY - 1)) == 0) gc_collect();
    }
    ring = Array<Object*>();
}
BENCHMARK(BM_Collector);

void BM_Malloc(benchmark::State& state) {
    std::vector<void*> slots(RING, nullptr);
    unsigned i = 0;
    for (auto _ : state) {
        void*& slot = slots[i & (RING - 1)];
        std::free(slot);
        slot = std::calloc(1, MIX[i & 7]);
        benchmark::DoNotOptimize(slot);
        ++i;
    }
    for (void* slot : slots) std::free(slot);
}
BENCHMARK(BM_Malloc);

// Global, so the Boehm collector finds the ring among its roots.
void** boehm_ring = nullptr;

void BM_Boehm(benchmark::State& state) {
    GC_INIT();
    boehm_ring = static_cast<void**>(GC_MALLOC(RING * sizeof(void*)));
    unsigned i = 0;
    for (auto _ : state) {
        boehm_ring[i & (RING - 1)] = GC_MALLOC(MIX[i & 7]);
        benchmark::DoNotOptimize(boehm_ring[i & (RING - 1)]);
        ++i;
    }
    boehm_ring = nullptr;
}
BENCHMARK(BM_Boehm);

}  // namespace
