// Tests of the tagged forms of the case and code-page conversions: each run converted in its own
// language.
#include "text/tagged_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/case_conversion.h"
#include "text/code_pages.h"

namespace {

// The text in a buffer of exactly its size, so that the sanitizer catches any write past it.
std::vector<char> Exact(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

TEST(TaggedConversionTest, EachRunIsConvertedInItsOwnLanguage) {
  // In English 0xE0 is no letter; in the Russian run it is а.
  auto text = Exact("abc\xE0<[ru]\xE0\xE1>def");
  int16_t overflow = 7;
  StrToUpperExc(text.data(), 2, &overflow);
  EXPECT_STREQ(text.data(), "ABC\xE0<[ru]\xC0\xC1>DEF");
  EXPECT_EQ(overflow, 0);
  StrToLowerExc(text.data(), 2, &overflow);
  EXPECT_STREQ(text.data(), "abc\xE0<[ru]\xE0\xE1>def");

  auto oem = Exact("\xE0<[pl]\xB9>x<U+1055>");
  StrAnsiToOemExc(oem.data(), 18, &overflow);
  EXPECT_STREQ(oem.data(), "\xA0<[pl]\xA5>x<U+1055>");
  StrOemToAnsiExc(oem.data(), 18, &overflow);
  EXPECT_STREQ(oem.data(), "\xE0<[pl]\xB9>x<U+1055>");
}

TEST(TaggedConversionTest, TheRewrittenTextNeverOutgrowsTheOriginal) {
  // A run left open would be closed by the rewrite; the closing ">" does not fit and is left out.
  auto open_run = Exact("ab<[ru]\xE0");
  StrToUpperExc(open_run.data(), 2, nullptr);
  EXPECT_STREQ(open_run.data(), "AB<[ru]\xC0");
  // More than 32 parts: the overflow flag is set and the extra parts are left out.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "a<[ru]\xE0>";
  auto text = Exact(many);
  int16_t overflow = 0;
  StrToUpperExc(text.data(), 2, &overflow);
  EXPECT_EQ(overflow, 1);
  std::string expected;
  for (int i = 0; i < 16; ++i) expected += "A<[ru]\xC0>";
  EXPECT_EQ(std::string(text.data()), expected);
}

}  // namespace
