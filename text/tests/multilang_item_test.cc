// Tests of the texts a language: the preset slots, setting and clearing, and the walk.
#include "text/multilang_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects the walk in the order the item yields it, so comparisons also check order. Both calls
// write the language of the returned text through the pointer, and null ends the loop.
std::vector<std::pair<int, std::string>> Texts(multilang_item_mem& item) {
  std::vector<std::pair<int, std::string>> texts;
  uint8_t language = 0;
  for (const char* text = item.first_text(&language); text != nullptr; text = item.next_text(&language)) {
    texts.emplace_back(language, text);
  }
  return texts;
}

TEST(MultilangItemTest, EveryPresetLanguageHasASlotAndNoOtherDoes) {
  const std::vector<int> preset = {0, 1, 2, 4, 5, 6, 11, 12, 15, 17, 18, 19, 22, 23, 25, 26, 29, 31, 34, 40, 51, 55};
  multilang_item_mem item;
  // The index of the last slot: 22 preset languages take slots 0 to 21.
  EXPECT_EQ(item.last_slot, 21);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int language = 0; language < 256; ++language) {
    const bool has_slot = std::find(preset.begin(), preset.end(), language) != preset.end();
    EXPECT_EQ(item.set_text(0, "x", static_cast<uint8_t>(language)), has_slot) << language;
  }
  EXPECT_EQ(item.changed, 0);
}

TEST(MultilangItemTest, SetsReplacesAndClearsTexts) {
  multilang_item_mem item;
  EXPECT_EQ(item.first_text(nullptr), nullptr);
  EXPECT_TRUE(item.set_text(0, "Register", 2));
  EXPECT_TRUE(item.set_text(0, "first", 1));
  EXPECT_EQ(item.changed, 0);
  EXPECT_TRUE(item.set_text(1, "Регистр", 18));
  // The first argument of 1 raises changed; the sets with 0 above left it at 0.
  EXPECT_EQ(item.changed, 1);
  EXPECT_TRUE(item.set_text(0, "Registre", 12));
  EXPECT_TRUE(item.set_text(0, "", 12));  // an empty text leaves none
  EXPECT_TRUE(item.set_text(0, nullptr, 1));
  EXPECT_FALSE(item.set_text(1, "none", 3));
  // Languages 1 and 12 were emptied, so the walk skips them.
  EXPECT_EQ(Texts(item), (std::vector<std::pair<int, std::string>>{{2, "Register"}, {18, "Регистр"}}));

  item.clear();
  EXPECT_EQ(item.changed, 0);
  EXPECT_TRUE(Texts(item).empty());
}

}  // namespace
