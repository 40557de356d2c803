// Tests of the bit array.
#include "text/bit_array.h"

#include <gtest/gtest.h>

// Checks array_of_bool through its public word_array, capacity and bits as well as through get and
// set, so the packing of 32 bits to a word is fixed by the tests too.
TEST(BitArrayTest, ResizeAllocatesExactWordsAndClears) {
  array_of_bool marks;
  EXPECT_EQ(marks.word_array, nullptr);
  EXPECT_EQ(marks.capacity, 0);
  EXPECT_EQ(marks.bits, 0);

  marks.resize(32);
  EXPECT_EQ(marks.capacity, 1);
  // Bit 32 needs a second word and is its lowest bit, hence the 1 expected in word_array[1] below.
  marks.resize(33);
  EXPECT_EQ(marks.capacity, 2);
  EXPECT_EQ(marks.bits, 33);
  for (int i = 0; i < 33; ++i) marks.set(i, 1);
  EXPECT_EQ(marks.word_array[0], 0xFFFFFFFFu);
  EXPECT_EQ(marks.word_array[1], 1u);

  marks.resize(10);  // keeps the two words and clears both
  EXPECT_EQ(marks.capacity, 2);
  EXPECT_EQ(marks.bits, 10);
  EXPECT_EQ(marks.word_array[0], 0u);
  EXPECT_EQ(marks.word_array[1], 0u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(marks.get(i), 0) << i;

  // A negative size counts as no bits.
  marks.resize(-3);
  EXPECT_EQ(marks.bits, 0);
}

TEST(BitArrayTest, SetGetClearRelease) {
  array_of_bool marks;
  marks.resize(100);
  marks.set(0, 1);
  marks.set(37, 1);
  marks.set(99, 1);
  EXPECT_EQ(marks.word_array[1], 1u << 5);  // bit 37 is bit 5 of word 1
  for (int i = 0; i < 100; ++i) EXPECT_EQ(marks.get(i), (i == 0 || i == 37 || i == 99) ? 1 : 0) << i;
  marks.set(37, 0);
  EXPECT_EQ(marks.get(37), 0);

  // Outside 0 .. bits - 1: ignored, never written.
  marks.set(100, 1);
  // Bit 127 lies inside the fourth allocated word but past the 100 bits, so the bound is bits and
  // not the capacity.
  marks.set(127, 1);
  marks.set(-1, 1);
  EXPECT_EQ(marks.get(100), 0);
  EXPECT_EQ(marks.get(-1), 0);
  EXPECT_EQ(marks.word_array[3], 1u << 3);  // only bit 99

  marks.clear();
  EXPECT_EQ(marks.get(0), 0);
  EXPECT_EQ(marks.get(99), 0);

  marks.release();
  EXPECT_EQ(marks.word_array, nullptr);
  EXPECT_EQ(marks.capacity, 0);
  EXPECT_EQ(marks.bits, 0);
  EXPECT_EQ(marks.get(0), 0);
  // With no word array left, this must return without writing.
  marks.set(0, 1);
}
