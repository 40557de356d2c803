// The position codes of the super guide: levels, parents, which codes are removable and which
// have a check box, and the company-field positions that a request may name.
#include "pages/super_guide_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SuperGuideCodesTest, LevelParentRemovableAndCheckBox) {
  struct Case {
    const char* code;
    int32_t level;
    const char* parent;  // null: none
    bool removable;
    bool checkbox;
  };
  // The level is the number of dots plus one, so "b.b]00000000" is 2. The parent is the code cut
  // at its last dot. The last row has more than 23 dots and its level stays at 24, while its
  // parent is still found by cutting one dot.
  const Case cases[] = {
      {"b", 1, nullptr, false, false},
      {"b.b]00000000", 2, "b", true, true},
      {"b.b]00000000.0001ABCD", 3, "b.b]00000000", true, false},
      {"d.d]00000014", 2, "d", true, true},
      {"e.d]3", 2, "e", false, true},
      {"j.e]10", 2, "j", false, true},
      {"a.b]1", 2, "a", false, false},
      {"k.b]1", 2, "k", false, false},
      {"", 1, nullptr, false, false},
      {"b.................................", 24, "b................................", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgd_code_level(c.code), c.level) << c.code;
    std::string parent;
    EXPECT_EQ(sgd_parent_code(c.code, &parent), c.parent != nullptr) << c.code;
    // Where there is no parent, the string passed in must stay empty.
    EXPECT_EQ(parent, c.parent != nullptr ? c.parent : "") << c.code;
    EXPECT_EQ(sgd_is_removable(c.code), c.removable) << c.code;
    EXPECT_EQ(sgd_has_checkbox(c.code), c.checkbox) << c.code;
  }
}

TEST(SuperGuideCodesTest, OnlyFieldPositionsOfTheFieldSetAreTaken) {
  struct Case {
    const char* code;
    int32_t type;  // -1: refused
  };
  // A code is taken only as "d.d]" and exactly eight decimal digits whose number belongs to the
  // field set. Numbers 16, 26 and 9 have the right form and are refused. Seven digits, nine
  // digits, a letter among the digits and another prefix fail on the form.
  const Case cases[] = {
      {"d.d]00000014", 14}, {"d.d]00000034", 34}, {"d.d]00000016", -1}, {"d.d]00000026", -1},
      {"d.d]00000009", -1}, {"h.d]00000014", -1}, {"d.e]00000014", -1}, {"d.d]0000014", -1},
      {"d.d]000000140", -1}, {"d.d]0000001x", -1}, {"z.z]1.2.3", -1},   {"", -1},
  };
  for (const Case& c : cases) {
    int32_t type = -1;
    EXPECT_EQ(sgd_field_position(c.code, &type), c.type >= 0) << c.code;
    if (c.type >= 0) {
      EXPECT_EQ(type, c.type) << c.code;
    }
  }
  // A null code is refused before the output pointer is used, so that pointer may be null as well.
  EXPECT_FALSE(sgd_field_position(nullptr, nullptr));
}

TEST(SuperGuideCodesTest, PositionAndValueCodes) {
  // The type is padded to eight digits, while sgd_position_code below takes its text unchanged.
  EXPECT_EQ(sgd_type_position('h', 9), "h.d]00000009");
  EXPECT_EQ(sgd_position_code('j', 'e', "12"), "j.e]12");
  // The value is written as eight upper-case hexadecimal digits, so the highest bit survives and
  // 0x1F becomes 0000001F.
  EXPECT_EQ(sgd_user_value_code("c.b]00000000", 0x80000001u), "c.b]00000000.80000001");
  EXPECT_EQ(sgd_user_value_code("d.d]00000014", 0x1Fu), "d.d]00000014.0000001F");
}

}  // namespace
