// Tests of the random source.
#include "platform/random_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RandomBytesTest, FillsDistinctSecrets) {
  unsigned char a[16];
  unsigned char b[16];
  ASSERT_TRUE(GetRandomBytes(a, sizeof a));
  ASSERT_TRUE(GetRandomBytes(b, sizeof b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
  unsigned char zero[16] = {};
  EXPECT_NE(std::memcmp(a, zero, sizeof a), 0);
}

TEST(RandomBytesTest, LargeRequestIsFilled) {
  // getrandom may give fewer bytes than asked for large requests; every byte must still be set.
  static unsigned char big[1 << 20];
  ASSERT_TRUE(GetRandomBytes(big, sizeof big));
  int zeros = 0;
  for (unsigned char c : big) zeros += c == 0;
  EXPECT_LT(zeros, 8000);  // about 4096 expected of uniform bytes
}
