// Tests of the one-request region: blocks aligned and never handed out twice, the end of the room,
// several threads at once, huge pages where the system gives them; and the heap over it that
// takes freed blocks again by size class.
#include "platform/request_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RequestArenaTest, BlocksAreAlignedApartAndEndWithTheRoom) {
  brz::RequestArena arena(1, false);
  ASSERT_TRUE(arena.usable());
  struct Case {
    size_t size;
    size_t align;
  };
  const Case cases[] = {{1, 1}, {0, 8}, {3, 16}, {100, 64}, {5000, 4096}, {7, 16}, {1 << 16, 16}};
  std::vector<std::pair<uintptr_t, size_t>> taken;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.align));
    auto* block = static_cast<char*>(arena.Take(c.size, c.align));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.align, 0u);
    EXPECT_TRUE(arena.Holds(block));
    std::memset(block, 0x5a, std::max<size_t>(c.size, 1));
    taken.emplace_back(reinterpret_cast<uintptr_t>(block), std::max<size_t>(c.size, 1));
  }
  std::sort(taken.begin(), taken.end());
  for (size_t i = 1; i < taken.size(); ++i) EXPECT_GE(taken[i].first, taken[i - 1].first + taken[i - 1].second);
  EXPECT_EQ(arena.Take(8, 3), nullptr) << "an alignment that is no power of two";
  // The room is whole huge pages: two megabytes here. What does not fit is refused, what still
  // fits is given.
  EXPECT_EQ(arena.Take(size_t{2} << 20, 16), nullptr);
  EXPECT_NE(arena.Take(4096, 16), nullptr);
  int outside = 0;
  EXPECT_FALSE(arena.Holds(&outside));
  EXPECT_FALSE(brz::RequestArena(0, false).usable());
  EXPECT_EQ(brz::RequestArena(0, false).Take(1, 1), nullptr);
}

TEST(RequestArenaTest, ThreadsTakingAtOnceGetBlocksOfTheirOwn) {
  brz::RequestArena arena(4 << 20, false);
  constexpr int kThreads = 8;
  constexpr int kBlocks = 2000;
  std::vector<std::vector<uintptr_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<uint64_t*>(arena.Take(48, 16));
        if (block == nullptr) return;
        *block = static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(i);
        got[t].push_back(reinterpret_cast<uintptr_t>(block));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uintptr_t> all;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(got[t].size(), static_cast<size_t>(kBlocks));
    for (int i = 0; i < kBlocks; ++i) {
      EXPECT_EQ(*reinterpret_cast<uint64_t*>(got[t][i]), static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(i));
      all.insert(got[t][i]);
    }
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kBlocks));
}

TEST(RequestHeapTest, AFreedBlockIsTakenAgainByItsSizeClassOnly) {
  brz::RequestArena arena(4 << 20, false);
  brz::RequestHeap heap(&arena);
  // Classes: 16-byte steps to 512, then powers of two to a megabyte; larger sizes have none.
  const struct {
    size_t size;
    size_t holds;
  } kClasses[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {512, 512}, {513, 1024}, {1024, 1024},
                  {1025, 2048}, {size_t{1} << 20, size_t{1} << 20}};
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.size);
    const int size_class = brz::RequestHeap::ClassOf(c.size);
    ASSERT_LT(size_class, brz::RequestHeap::kClasses);
    EXPECT_EQ(brz::RequestHeap::ClassSize(size_class), c.holds);
  }
  EXPECT_EQ(brz::RequestHeap::ClassOf((size_t{1} << 20) + 1), brz::RequestHeap::kClasses);

  void* a = heap.Allocate(100);
  void* b = heap.Allocate(100);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 112);
  std::memset(a, 1, 112);
  std::memset(b, 2, 112);
  EXPECT_TRUE(heap.Free(a));
  void* other = heap.Allocate(300);
  EXPECT_NE(other, a) << "another class";
  EXPECT_EQ(heap.Allocate(97), a) << "the same class takes the freed block";
  EXPECT_NE(heap.Allocate(100), a) << "once";
  EXPECT_EQ(static_cast<unsigned char*>(b)[0], 2) << "its neighbour untouched";
  // A block that is not the heap's is left alone; a large one is never taken again.
  int outside = 0;
  EXPECT_FALSE(heap.Free(&outside));
  EXPECT_FALSE(heap.Free(nullptr));
  void* large = heap.Allocate((size_t{1} << 20) + 1);
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(heap.Free(large));
  EXPECT_NE(heap.Allocate((size_t{1} << 20) + 1), large);
  // With the room used up, no block.
  EXPECT_EQ(heap.Allocate(size_t{4} << 20), nullptr);
}

// Whether the system puts a region that asks for them on huge pages (transparent huge pages
// "always" or "madvise").
bool HugePagesOnAdvice() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// The huge pages of this process's memory, from /proc.
long AnonHugeKilobytes() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "AnonHugePages:") {
      in >> value;
      return value;
    }
  }
  return -1;
}

// The system's count of huge page faults that got small pages (no huge page was free).
long HugeFaultFallbacks() {
  std::ifstream in("/proc/vmstat");
  std::string key;
  long value = 0;
  while (in >> key >> value) {
    if (key == "thp_fault_fallback") return value;
  }
  return -1;
}

TEST(RequestArenaTest, TheRoomLiesOnHugePagesWhereTheSystemGivesThem) {
  if (!HugePagesOnAdvice()) GTEST_SKIP() << "the system gives no huge pages on advice";
  const long before = AnonHugeKilobytes();
  const long fallbacks = HugeFaultFallbacks();
  ASSERT_GE(before, 0);
  brz::RequestArena arena(2 << 20, true);
  ASSERT_TRUE(arena.usable());
  // Objects a request makes: many small blocks touched one after the other.
  for (int i = 0; i < 1000; ++i) std::memset(arena.Take(1000, 16), 1, 1000);
  const long now = AnonHugeKilobytes();
  if (now < before + 2048 && HugeFaultFallbacks() > fallbacks) GTEST_SKIP() << "the system had no huge page free";
  EXPECT_GE(now, before + 2048);
}

}  // namespace
