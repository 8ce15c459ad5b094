// The longest single collection step with about 100 MB of live objects, against
// one stop-the-world mark of the same heap. The heap is shaped like a game's:
// 2000 records, each holding an array of 1000 small leaf objects. Between
// steps the "frame" allocates 4 KB of short-lived objects, as game code does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/gc_check.h"

namespace {

constexpr int RECORDS = 2000;
constexpr int LEAVES = 1000;
constexpr int FRAME_GARBAGE_OBJECTS = 4096 / 48;

class Leaf final : public Object {
public:
    char payload[20] = {};
};

class Record final : public Object {
public:
    void mark() override {
        leaves.enqueue_buffer();
        Object::mark();
    }
    Array<Leaf*> leaves;
};

gc_root<Array<Record*>> records;

void build_heap() {
    Array<Record*> all(RECORDS);
    gc_mark_now(all.rep());
    records = all;
    for (int r = 0; r < RECORDS; ++r) {
        auto* record = new Record;
        Array<Leaf*> leaves(LEAVES);
        gc_mark_now(leaves.rep());
        for (int i = 0; i < LEAVES; ++i) leaves[i] = new Leaf;
        record->leaves = leaves;
        all[r] = record;
    }
    gc_settle();
}

// Thread CPU time: on a shared machine a wall-clock step can include a
// preemption that has nothing to do with the collector.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

double seconds_of(void (*work)()) {
    double start = thread_seconds();
    work();
    return thread_seconds() - start;
}

// One frame's worth of garbage, then the step the host runs after it.
double frame_step() {
    for (int i = 0; i < FRAME_GARBAGE_OBJECTS; ++i) benchmark::DoNotOptimize(new Leaf);
    return seconds_of(gc_collect);
}

// Runs frames until two full collections have happened, so one whole cycle
// of incremental marking lies between them; returns the longest step.
double longest_step_over_a_cycle() {
    double longest = 0;
    for (int sweeps = 0; sweeps < 2;) {
        int colour = gc_unmarked_colour;
        longest = std::max(longest, frame_step());
        if (gc_unmarked_colour != colour) ++sweeps;
    }
    return longest;
}

void BM_LongestStepVersusFullMark(benchmark::State& state) {
    build_heap();
    double longest = 0;
    double full_mark = 0;
    for (auto _ : state) {
        longest = longest_step_over_a_cycle();
        // A new cycle has the roots grey: mark everything from them at once.
        gc_full_collect();
        full_mark = seconds_of([] { gc_mark_queued(INT_MAX); });
    }
    state.counters["live_MB"] = gc_live_bytes / 1e6;
    state.counters["longest_step_ms"] = longest * 1e3;
    state.counters["full_mark_ms"] = full_mark * 1e3;
    state.counters["ratio"] = longest / full_mark;
    records = Array<Record*>();
}
BENCHMARK(BM_LongestStepVersusFullMark)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
