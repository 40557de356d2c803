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

namespace {

// StrRemoveAllExceptions on a copy of text in a buffer of size bytes (0: just the text's own size).
std::string RemoveRuns(const char* text, uint8_t language, int32_t mode, int32_t size = 0,
                       int32_t* fitted = nullptr, int16_t* overflow = nullptr) {
  std::vector<char> buffer(text, text + std::strlen(text) + 1);
  if (size > 0) buffer.resize(size, 'x');
  int16_t flag = -1;
  int32_t result = StrRemoveAllExceptions(buffer.data(), static_cast<int32_t>(buffer.size()), language, mode,
                                          &flag);
  if (fitted) *fitted = result;
  if (overflow) *overflow = flag;
  return std::string(buffer.data());
}

}  // namespace

TEST(LangTextTest, StrRemoveAllExceptionsModes) {
  struct Case {
    const char* text;
    int language;
    int mode;
    const char* result;
  } cases[] = {
      {"abc<[ru]xyz>def", 2, 0, "abcxyzdef"},
      {"abc<[ru]xyz>def", 2, 2, "abcdef"},
      {"a<[ru]b>c", 18, 2, "abc"},                // a run in the text's own language is kept
      {"a<U+1055>b", 2, 0, "a1055b"},
      {"a<U+1055>b", 2, 5, "ab"},
      {"plain", 2, 1, "plain"},
      // Mode 1: Щукин (Windows-1251) in a Russian run becomes Shukin.
      {"Name <[ru]\xD9\xF3\xEA\xE8\xED>", 2, 1, "Name Shukin"},
      // Mode 1: a Unicode run becomes the Latin substitute of its unit (233 = e acute).
      {"caf<U+233>", 2, 1, "cafe"},
      // Mode 1: a Polish run (Windows-1250) ł ó becomes l o.
      {"x<[pl]\xB3\xF3>", 2, 1, "xlo"},
  };
  for (const Case& c : cases) {
    int32_t fitted = -1;
    EXPECT_EQ(RemoveRuns(c.text, static_cast<uint8_t>(c.language), c.mode, 64, &fitted), c.result) << c.text;
    EXPECT_EQ(fitted, 1) << c.text;
  }
}

TEST(LangTextTest, StrRemoveAllExceptionsStaysInItsBuffer) {
  // Seven Щ (2 Latin letters each) outgrow the 13 bytes of "<[ru]ЩЩЩЩЩЩЩ>": the result is cut, not overrun.
  const char* text = "<[ru]\xD9\xD9\xD9\xD9\xD9\xD9\xD9>";
  int32_t fitted = -1;
  EXPECT_EQ(RemoveRuns(text, 2, 1, 0, &fitted), "SHSHSHSHSHSHS");
  EXPECT_EQ(fitted, 0);
  EXPECT_EQ(RemoveRuns(text, 2, 1, 15, &fitted), "SHSHSHSHSHSHSH");
  EXPECT_EQ(fitted, 1);
}

TEST(LangTextTest, StrRemoveAllExceptionsOverflow) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "a<[ru]b>";  // 40 parts
  int16_t overflow = -1;
  std::string kept = RemoveRuns(text.c_str(), 2, 0, 0, nullptr, &overflow);
  EXPECT_EQ(overflow, 1);
  std::string first_32_parts;
  for (int i = 0; i < 16; ++i) first_32_parts += "ab";
  EXPECT_EQ(kept, first_32_parts);
  RemoveRuns("a<[ru]b>", 2, 0, 0, nullptr, &overflow);
  EXPECT_EQ(overflow, 0);
}
