// Tests of language codes and names by id, and ids by code.
#include "text/lang_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Only the first two letters count, in either case, so "ru-RU" gives 18. Several codes may lead to
// one id ("ua" and "uk" to 23). A text shorter than two letters gives 0, and "r\0u" is such a text
// because it ends at its zero byte.
TEST(LangNamesTest, GetLangIDByName) {
  struct Case {
    const char* text;
    uint8_t id;
  } cases[] = {
      {"RU", 18}, {"ru", 18}, {"rU", 18}, {"ru-RU", 18}, {"ua", 23}, {"uk", 23}, {"UA", 23},
      {"hi", 10}, {"hn", 27}, {"fa", 44}, {"en", 2},     {"mo", 55}, {"md", 55}, {"bn", 53},
      {"td", 20}, {"tg", 20}, {"gr", 9},  {"id", 24},    {"cz", 29}, {"ee", 31}, {"he", 33},
      {"yd", 39}, {"kr", 50}, {"az", 1},  {"x", 0},      {"zz", 0},  {"", 0},    {"--", 0},
      {"U+", 0},  {"r\0u", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLangIDByName(c.text), c.id) << c.text;
  EXPECT_EQ(GetLangIDByName(nullptr), 0);
  EXPECT_EQ(GetLangIDByName("\xD0\xF3"), 0);  // bytes above 127 are not lowered into a code
}

TEST(LangNamesTest, ShortNameRoundTripsThroughId) {
  char code[kLangShortNameSize];
  // The loop stops at 127, which keeps out the special ids 253 to 255: their "U+" and "--" are not
  // language codes and lead back to 0.
  for (int id = 1; id < 128; ++id) {
    GetLangShortName(static_cast<uint8_t>(id), code);
    // An id without a language has an empty code and nothing to look up.
    if (code[0] == '\0') continue;
    // The scan finds the first row of a code: "hi" and "fa" reach 10 and 44, never 27 and 54.
    uint8_t expected = id == 27 ? 10 : id == 54 ? 44 : static_cast<uint8_t>(id);
    EXPECT_EQ(GetLangIDByName(code), expected) << code;
  }
}

// Ids 0, 254 and 255 share "--" and 253 has "U+", while an id that merely has no language, such as
// 52 or 200, gives an empty text.
TEST(LangNamesTest, GetLangShortName) {
  struct Case {
    int id;
    const char* code;
  } cases[] = {{0, "--"}, {254, "--"}, {255, "--"}, {253, "U+"}, {52, ""},
               {56, ""},  {200, ""},   {18, "ru"},  {27, "hi"},  {1, "az"}};
  for (const Case& c : cases) {
    // The fill shows that an empty code is really written as a terminator and not just left out.
    char out[kLangShortNameSize] = {'x', 'x', 'x'};
    EXPECT_EQ(GetLangShortName(static_cast<uint8_t>(c.id), out), out);
    EXPECT_STREQ(out, c.code) << c.id;
  }
}

TEST(LangNamesTest, GetLangFullName) {
  struct Case {
    int id;
    const char* name;
  } cases[] = {{0, "NOT used"},  {253, "Unicode dec."}, {254, "NOT Expected"}, {255, "Unknown"},
               {52, ""},         {130, ""},             {2, "English"},        {10, "Hindi (Ind.)"},
               {46, "Africans"}, {7, "Dutch Nederlands"}};
  for (const Case& c : cases) {
    char out[kLangNameSize];
    EXPECT_EQ(GetLangFullName(static_cast<uint8_t>(c.id), out), out);
    EXPECT_STREQ(out, c.name) << c.id;
  }
}

// Only name languages 17 and 18 have names of their own; others fall back to English. The fallback
// also changes what a missing name looks like: id 52 gives "Err. Language - 52" in 17 and 18 but
// an empty text in 2. The special ids 0 and 253 to 255 keep their fixed English texts.
TEST(LangNamesTest, GetLangFullNameEx) {
  struct Case {
    int id;
    int name_language;
    const char* name;
  } cases[] = {
      {2, 17, "angielski"},
      {1, 17, "azerbejd\xBF" "a\xF1ski"},  // azerbejdżański in Windows-1250
      {40, 17, "\xB3otewski"},             // łotewski
      {46, 17, "africans"},
      {44, 17, "perski"},
      {54, 17, "perski"},
      {18, 18, "\xF0\xF3\xF1\xF1\xEA\xE8\xE9"},  // русский in Windows-1251
      {27, 18, "\xF5\xE8\xED\xE4\xE8"},          // хинди
      {52, 18, "Err. Language - 52"},
      {52, 17, "Err. Language - 52"},
      {56, 18, "Err. Language - 56"},
      {200, 17, "Err. Language - 200"},
      {0, 17, "NOT used"},
      {253, 18, "Unicode dec."},
      {254, 17, "NOT Expected"},
      {255, 18, "Unknown"},
      {18, 2, "Russian"},   // any other name language gives the English name
      {18, 15, "Russian"},
      {52, 2, ""},
  };
  for (const Case& c : cases) {
    char out[kLangNameSize];
    EXPECT_EQ(GetLangFullNameEx(static_cast<uint8_t>(c.id), static_cast<uint8_t>(c.name_language), out), out);
    EXPECT_EQ(std::string(out), std::string(c.name)) << c.id << " in " << c.name_language;
  }
}

// A language added to the table without its Polish or Russian name would show up here as the
// "Err." text. Id 52 is the one gap in 1 to 55 and must give it in both.
TEST(LangNamesTest, EveryNamedLanguageHasPolishAndRussianNames) {
  for (int id = 1; id <= 55; ++id) {
    char ru[kLangNameSize], pl[kLangNameSize];
    GetLangFullNameEx(static_cast<uint8_t>(id), 18, ru);
    GetLangFullNameEx(static_cast<uint8_t>(id), 17, pl);
    bool err = std::strncmp(ru, "Err.", 4) == 0;
    EXPECT_EQ(err, id == 52) << id;
    EXPECT_EQ(std::strncmp(pl, "Err.", 4) == 0, id == 52) << id;
  }
}
