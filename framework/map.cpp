#include "framework/map.h"

namespace {

// A plain difference wraps for keys more than 2^31 apart and would then break
// the tree's order; the sign alone is all a search needs.
int CompareInts(int a, int b) { return (a > b) - (a < b); }

}  // namespace

int c_IntMap::Compare(int a, int b) { return CompareInts(a, b); }

int c_IntMap2::Compare(int a, int b) { return CompareInts(a, b); }
