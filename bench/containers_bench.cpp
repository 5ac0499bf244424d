// Insert and look-up costs of the foundation containers beside the standard
// ones, on the same keys. The foundation map and vector walk a list, so
// their costs grow with the square of the element count; these numbers show
// where that starts to matter.

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/map.h"
#include "common/pair.h"
#include "common/vector.h"

namespace {

// n distinct keys in a fixed shuffled order.
std::vector<std::string> Keys(size_t n) {
  // Zero padding keeps the keys equal in length: index 7 becomes ATTR_NAME_000007, 16 characters
  // plus the terminator, well within the buffer.
  std::vector<std::string> keys;
  keys.reserve(n);
  char buffer[32];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof(buffer), "ATTR_NAME_%06zu", i);
    keys.push_back(buffer);
  }
  // The constant seed repeats the same order on each call with the same standard library, so both
  // containers of a pair meet identical input.
  std::mt19937 random(12345);
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

// The map is created inside the timed loop, so each iteration starts empty and its construction
// and destruction count towards the figure; the keys are made once, outside it.
void BM_CommonMapInsert(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    Common::map<std::string, std::string> map;
    for (const std::string& k : keys) {
      // Building the temporary pair, with its two string copies, is part of the measured cost.
      map.insert(Common::pair<std::string, std::string>(k, k));
    }
    benchmark::DoNotOptimize(map);
  }
  // Counts single insertions rather than whole fills: 50 iterations over 100 keys give 5000 items.
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_StdMapInsert(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    std::map<std::string, std::string> map;
    // The keys are distinct, so this inserts each time and never takes the assign path.
    for (const std::string& k : keys) map.insert_or_assign(k, k);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

// The map is filled before timing starts, so only look-ups are measured, and each one asks for a
// key that is present.
void BM_CommonMapLookup(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  Common::map<std::string, std::string> map;
  for (const std::string& k : keys) {
    map.insert(Common::pair<std::string, std::string>(k, k));
  }
  for (auto _ : state) {
    for (const std::string& k : keys) {
      benchmark::DoNotOptimize(map.lookup(k));
    }
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_StdMapLookup(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  std::map<std::string, std::string> map;
  for (const std::string& k : keys) map.insert_or_assign(k, k);
  for (auto _ : state) {
    // Keeps the returned iterator alive for the optimiser, without reading the value it points to.
    for (const std::string& k : keys) benchmark::DoNotOptimize(map.find(k));
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_CommonVectorPushBack(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    Common::vector<std::string> vector;
    for (const std::string& k : keys) vector.push_back(k);
    benchmark::DoNotOptimize(vector);
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_StdVectorPushBack(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  for (auto _ : state) {
    // Nothing is reserved, so the reallocations of a growing vector are included.
    std::vector<std::string> vector;
    for (const std::string& k : keys) vector.push_back(k);
    benchmark::DoNotOptimize(vector);
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_CommonVectorIndex(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  Common::vector<std::string> vector;
  for (const std::string& k : keys) vector.push_back(k);
  // The size is narrowed once, outside the timed loop; the largest registered size, 10000, fits
  // easily.
  const unsigned int n = static_cast<unsigned int>(keys.size());
  for (auto _ : state) {
    for (unsigned int i = 0; i < n; ++i) benchmark::DoNotOptimize(vector[i]);
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_StdVectorIndex(benchmark::State& state) {
  const std::vector<std::string> keys = Keys(state.range(0));
  // Copied from the keys before timing, so the loop measures indexing alone.
  std::vector<std::string> vector(keys);
  for (auto _ : state) {
    for (size_t i = 0; i < vector.size(); ++i) {
      benchmark::DoNotOptimize(vector[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

// Expands to the sizes 100, 1000 and 10000, which each benchmark reads through state.range(0).
#define QMVLK_SIZES RangeMultiplier(10)->Range(100, 10000)

BENCHMARK(BM_CommonMapInsert)->QMVLK_SIZES;
BENCHMARK(BM_StdMapInsert)->QMVLK_SIZES;
BENCHMARK(BM_CommonMapLookup)->QMVLK_SIZES;
BENCHMARK(BM_StdMapLookup)->QMVLK_SIZES;
BENCHMARK(BM_CommonVectorPushBack)->QMVLK_SIZES;
BENCHMARK(BM_StdVectorPushBack)->QMVLK_SIZES;
BENCHMARK(BM_CommonVectorIndex)->QMVLK_SIZES;
BENCHMARK(BM_StdVectorIndex)->QMVLK_SIZES;

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main, which must be
// global.
BENCHMARK_MAIN();
