// Tests of the global memory blocks.
#include "platform/global_memory.h"

#include <gtest/gtest.h>

TEST(GlobalMemoryTest, ZeroInitBlockIsZeroAndLocksCount) {
  GlobalMemHandle block = GlobalMemAlloc(kGlobalMemMoveable | kGlobalMemZeroInit, 300);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalMemSize(block), 300u);
  EXPECT_EQ(GlobalMemLockCount(block), 0);
  char* bytes = static_cast<char*>(GlobalMemLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(GlobalMemLock(block), bytes);  // the block never moves
  EXPECT_EQ(GlobalMemLockCount(block), 2);
  // Unlocking tells whether a lock remains: with two held, the first call goes from 2 to 1 and
  // gives true, the second from 1 to 0 and gives false.
  EXPECT_TRUE(GlobalMemUnlock(block));
  EXPECT_FALSE(GlobalMemUnlock(block));
  EXPECT_FALSE(GlobalMemUnlock(block));  // no lock left: the count stays at 0
  EXPECT_EQ(GlobalMemLockCount(block), 0);
  EXPECT_EQ(GlobalMemFree(block), nullptr);
}

TEST(GlobalMemoryTest, EmptyBlockAndNullHandle) {
  // A size of 0 still yields a real handle, and locking it gives a pointer whose first byte can be
  // read as zero, although the reported size is 0.
  GlobalMemHandle block = GlobalMemAlloc(kGlobalMemZeroInit, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalMemSize(block), 0u);
  const char* bytes = static_cast<const char*>(GlobalMemLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0);
  GlobalMemFree(block);  // freed while locked

  // A null handle is accepted by each of these calls, which answer null, false or 0.
  EXPECT_EQ(GlobalMemLock(nullptr), nullptr);
  EXPECT_FALSE(GlobalMemUnlock(nullptr));
  EXPECT_EQ(GlobalMemSize(nullptr), 0u);
  EXPECT_EQ(GlobalMemFree(nullptr), nullptr);
}
