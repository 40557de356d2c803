// Tests of the shared routines: digit grouping, the integer-array helpers and the label order.
#include "engine/shared_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(FormatThousandsTest, GroupsFromTheRightNeverAtTheStartOrAfterASign) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"1", "1"},           {"100", "100"},         {"1000", "1'000"},
      {"1234", "1'234"},  {"123456", "123'456"}, {"1234567", "1'234'567"}, {"-1234", "-1'234"},
      {"-123", "-123"},   {"+1000000", "+1'000'000"},
  };
  for (const auto& [in, out] : cases) {
    char text[32] = {};
    // The text is grouped in place, so the array must have room for the added marks as well.
    std::strcpy(text, in);
    EXPECT_TRUE(FormatThousands(text, sizeof(text))) << in;
    EXPECT_STREQ(text, out) << in;
  }
  // Seven digits, two marks and the terminator make the 10 bytes. With less room the call returns
  // false and leaves the text untouched; exactly 10 is enough.
  char tight[8] = "1234567";  // needs 10 bytes
  EXPECT_FALSE(FormatThousands(tight, sizeof(tight)));
  EXPECT_STREQ(tight, "1234567");
  char exact[10] = "1234567";
  EXPECT_TRUE(FormatThousands(exact, sizeof(exact)));
  EXPECT_STREQ(exact, "1'234'567");
}

TEST(IntArrayTest, RotateLeft) {
  int32_t values[] = {1, 2, 3, 4};
  // The second argument is the last index and not a count: with 3, all four values take part and
  // the first moves to the end. At 0 or -1 there is nothing to move.
  IntArrayRotateLeft(values, 3);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{2, 3, 4, 1}));
  int32_t single[] = {7, 8};
  IntArrayRotateLeft(single, 0);
  EXPECT_EQ(single[0], 7);
  IntArrayRotateLeft(single, -1);
  EXPECT_EQ(single[0], 7);
}

TEST(IntArrayTest, AddUniqueUpToTheFullArray) {
  std::vector<int32_t> values(kIntArraySize, 0);
  // last is the index of the last value in use, so -1 means an empty array.
  int32_t last = -1;
  IntArrayAddUnique(values.data(), &last, 5);
  IntArrayAddUnique(values.data(), &last, 5);
  EXPECT_EQ(last, 0);
  // The 5 holds slot 0, so 1000 + v lands in slot v. The array is full at v = kIntArraySize - 1,
  // and the ten values after that are dropped.
  for (int32_t v = 1; v < kIntArraySize + 10; ++v) IntArrayAddUnique(values.data(), &last, 1000 + v);
  EXPECT_EQ(last, kIntArraySize - 1);
  EXPECT_EQ(values[kIntArraySize - 1], 1000 + kIntArraySize - 1);
  IntArrayAddUnique(values.data(), &last, -3);
  EXPECT_EQ(last, kIntArraySize - 1);
}

TEST(DbLabelCompareTest, OrdersByLabelText) {
  // The codes identify the rows after sorting: a null label comes first, "AB" before the longer
  // "ABC", and capitals before small letters.
  std::vector<DbLabelRecord> rows = {{"ZEQ", 0}, {"ABC", 1}, {"AB", 2}, {nullptr, 3}, {"abc", 4}};
  std::sort(rows.begin(), rows.end(),
            [](const DbLabelRecord& a, const DbLabelRecord& b) { return DbLabelCompare(&a, &b) < 0; });
  std::vector<int16_t> codes;
  for (const DbLabelRecord& r : rows) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<int16_t>{3, 2, 1, 0, 4}));
  const DbLabelRecord a{"ABC", 0};
  const DbLabelRecord b{"ABC", 9};
  // The code takes no part in the comparison, so equal labels compare as 0.
  EXPECT_EQ(DbLabelCompare(&a, &b), 0);
  EXPECT_EQ(DbLabelCompare(&rows[0], &rows[4]), -1);
  EXPECT_EQ(DbLabelCompare(&rows[4], &rows[0]), 1);
}

}  // namespace
