// Tests of splitting and rebuilding language-tagged texts.
#include "text/lang_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Part {
  std::string text;
  int language;
  bool operator==(const Part& o) const { return text == o.text && language == o.language; }
};

std::ostream& operator<<(std::ostream& os, const Part& p) {
  return os << "'" << p.text << "'(" << p.language << ")";
}

// Splits a copy of text and gives its parts; *overflow gets the flag.
std::vector<Part> Split(const char* text, uint8_t default_language, int32_t maximum = 32,
                        int16_t* overflow = nullptr) {
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  char* parts[64];
  uint8_t languages[64];
  int16_t flag = -1;
  int32_t last = StrDivByExceptions(copy.data(), default_language, parts, languages, maximum, &flag);
  if (overflow) *overflow = flag;
  std::vector<Part> out;
  for (int32_t i = 0; i <= last; ++i) out.push_back({parts[i], languages[i]});
  return out;
}

// Splits text with default_language and builds it again in mode, into a buffer of size bytes.
std::string Rebuild(const char* text, uint8_t default_language, int32_t mode, int32_t size = 256,
                    int32_t* fitted = nullptr) {
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  char* parts[32];
  uint8_t languages[32];
  int32_t last = StrDivByExceptions(copy.data(), default_language, parts, languages, 32, nullptr);
  std::vector<char> out(size > 0 ? size : 1, 'x');
  int32_t result = StrBuildLineExc(out.data(), size, default_language, parts, languages, last, mode);
  if (fitted) *fitted = result;
  return size > 0 ? std::string(out.data()) : std::string();
}

}  // namespace

TEST(LangTextTest, StrContainException) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"abc<[ru]xyz>def", 1}, {"<[de]x", 1}, {"x<U+1055>y", 1}, {"<U+1>", 1}, {"<[ru]", 1},
      {"a<b", 0},              {"a<[ru", 0}, {"x<U+>", 0},      {"<u+12>", 0}, {"<(ru)x>", 0},
      {"a > b", 0},            {"", 0},      {"<<[en]a>", 1},   {"<[r]x>", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrContainException(c.text), c.expected) << c.text;
  EXPECT_EQ(StrContainException(nullptr), 0);
}

TEST(LangTextTest, StrDivByExceptions) {
  struct Case {
    const char* text;
    std::vector<Part> parts;
  } cases[] = {
      {"abc<[ru]xyz>def", {{"abc", 2}, {"xyz", 18}, {"def", 2}}},
      {"x<U+1055>y", {{"x", 2}, {"1055", 253}, {"y", 2}}},
      {"plain text", {{"plain text", 2}}},
      {"a<b", {{"a<b", 2}}},
      {"a<[ru", {{"a<[ru", 2}}},
      {"x<U+>", {{"x<U+>", 2}}},
      {"a > b", {{"a > b", 2}}},
      {"<[RU]xyz>", {{"xyz", 18}}},                        // code compared without case
      {"<[ua]x><[hn]y>", {{"x", 23}, {"y", 27}}},          // aliases
      {"a<[zz]b>c", {{"a", 2}, {"b", 0}, {"c", 2}}},       // unknown code: language 0
      {"a<[ru]>b", {{"a", 2}, {"b", 2}}},                  // an empty run forms no part
      {"a<[ru]x<[de]y>z", {{"a", 2}, {"x", 18}, {"y", 15}, {"z", 2}}},  // no nesting
      {"<[ru]open", {{"open", 18}}},                       // a run left open runs to the end
      {"a<[ru]b>c>d", {{"a", 2}, {"b", 18}, {"c>d", 2}}},  // ">" outside a run is plain
      {"<U+1055><[de]x>", {{"1055", 253}, {"x", 15}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, 2), c.parts) << c.text;
  EXPECT_EQ(Split("abc<[en]x>", 18), (std::vector<Part>{{"abc", 18}, {"x", 2}}));
  EXPECT_EQ(StrDivByExceptions(nullptr, 2, nullptr, nullptr, 0, nullptr), -1);
}

TEST(LangTextTest, StrDivByExceptionsOverflow) {
  int16_t overflow = -1;
  EXPECT_EQ(Split("a<[ru]b>c<[de]d>e", 2, 2, &overflow), (std::vector<Part>{{"a", 2}, {"b", 18}}));
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(Split("a<[ru]b>", 2, 2, &overflow).size(), 2u);
  EXPECT_EQ(overflow, 0);
  EXPECT_TRUE(Split("abc", 2, 0, &overflow).empty());
  EXPECT_EQ(overflow, 1);
}

TEST(LangTextTest, StrBuildLineExcRoundTripsAndMarksRuns) {
  struct Case {
    const char* text;
    int default_language;
    const char* built;
  } cases[] = {
      {"abc<[ru]xyz>def", 2, "abc<[ru]xyz>def"},
      {"x<U+1055>y", 2, "x<U+1055>y"},
      {"a<[RU]b>", 2, "a<[ru]b>"},         // the row's own code is written
      {"a<[ua]b>", 2, "a<[uk]b>"},
      {"a<[zz]b>", 2, "a<[--]b>"},         // language 0
      {"a<[en]b>c", 2, "abc"},             // a run in the default language loses its markers
      {"a<[ru]b", 2, "a<[ru]b>"},          // an open run is closed
      {"a<[ru]>b", 2, "ab"},
      {"abc<[en]x>", 18, "abc<[en]x>"},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    int32_t fitted = -1;
    EXPECT_EQ(Rebuild(c.text, static_cast<uint8_t>(c.default_language), kPartKeep, 256, &fitted), c.built)
        << c.text;
    EXPECT_EQ(fitted, 1) << c.text;
  }
}

TEST(LangTextTest, StrBuildLineExcConvertsEachPartInItsLanguage) {
  // English text with a Russian run (Windows-1251): "abc <[ru]абв> def".
  const char* text = "abc <[ru]\xE0\xE1\xE2> def";
  EXPECT_EQ(Rebuild(text, 2, kPartToUpper), "ABC <[ru]\xC0\xC1\xC2> DEF");
  EXPECT_EQ(Rebuild("ABC <[ru]\xC0\xC1\xC2> DEF", 2, kPartToLower), "abc <[ru]\xE0\xE1\xE2> def");
  // To DOS code page 866 and back: а б в are A0 A1 A2, р is E0.
  EXPECT_EQ(Rebuild("x<[ru]\xE0\xF0>", 2, kPartAnsiToOem), "x<[ru]\xA0\xE0>");
  EXPECT_EQ(Rebuild("x<[ru]\xA0\xE0>", 2, kPartOemToAnsi), "x<[ru]\xE0\xF0>");
  // The markers and the Unicode run go through unchanged.
  EXPECT_EQ(Rebuild("q<U+1055>", 2, kPartToUpper), "Q<U+1055>");
}

TEST(LangTextTest, StrBuildLineExcIsBounded) {
  int32_t fitted = -1;
  EXPECT_EQ(Rebuild("abc<[ru]xyz>def", 2, kPartKeep, 9, &fitted), "abc<[ru]");
  EXPECT_EQ(fitted, 0);
  EXPECT_EQ(Rebuild("abc", 2, kPartKeep, 4, &fitted), "abc");
  EXPECT_EQ(fitted, 1);
  EXPECT_EQ(Rebuild("abc", 2, kPartKeep, 1, &fitted), "");
  EXPECT_EQ(fitted, 0);
  char untouched = 'x';
  EXPECT_EQ(StrBuildLineExc(&untouched, 0, 2, nullptr, nullptr, -1, kPartKeep), 0);
  EXPECT_EQ(untouched, 'x');
}
