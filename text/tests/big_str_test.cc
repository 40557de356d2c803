// Tests of the text buffers.
#include "text/big_str.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(BigStrTest, NewBufferIsAllZero) {
  BigStr s(260);
  EXPECT_EQ(s.capacity(), 260u);
  EXPECT_STREQ(s.chars, "");
  for (size_t i = 0; i < s.capacity(); ++i) ASSERT_EQ(s.chars[i], 0) << i;
}

TEST(BigStrTest, SizeIsCappedNotWrapped) {
  // 65,536 + 10 would wrap to 10 in a 16-bit count.
  BigStr s(65546);
  EXPECT_EQ(s.capacity(), BigStr::kMaxSize);
  s.chars[BigStr::kMaxSize - 1] = 'x';  // the last byte is really there
  BigStr empty(0);
  EXPECT_EQ(empty.capacity(), 0u);
  EXPECT_STREQ(empty.chars, "");
}

TEST(BigStrTest, LocateKeepsAddressAndUnLocateCounts) {
  BigStr s(16);
  EXPECT_EQ(s.Locate(), s.chars);
  EXPECT_TRUE(s.UnLocate());   // the lock taken at construction remains
  EXPECT_FALSE(s.UnLocate());  // now unlocked; the destructor still frees the block
}

TEST(BigStrTest, ExCarriesLanguageAndCopiesText) {
  BigStr_ex sized(40, 18);
  EXPECT_EQ(sized.capacity(), 40u);
  EXPECT_EQ(sized.language, 18);
  EXPECT_STREQ(sized.chars, "");

  BigStr_ex copy("Brazen", 2);
  EXPECT_EQ(copy.capacity(), 7u);
  EXPECT_EQ(copy.language, 2);
  EXPECT_STREQ(copy.chars, "Brazen");

  BigStr_ex from_null(static_cast<const char*>(nullptr));
  EXPECT_EQ(from_null.language, 0);
  EXPECT_STREQ(from_null.chars, "");

  BigStr_ex negative(-5);
  EXPECT_EQ(negative.capacity(), 0u);
  EXPECT_STREQ(negative.chars, "");

  BigStr_256 fixed;
  EXPECT_EQ(fixed.capacity(), 256u);
  EXPECT_EQ(fixed.language, 0);
  EXPECT_STREQ(fixed.chars, "");
}

TEST(BigStrTest, DupCopiesOrRefuses) {
  EXPECT_EQ(BigStrDup(nullptr), nullptr);

  std::unique_ptr<BigStr> empty(BigStrDup(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->capacity(), 1u);
  EXPECT_STREQ(empty->chars, "");

  std::unique_ptr<BigStr> word(BigStrDup("hall"));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->capacity(), 5u);
  EXPECT_STREQ(word->chars, "hall");

  // 65,534 characters fit exactly; one more would overflow the 16-bit size.
  const std::string longest(65534, 'a');
  std::unique_ptr<BigStr> full(BigStrDup(longest.c_str()));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::string(full->chars), longest);
  const std::string too_long(65535, 'a');
  EXPECT_EQ(BigStrDup(too_long.c_str()), nullptr);
}
