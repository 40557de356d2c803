// Tests of the user-name check.
#include "users/user_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs check_user_name over a table of names and expected codes, checking that its return value is
// true exactly when the code is 0. It then covers lower_user_text as the step before that check,
// and the form of temporary names.
TEST(CheckUserNameTest, CodesInTheirOrder) {
  struct Case {
    std::string name;
    int32_t code;
  };
  // Position matters: a leading $, # or [ gives 2, yet the same characters pass further in, as in
  // "ab$c#d[e]". Length is accepted up to 31 and gives 3 at 32.
  const Case cases[] = {
      {"alice", 0},
      {"ab", 3},
      {std::string(31, 'a'), 0},
      {std::string(32, 'a'), 3},
      {"__ab", 2},
      {" ab", 2},
      {"ab ", 2},
      {".ab", 2},
      {"ab.", 2},
      {"#ab", 2},
      {"$ab", 2},
      {"[ab", 2},
      {"a=b", 4},
      {"Alice", 4},               // names are lower-cased before the check
      {"\xE8\xE2\xE0\xED", 4},    // Cyrillic letters (Windows-1251)
      {"\xE8\xE2", 4},            // a bad character is found before the length
      {"a/b", 4},
      {"a\\b", 4},
      {"a\rb", 4},
      {"a\nb", 4},
      {"o'neil (x)+!@%^&,-_", 0},
      {"ab$c#d[e]", 0},
      {"1234abcd@89abcdef$$", 0},  // the per-session user's name
      {"...", 2},
      {"", 3},
  };
  for (const Case& c : cases) {
    int32_t code = -1;
    EXPECT_EQ(check_user_name(c.name.c_str(), &code), c.code == 0) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(CheckUserNameTest, LowerCasingLetsCapitalsPass) {
  char name[] = "AlIce";
  lower_user_text(name);
  EXPECT_STREQ(name, "alice");
  EXPECT_TRUE(check_user_name(name, nullptr));
}

// Two underscores and exactly eight lower-case hexadecimal digits; seven, nine or capitals fail,
// and null gives false.
TEST(TempUserNameTest, Form) {
  EXPECT_TRUE(is_temp_user_name("__0123abcd"));
  EXPECT_FALSE(is_temp_user_name("__0123ABCD"));
  EXPECT_FALSE(is_temp_user_name("__0123abc"));
  EXPECT_FALSE(is_temp_user_name("__0123abcde"));
  EXPECT_FALSE(is_temp_user_name("_x0123abcd"));
  EXPECT_FALSE(is_temp_user_name(nullptr));
}

}  // namespace
