// Tests of the one-request region: blocks aligned and never handed out twice, the end of the room,
// several threads at once, and huge pages where the system gives them.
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
  if (!brz::HugePagesOnAdvice()) GTEST_SKIP() << "the system gives no huge pages on advice";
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
