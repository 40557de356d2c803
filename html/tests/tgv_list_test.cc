// Tests of the tag/value pairs and the tag-value list lookups.
#include "html/tgv_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AbsTagValueTest, NullTagReadsEmptyAndNullValueChangesNothing) {
  // A pair built without arguments reads as "" through tag() but as null through value(), so a
  // caller can compare the tag at once but must test the value first.
  easy_TagValue pair;
  EXPECT_STREQ(pair.tag(), "");
  EXPECT_EQ(pair.value(), nullptr);
  // The value is stored although there is no tag: "v" is read back below, while has_tag() stays
  // false.
  pair.set(nullptr, "v");
  EXPECT_STREQ(pair.tag(), "");
  EXPECT_FALSE(pair.has_tag());
  pair.set_value(nullptr);
  EXPECT_STREQ(pair.value(), "v");
  pair.set("t", nullptr);  // set frees both
  EXPECT_STREQ(pair.tag(), "t");
  EXPECT_EQ(pair.value(), nullptr);
  pair.clear();
  EXPECT_FALSE(pair.has_tag());
}

TEST(TgvListTest, GetValueAndItsEmptyFlag) {
  tgv_list list;
  list.set_value("full", "x");
  list.set_value("blank", "");
  list.set_value("none", nullptr);
  // "FULL" is reported as missing although "full" is stored, so tags are matched with regard to
  // case.
  struct Case {
    const char* tag;
    const char* value;
    int empty;
  } cases[] = {{"full", "x", 0}, {"blank", "", 1}, {"none", "", 1}, {"missing", "", 1}, {"FULL", "", 1}};
  for (const Case& c : cases) {
    // No case expects -1, so a get_value that left the flag untouched would fail here.
    int empty = -1;
    EXPECT_STREQ(list.get_value(c.tag, &empty), c.value) << c.tag;
    EXPECT_EQ(empty, c.empty) << c.tag;
  }
  EXPECT_STREQ(list.get_value("full", nullptr), "x");
  // find_value keeps apart what get_value merges: a stored null comes back as null, and the
  // default is given for an absent tag.
  EXPECT_EQ(list.find_value("none", "d"), nullptr);  // a null value is found as null
  EXPECT_STREQ(list.find_value("missing", "d"), "d");
}

TEST(TgvListTest, SetValueChangesOnlyTheFirstPairOfATag) {
  tgv_list list;
  // The pairs are appended by hand because set_value("k", ...) would change the pair that is
  // already there instead of adding a second one. The test keeps the bare pointers to read the
  // values and does not delete them.
  auto* first = new easy_TagValue;
  first->set("k", "1");
  auto* second = new easy_TagValue;
  second->set("k", "2");
  list.append(first);
  list.append(second);
  list.set_value("k", "3");
  EXPECT_STREQ(first->value(), "3");
  EXPECT_STREQ(second->value(), "2");
  list.set_value("k", nullptr);  // a null value leaves the pair unchanged
  EXPECT_STREQ(first->value(), "3");
}

TEST(TgvListTest, LookupsDoNotMoveTheIterator) {
  tgv_list list;
  list.set_value("a", "1");
  list.set_value("b", "2");
  list.set_value("c", "3");
  // first() stands on "a". If the search for "c" or the adding of "d" used the same position,
  // next() would not give "b".
  auto* item = static_cast<easy_TagValue*>(list.first());
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(list.find_value("c", nullptr), "3");
  list.set_value("d", "4");
  item = static_cast<easy_TagValue*>(list.next());
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->tag(), "b");
}

}  // namespace
