/*
 * Drives the chooser against expressions kept in a map, so that what one call stores is what the
 * next load reads. A load fills the whole order and both lists, a move changes an item's side, and
 * move_up renumbers, stores and rebuilds. The lists and the stored text are checked separately
 * because they change at different calls. The last case covers the caps on items and name length
 * and the refusal of a duplicate.
 */
#include "reports/two_arrays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A chooser whose saved expression lives in a map.
class test_chooser : public two_arrays_IdsStr32_abs {
 public:
  void store_expression(const char* key, const char* text) override { stored[key] = text; }
  void load_expression(const char* key, char* buffer, size_t size, const char* fallback) override {
    const auto it = stored.find(key);
    const std::string text = it != stored.end() ? it->second : fallback;
    std::snprintf(buffer, size, "%s", text.c_str());
  }
  std::string right() const {
    std::string out;
    joined_names(&out, "|", true);
    return out;
  }
  std::map<std::string, std::string> stored;
};

TEST(TwoArraysTest, LoadMoveReorderAndSave) {
  test_chooser chooser;
  ASSERT_EQ(chooser.load("fio;titul;coname;text", ';'), 1);
  chooser.save();
  EXPECT_EQ(chooser.stored["saved_expr"], "fio(l);titul(l);coname(l);text(l)");
  EXPECT_EQ(chooser.left_last(), 3);

  ASSERT_TRUE(chooser.move_right(chooser.find("coname", false)));
  ASSERT_TRUE(chooser.move_right(chooser.find("text", false)));
  EXPECT_EQ(chooser.right(), "coname|text");
  ASSERT_TRUE(chooser.move_up("text"));
  // move_right stores nothing by itself; this text, with both new sides in it, was written by the
  // save inside move_up.
  EXPECT_EQ(chooser.stored["saved_expr"], "fio(l);titul(l);text(r);coname(r)");
  EXPECT_EQ(chooser.right(), "text|coname");
  EXPECT_FALSE(chooser.move_down("coname"));
  EXPECT_FALSE(chooser.move_up("nosuch"));

  // A saved expression wins over the full list from then on.
  test_chooser again;
  again.stored = chooser.stored;
  again.load("fio;titul;coname;text;extra", ';');
  EXPECT_EQ(again.right(), "text|coname");
  EXPECT_EQ(again.find("extra", false), -1);
  again.reset_expression();
  again.load("fio;extra", ';');
  EXPECT_EQ(again.find("extra", false), 1);
}

TEST(TwoArraysTest, ANeighbourInTheOtherListChangesOnlyTheWholeOrder) {
  test_chooser chooser;
  chooser.stored["saved_expr"] = "fio(l);titul(r)";
  chooser.load("", ';');
  ASSERT_TRUE(chooser.move_up("titul"));
  // titul is alone on the right, so its list looks the same while the whole order changed.
  EXPECT_EQ(chooser.right(), "titul");
  EXPECT_EQ(chooser.stored["saved_expr"], "titul(r);fio(l)");
}

TEST(TwoArraysTest, LimitsOfItemsNamesAndDuplicates) {
  test_chooser chooser;
  std::string full;
  for (int i = 0; i < 80; ++i) full += "f" + std::to_string(i) + ";";
  full += std::string(40, 'x');
  chooser.load(full.c_str(), ';');
  EXPECT_EQ(chooser.whole_order().size(), 64u);
  chooser.stored["saved_expr"] = std::string(40, 'n') + "(r)";
  chooser.load("", ';');
  EXPECT_EQ(chooser.right(), std::string(31, 'n'));

  // The same order number is the same item: nothing is inserted twice.
  char bytes[two_arrays_IdsStr32_abs::kItemSize];
  two_arrays_IdsStr32_abs::pack(chooser.whole_order()[0], bytes);
  // The list has room for two items, so it is the equal order number 0 that stops this insert, not
  // a full list.
  chooser.add_right(bytes);
  EXPECT_EQ(chooser.right_last(), 0);
}

}  // namespace
