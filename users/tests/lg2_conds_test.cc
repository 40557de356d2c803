// Tests of the monthly conditions: the producer's file read back through the five indexes, a
// file without a user-condition index, and damaged files.
#include "users/lg2_conds.h"

#include <gtest/gtest.h>

#include "storage/coding.h"
#include "users/tests/stat_fixture.h"

namespace {

using users_test::CompanyEvent;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::SearchEvent;
using users_test::StatDayLog;
using users_test::WriteFile;

// Logs three days of May 2007, lets the producer turn them into statistics, and reads the month's
// conditions file back through lg2_conds. A company counts for a search in two ways here: bob's
// record of 10:00 lists AB:6 beside the search itself, while alice's record of 9:01 has no search,
// so its companies go to her search of 9:00. Carol selects without searching, so AB:7 ends up with
// no condition. The damage tests rewrite the produced file in place and open it again.
class ConditionsTest : public ::testing::Test {
 protected:
  ConditionsTest() : log_(box_) {
    log_.Record(2007, 5, 3, 9, 0, "alice", {SearchEvent("pipes")});
    log_.Record(2007, 5, 3, 9, 1, "alice",
                {CompanyEvent(kEvCoInList, "AB", 5), CompanyEvent(kEvCoInList, "AB", 6)});
    log_.Record(2007, 5, 4, 10, 0, "bob",
                {SearchEvent("pipes"), CompanyEvent(kEvCoInList, "AB", 6)});
    log_.Record(2007, 5, 4, 10, 1, "bob", {SearchEvent("<img src=x onerror=alert(1)>", "en")});
    log_.Record(2007, 5, 4, 10, 2, "bob", {CompanyEvent(kEvCoInList, "AB", 5)});
    log_.Record(2007, 5, 5, 7, 0, "__0000abcd", {SearchEvent("pipes")});
    log_.Record(2007, 5, 5, 7, 1, "carol",
                {{kEvSelect, {{kLgKeyType, "GEO"}}}, CompanyEvent(kEvCoInList, "AB", 7)});
    // EXPECT rather than ASSERT: a fatal assertion returns from its function, which a constructor
    // does not allow.
    EXPECT_TRUE(log_.Produce(2007));
  }

  // Must stay above log_, which is built from it: members are initialised in the order of
  // declaration.
  Sandbox box_;
  StatDayLog log_;
};

TEST_F(ConditionsTest, IndexesReadBack) {
  lg2_conds conds(&log_.module);
  EXPECT_EQ(conds.company_condition_count({"AB", 5}), -1);  // closed
  EXPECT_FALSE(conds.open(6, 2007));
  EXPECT_FALSE(conds.open(13, 2007));
  ASSERT_TRUE(conds.open(5, 2007));

  // pipes (id 1) and the tag text (id 2) found AB:5; pipes found AB:6; the selection found nothing.
  EXPECT_EQ(conds.company_condition_count({"AB", 5}), 1);
  // The counts are last positions, not sizes: 1 means positions 0 and 1, 0 a single item, -1
  // nothing found. The _at calls take no key, so they read the list found by the count call before
  // them.
  EXPECT_EQ(conds.company_condition_at(0), 1);
  EXPECT_EQ(conds.company_condition_at(1), 2);
  EXPECT_EQ(conds.company_condition_at(2), -1);
  // Both alice and bob reached AB:6 through pipes, but the condition is listed once, hence last
  // position 0.
  EXPECT_EQ(conds.company_condition_count({"AB", 6}), 0);
  EXPECT_EQ(conds.company_condition_count({"AB", 7}), -1);
  EXPECT_EQ(conds.company_condition_count({"AC", 5}), -1);

  uint8_t language = 0;
  char text[64];
  ASSERT_TRUE(conds.condition_text(&language, text, sizeof text, 2));
  EXPECT_STREQ(text, "<img src=x onerror=alert(1)>");
  EXPECT_EQ(language, 2);
  ASSERT_TRUE(conds.condition_text(&language, text, 4, 1));
  EXPECT_STREQ(text, "pip");  // cut to the buffer
  EXPECT_EQ(language, 18);
  EXPECT_FALSE(conds.condition_text(&language, text, sizeof text, 3));

  // Users of pipes: alice and bob; the visitor is left out.
  ASSERT_EQ(conds.find_condition_users(1), 1);
  char name[kCondsUserSize];
  ASSERT_TRUE(conds.condition_user_at(name, 0));
  EXPECT_STREQ(name, "alice");
  ASSERT_TRUE(conds.condition_user_at(name, 1));
  EXPECT_STREQ(name, "bob");
  EXPECT_FALSE(conds.condition_user_at(name, 2));
  EXPECT_EQ(conds.user_condition_count("bob"), 1);
  EXPECT_EQ(conds.user_condition_at(1), 2);
  EXPECT_EQ(conds.user_condition_count("__0000abcd"), -1);

  // Usage, the most used first: pipes three times.
  ASSERT_EQ(conds.usage_count(), 1);
  int32_t count = 0;
  // Usage counts the visitor's search too (alice, bob, visitor: 3), although the list of users
  // above leaves the visitor out.
  EXPECT_EQ(conds.usage_at(0, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(conds.usage_at(1, &count), 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(conds.usage_at(2, &count), -1);
}

TEST_F(ConditionsTest, NoUserConditionIndexWhenItsOffsetIsZero) {
  const std::string path = log_.DayLogFile("2007-05.lg2_cnds");
  std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), static_cast<size_t>(kCondsHeaderSize));
  EncodeInt32(bytes.data() + kCondsUserCondAt, 0);
  WriteFile(path, bytes);
  lg2_conds conds(&log_.module);
  ASSERT_TRUE(conds.open(5, 2007));
  EXPECT_EQ(conds.user_condition_count("bob"), -1);
  EXPECT_EQ(conds.user_condition_at(0), -1);
  // The other indexes have their own offsets and still answer.
  EXPECT_EQ(conds.company_condition_count({"AB", 5}), 1);
}

TEST_F(ConditionsTest, DamagedFilesFindNothing) {
  const std::string path = log_.DayLogFile("2007-05.lg2_cnds");
  const std::string good = ReadFile(path);
  const int32_t cond_at = DecodeInt32(good.data() + kCondsCondAt);
  const int32_t texts_at = DecodeInt32(good.data() + kCondsTextsAt);
  // Each call starts from a fresh copy of the good bytes, so a variant differs in one field only.
  auto with = [&](int32_t at, int32_t value) {
    std::string bytes = good;
    EncodeInt32(bytes.data() + at, value);
    return bytes;
  };
  // A block header claiming more items than its pages hold (ItemsOnLastPage at 20 of the header).
  std::string many = with(cond_at + 52, 100000);
  std::string text_far = good;  // text positions of the condition index moved past the block
  // Items start 120 bytes into the block and take 9 bytes each, with the text position at byte 5:
  // the two writes go to cond_at + 125 and cond_at + 134.
  for (int i = 0; i < 2; ++i) EncodeInt32(text_far.data() + cond_at + 120 + 9 * i + 5, 1 << 30);
  const std::string damaged[] = {
      good.substr(0, good.size() / 2),
      good.substr(0, 100),
      with(kCondsTextsAt, static_cast<int32_t>(good.size()) + 10),
      with(kCondsCmpCondAt, -5),
      with(kCondsCondUserAt, texts_at),  // a block of variable items where fixed ones belong
      with(kCondsUsageAt, static_cast<int32_t>(good.size()) - 4),
      many,
      text_far,
  };
  for (const std::string& bytes : damaged) {
    WriteFile(path, bytes);
    lg2_conds conds(&log_.module);
    // Damage may be noticed by open or only by a later read. A refused file has to answer like a
    // closed one.
    if (!conds.open(5, 2007)) {
      EXPECT_EQ(conds.company_condition_count({"AB", 5}), -1);
      EXPECT_EQ(conds.usage_count(), -1);
      continue;
    }
    uint8_t language = 0;
    char text[64];
    // The results are ignored, since what matters is that the reads return. Ids 0 to 3 take in the
    // stored 1 and 2 and their neighbours.
    for (int32_t id = 0; id < 4; ++id) conds.condition_text(&language, text, sizeof text, id);
    const int32_t last = conds.company_condition_count({"AB", 5});
    for (int32_t i = 0; i <= last; ++i) conds.company_condition_at(i);
    int32_t count = 0;
    // The cap of 10 keeps the loop short when a damaged header claims a huge count.
    for (int32_t i = 0; i <= conds.usage_count() && i < 10; ++i) conds.usage_at(i, &count);
  }
}

}  // namespace
