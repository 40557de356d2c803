// Tests of the language list: the default list, parsing code lists, the bound and names.
#include "text/langs_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/lang_names.h"

namespace {

// The reading position is kept inside the list, so this takes a non-const reference and moves it.
// Id 0 marks the end, which is why it can't be an entry.
std::vector<int> Ids(langs_collection& list) {
  std::vector<int> ids;
  for (uint8_t id = list.first_id(); id != 0; id = list.next_id()) ids.push_back(id);
  return ids;
}

// Reading on past the end keeps giving 0.
TEST(LangsCollectionTest, NewListHoldsRussianOnly) {
  langs_collection list;
  EXPECT_EQ(list.first_id(), 18);
  EXPECT_EQ(list.next_id(), 0);
  EXPECT_EQ(list.next_id(), 0);
  EXPECT_EQ(list.several, 0);
  EXPECT_EQ(list.names_language, 2);
}

TEST(LangsCollectionTest, ParsesCodeLists) {
  struct Case {
    const char* text;
    std::vector<int> ids;
    int count;
    int several;
  };
  // The count takes in codes that are not known: "en,xx,de" counts 3, but the 0 stored for "xx"
  // stops the reading after id 2. The several flag follows this count, so it is 1 there too.
  const Case cases[] = {
      {"en,ru,de", {2, 18, 15}, 3, 1},
      {"ru", {18}, 1, 0},
      {"en,xx,de", {2}, 3, 1},  // an unknown code ends the list when read
      {"ua,RU", {23, 18}, 2, 1},
      {"", {}, 0, 0},
  };
  for (const Case& c : cases) {
    langs_collection list;
    list.parse(c.text);
    EXPECT_EQ(Ids(list), c.ids) << c.text;
    EXPECT_EQ(list.lang_count, c.count) << c.text;
    EXPECT_EQ(list.several, c.several) << c.text;
  }
  langs_collection list;
  // A null text empties the list, so the Russian entry of a new list is gone as well.
  list.parse(nullptr);
  EXPECT_EQ(list.first_id(), 0);
}

TEST(LangsCollectionTest, KeepsTheFirst63Ids) {
  // The text has 100 codes. 63 are kept, and the slot at index 63 stays 0 so that the reading
  // finds its end.
  std::string text = "en";
  for (int i = 0; i < 99; ++i) text += ",ru";
  langs_collection list;
  list.parse(text.c_str());
  EXPECT_EQ(list.lang_count, 63);
  const std::vector<int> ids = Ids(list);
  ASSERT_EQ(ids.size(), 63u);
  EXPECT_EQ(ids.front(), 2);
  EXPECT_EQ(ids.back(), 18);
  EXPECT_EQ(list.lang_ids[63], 0);
}

TEST(LangsCollectionTest, PrintsNamesInItsNamesLanguage) {
  langs_collection list;
  char name[kLangNameSize];
  list.lang_full_name(18, name);
  char expected[kLangNameSize];
  // A new list gives names in language 2, English, until names_language is changed.
  EXPECT_STREQ(name, GetLangFullNameEx(18, 2, expected));
  list.names_language = 17;
  list.lang_full_name(2, name);
  EXPECT_STREQ(name, "angielski");
}

}  // namespace
