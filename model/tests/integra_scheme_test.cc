// Tests of the classification schemes: the three letters, level lookups and switching back.
#include "model/integra_scheme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZeqProductsSchemeTest, EachLetterSetsItsLevelsIndexesAndName) {
  // One expected scheme: first and last are inclusive level indexes, so digits has last - first +
  // 1 characters, and top is the first of them.
  struct Row {
    char letter;
    const char* name;
    std::string digits;  // the used levels, first to last index
    int32_t first, last;
    char top;
  };
  // Scheme P starts at index 2, not 0, while its digits "568" are the last three of scheme F; code
  // that walks the levels must therefore begin at first_index().
  const Row rows[] = {{'F', "Full", "23568", 0, 4, '2'},
                      {'P', "Products", "568", 2, 4, '5'},
                      {'K', "Dravent", "4568", 0, 3, '4'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    zeq_products_scheme scheme;
    scheme.set_scheme(row.letter);
    EXPECT_EQ(scheme.current_letter(), row.letter);
    EXPECT_STREQ(scheme.name(), row.name);
    EXPECT_EQ(scheme.first_index(), row.first);
    EXPECT_EQ(scheme.last_index(), row.last);
    EXPECT_EQ(scheme.current_scheme(), row.top);
    std::string used;
    for (int32_t i = scheme.first_index(); i <= scheme.last_index(); ++i) used += scheme.level_digit(i);
    EXPECT_EQ(used, row.digits);
    // level_of counts from 1 at the first used level whatever its index: in P the digit '5' has
    // index 2 but level 1.
    for (size_t i = 0; i < row.digits.size(); ++i) EXPECT_EQ(scheme.level_of(row.digits[i]), int32_t(i + 1));
  }
}

TEST(ZeqProductsSchemeTest, LevelOfCountsFromTheFirstUsedLevel) {
  zeq_products_scheme scheme;
  // Before the first set_scheme no digit has a level and the top level is the number 0, not the
  // character '0'.
  EXPECT_EQ(scheme.level_of('2'), -1);  // no scheme yet
  EXPECT_EQ(scheme.current_scheme(), 0);
  scheme.set_scheme('P');
  EXPECT_EQ(scheme.level_of('5'), 1);
  EXPECT_EQ(scheme.level_of('6'), 2);
  EXPECT_EQ(scheme.level_of('8'), 3);
  // A digit that other schemes use gives -1 when the current one doesn't, so the result must be
  // tested before it serves as a depth.
  EXPECT_EQ(scheme.level_of('2'), -1);
  EXPECT_EQ(scheme.level_of('3'), -1);
  scheme.set_scheme('K');
  EXPECT_EQ(scheme.level_of('4'), 1);
  EXPECT_EQ(scheme.level_of('3'), -1);
}

TEST(ZeqProductsSchemeTest, PreviousLetterAllowsSwitchingBack) {
  zeq_products_scheme scheme;
  // Here -1 means that no letter has been set; it is not a letter to pass back to set_scheme.
  EXPECT_EQ(scheme.previous_letter(), -1);
  scheme.set_scheme('K');
  EXPECT_EQ(scheme.previous_letter(), 'K');  // the first letter is its own previous one
  scheme.set_scheme('F');
  EXPECT_EQ(scheme.previous_letter(), 'K');
  // Passing the previous letter back restores the whole scheme, with its levels and name, and not
  // just the letter.
  scheme.set_scheme(scheme.previous_letter());
  EXPECT_EQ(scheme.current_letter(), 'K');
  EXPECT_EQ(scheme.current_scheme(), '4');
  EXPECT_STREQ(scheme.name(), "Dravent");
}

TEST(ZeqProductsSchemeTest, AnOtherLetterChangesOnlyTheLetters) {
  zeq_products_scheme scheme;
  scheme.set_scheme('P');
  // A letter without a scheme is still recorded as current and moves 'P' to previous, but the
  // levels and the name stay those of P.
  scheme.set_scheme('X');
  EXPECT_EQ(scheme.current_letter(), 'X');
  EXPECT_EQ(scheme.previous_letter(), 'P');
  EXPECT_STREQ(scheme.name(), "Products");
  EXPECT_EQ(scheme.current_scheme(), '5');
  EXPECT_EQ(scheme.level_of('8'), 3);
}

TEST(ZeqProductsSchemeTest, SchemeLetterOfARequestText) {
  // The whole word must match, including its case, so "products" falls back to 'F' just as empty
  // and null texts do.
  EXPECT_EQ(zeq_products_scheme::scheme_letter("Products"), 'P');
  EXPECT_EQ(zeq_products_scheme::scheme_letter("Dravent"), 'K');
  EXPECT_EQ(zeq_products_scheme::scheme_letter("Full"), 'F');
  EXPECT_EQ(zeq_products_scheme::scheme_letter("products"), 'F');
  EXPECT_EQ(zeq_products_scheme::scheme_letter(""), 'F');
  EXPECT_EQ(zeq_products_scheme::scheme_letter(nullptr), 'F');
}

}  // namespace
