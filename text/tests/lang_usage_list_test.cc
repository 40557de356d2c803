// Tests of the list of language ids in use.
#include "text/lang_usage_list.h"

#include <gtest/gtest.h>

// GetMaxUsagedLang gives the last position, not a count: 1 for the two preset ids and -1 for an
// empty list.
TEST(LangUsageListTest, FlagPresetsEnglishThenRussian) {
  LangUsageList preset(1);
  EXPECT_EQ(preset.GetMaxUsagedLang(), 1);
  EXPECT_EQ(preset.GetUsagedLangID(0), 2);
  EXPECT_EQ(preset.GetUsagedLangID(1), 18);
  EXPECT_EQ(preset.GetUsagedLangSQN(18), 1);
  // Position 0 is also where the first id stands, so this answer alone does not tell an absent id
  // from the first one.
  EXPECT_EQ(preset.GetUsagedLangSQN(3), 0);  // absent
  EXPECT_EQ(preset.GetUsagedLangID(2), 0);   // outside the list
  EXPECT_EQ(preset.GetUsagedLangID(-1), 0);

  LangUsageList empty(0);
  EXPECT_EQ(empty.GetMaxUsagedLang(), -1);
  EXPECT_EQ(empty.GetUsagedLangID(0), 0);
}

// Setting an id again gives back the position it already has; after a drop the positions start
// from 0 again.
TEST(LangUsageListTest, SetKeepsOnePositionAnId) {
  LangUsageList list(0);
  EXPECT_EQ(list.SetLangUsage(15), 0);
  EXPECT_EQ(list.SetLangUsage(18), 1);
  EXPECT_EQ(list.SetLangUsage(15), 0);
  EXPECT_EQ(list.GetMaxUsagedLang(), 1);
  list.DropLangUsage();
  EXPECT_EQ(list.GetMaxUsagedLang(), -1);
  EXPECT_EQ(list.SetLangUsage(18), 0);
}

TEST(LangUsageListTest, AllLanguagesAndAFullList) {
  LangUsageList list(1);
  // This replaces the preset: position 0 changes from id 2 to id 1. Id 52 is left out, so position
  // 51 holds 53.
  list.SetAllLangsUsage();
  EXPECT_EQ(list.GetMaxUsagedLang(), 53);  // 54 ids
  EXPECT_EQ(list.GetUsagedLangID(0), 1);
  EXPECT_EQ(list.GetUsagedLangID(50), 51);
  EXPECT_EQ(list.GetUsagedLangID(51), 53);
  EXPECT_EQ(list.GetUsagedLangID(53), 55);
  EXPECT_EQ(list.GetUsagedLangSQN(52), 0);

  LangUsageList full(0);
  for (int id = 0; id < LangUsageList::kMaxLangs; ++id) {
    ASSERT_EQ(full.SetLangUsage(static_cast<uint8_t>(id)), id);
  }
  EXPECT_EQ(full.SetLangUsage(200), -1);  // no room: refused, nothing written past the list
  // A full list still finds an id it holds; only a new one is refused.
  EXPECT_EQ(full.SetLangUsage(127), 127);
  EXPECT_EQ(full.GetMaxUsagedLang(), 127);
}
