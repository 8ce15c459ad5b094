// String operations against std::u32string doing the same work on the same
// text. Each collected variant runs one collection step every 64 iterations,
// as the host would, so the arrays that splitting makes are reclaimed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

namespace {

const std::u32string WORDS = U"the quick brown fox jumps over the lazy dog";
const std::u32string FIELDS = U"alpha,beta,gamma,delta,epsilon,zeta,eta,theta,iota,kappa";

// Gives 25 copies of `WORDS` (43 characters each, 1075 in all) followed by "needle", so "needle"
// first occurs at index 1075 and a search must pass all of the text before it.
std::u32string long_text() {
    std::u32string text;
    for (int i = 0; i < 25; ++i) text += WORDS;
    return text + U"needle";
}

// The mask keeps the low six bits, so a collection runs when the counter reaches 64, 128 and so
// on: once every 64 iterations.
void collect_now_and_then(int& iteration) {
    if ((++iteration & 63) == 0) gc_collect();
}

void BM_Concat_String(benchmark::State& state) {
    String a(WORDS.c_str()), b(FIELDS.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(a + b);
}
void BM_Concat_U32(benchmark::State& state) {
    std::u32string a = WORDS, b = FIELDS;
    for (auto _ : state) benchmark::DoNotOptimize(a + b);
}

// The `Slice` end of 30 pairs with `substr`'s length of 26 below, so both variants take the 26
// characters from index 4, "quick brown fox jumps over".
void BM_Slice_String(benchmark::State& state) {
    String text(WORDS.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(text.Slice(4, 30));
}
void BM_Slice_U32(benchmark::State& state) {
    std::u32string text = WORDS;
    for (auto _ : state) benchmark::DoNotOptimize(text.substr(4, 26));
}

void BM_Split_String(benchmark::State& state) {
    String text(FIELDS.c_str()), comma(U",");
    int iteration = 0;
    for (auto _ : state) {
        // Each call builds a new array of pieces, and nothing else reclaims it between collection
        // steps.
        benchmark::DoNotOptimize(text.Split(comma));
        collect_now_and_then(iteration);
    }
}
void BM_Split_U32(benchmark::State& state) {
    std::u32string text = FIELDS, comma = U",";
    for (auto _ : state) {
        std::vector<std::u32string> pieces;
        std::size_t start = 0;
        // Each field before a comma is pushed, then the search resumes just past that comma. The
        // tail after the last comma is pushed after the loop, so the 9 commas of `FIELDS` give 10
        // pieces.
        for (std::size_t at; (at = text.find(comma, start)) != std::u32string::npos;
             start = at + comma.size()) {
            pieces.push_back(text.substr(start, at - start));
        }
        pieces.push_back(text.substr(start));
        // Passing the vector's data keeps the pieces from being optimised away without timing a
        // further copy.
        benchmark::DoNotOptimize(pieces.data());
    }
}

void BM_Find_String(benchmark::State& state) {
    String text(long_text().c_str()), needle(U"needle");
    for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}
void BM_Find_U32(benchmark::State& state) {
    std::u32string text = long_text(), needle = U"needle";
    for (auto _ : state) benchmark::DoNotOptimize(text.find(needle));
}

// Equal text in separate buffers, so neither side can answer from identity.
void BM_Equals_String(benchmark::State& state) {
    // Each `long_text` call builds its own string, so the two values are equal in content only.
    String a(long_text().c_str()), b(long_text().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
void BM_Equals_U32(benchmark::State& state) {
    std::u32string a = long_text(), b = long_text();
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}

void BM_StartsWith_String(benchmark::State& state) {
    // The prefix is exactly the first 43 characters of the text, so the check compares all of them
    // and succeeds.
    String text(long_text().c_str()), prefix(WORDS.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(text.StartsWith(prefix));
}
void BM_StartsWith_U32(benchmark::State& state) {
    std::u32string text = long_text(), prefix = WORDS;
    for (auto _ : state) benchmark::DoNotOptimize(text.starts_with(prefix));
}

BENCHMARK(BM_Concat_String);
BENCHMARK(BM_Concat_U32);
BENCHMARK(BM_Slice_String);
BENCHMARK(BM_Slice_U32);
BENCHMARK(BM_Split_String);
BENCHMARK(BM_Split_U32);
BENCHMARK(BM_Find_String);
BENCHMARK(BM_Find_U32);
BENCHMARK(BM_Equals_String);
BENCHMARK(BM_Equals_U32);
BENCHMARK(BM_StartsWith_String);
BENCHMARK(BM_StartsWith_U32);

}  // namespace
