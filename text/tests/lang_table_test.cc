// Tests of the language table: rows, letter lookup, Russian names and code-page kinds.
#include "text/lang_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t kAlphabetIds[] = {1, 2, 5, 6, 11, 12, 15, 17, 18, 19, 23, 26, 28, 29, 31, 34, 40, 43, 51, 55};

bool HasAlphabet(int id) {
  for (uint8_t a : kAlphabetIds) {
    if (a == id) return true;
  }
  return false;
}

}  // namespace

TEST(LangTableTest, NamedRowsAndEmptyRows) {
  int named = 0;
  for (int id = 0; id < kLangRows; ++id) {
    const LangRow* row = BRZAlphabets::row(static_cast<uint8_t>(id));
    ASSERT_NE(row, nullptr);
    bool has_language = (id >= 1 && id <= 51) || (id >= 53 && id <= 55);
    EXPECT_EQ(std::strlen(row->short_code), has_language ? 2u : 0u) << id;
    EXPECT_EQ(row->english_name[0] != '\0', has_language) << id;
    EXPECT_STREQ(BRZAlphabets::short_code(static_cast<uint8_t>(id)), row->short_code) << id;
    EXPECT_STREQ(BRZAlphabets::english_name(static_cast<uint8_t>(id)), row->english_name) << id;
    EXPECT_EQ(row->alphabet != nullptr, HasAlphabet(id)) << id;
    EXPECT_EQ(row->last_letter >= 0, HasAlphabet(id)) << id;
    EXPECT_EQ(row->last_lookup, row->last_letter < 0 ? -1 : 2 * row->last_letter + 1) << id;
    named += has_language;
  }
  EXPECT_EQ(named, 54);
  EXPECT_EQ(BRZAlphabets::row(128), nullptr);
  EXPECT_EQ(BRZAlphabets::row(253), nullptr);
  EXPECT_STREQ(BRZAlphabets::short_code(200), "");
  EXPECT_STREQ(BRZAlphabets::english_name(255), "");
}

TEST(LangTableTest, CodesAndNames) {
  struct Case {
    uint8_t id;
    const char* code;
    const char* name;
  } cases[] = {{1, "az", "Azerbaijanian"}, {2, "en", "English"},   {7, "nl", "Dutch Nederlands"},
               {10, "hi", "Hindi (Ind.)"}, {18, "ru", "Russian"},  {24, "in", "Indonesian"},
               {27, "hi", "Hindi"},        {33, "iw", "Hebrew"},   {44, "fa", "Persian"},
               {46, "af", "Africans"},     {51, "ro", "Romanian"}, {53, "bn", "Bengali"},
               {54, "fa", "Persian"},      {55, "mo", "Moldovian"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(BRZAlphabets::short_code(c.id), c.code) << int(c.id);
    EXPECT_STREQ(BRZAlphabets::english_name(c.id), c.name) << int(c.id);
  }
}

TEST(LangTableTest, FindLetter) {
  struct Case {
    uint8_t code;
    uint8_t language;
    uint16_t expected;
  } cases[] = {
      {0xE0, 18, 0x0000},  // а: letter 0, lower form
      {0xC0, 18, 0x0001},  // А: letter 0, upper form
      {0xFF, 18, 0x1F00},  // я: letter 31
      {0xB8, 18, kNoLetter},  // ё is no letter of the Russian table
      {'a', 18, kNoLetter},
      {'A', 3, kNoLetter},  // Arabic has no alphabet
      {0xE0, 52, kNoLetter},
      {0xDF, 15, 0x1A00},  // German ß: one code for both forms, letter 26
      {0xDF, 17, 0x2F00},  // Polish ß, letter 47
      {'s', 6, 0x2500},    // Hungarian s alone is letter 37, not the s of cs, dzs, sz or zs
      {'Z', 6, 0x3301},    // Hungarian Z alone is letter 51, not the z of dz, dzs, sz or zs
      {'c', 6, 0x0300},
      {0x60, 19, 0x2400},  // Serbian ž (YUSCII '`'), not the ž of dž
      {0x40, 19, 0x2401},  // Serbian Ž
      {'j', 19, 0x0F00},   // Serbian j alone, not the j of dj, lj, nj
      {0x9E, 28, 0x2300},  // Croatian ž alone
      {'J', 28, 0x0E01},
      {0xFF, 1, 0x0600},   // Azerbaijanian letter at Cyrillic э
      {0xC8, 1, 0x0D01},   // the second i
      {0xE2, 55, 0x0200},  // Moldovian â shares the Romanian table
      {'z', 43, 0x1900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BRZAlphabets::find_letter(c.code, c.language), c.expected)
        << std::hex << int(c.code) << " in " << std::dec << int(c.language);
  }
}

TEST(LangTableTest, EveryFormIsFoundBack) {
  for (uint8_t id : kAlphabetIds) {
    int16_t last = -1;
    const LetterEntry* letters = BRZAlphabets::alphabet(id, &last);
    ASSERT_NE(letters, nullptr);
    const Alphabet& alphabet = BuiltInAlphabet(id);
    for (int i = 0; i <= last; ++i) {
      for (int upper = 0; upper < 2; ++upper) {
        const LetterForm& form = upper ? letters[i].upper : letters[i].lower;
        uint16_t found = BRZAlphabets::find_letter(form.win, id);
        ASSERT_NE(found, kNoLetter) << int(id) << " " << i;
        const LetterEntry& hit = letters[found >> 8];
        EXPECT_EQ(((found & 1) ? hit.upper : hit.lower).win, form.win) << int(id) << " " << i;
        bool alone = !((alphabet.digraph_parts >> i) & 1);
        if (alone && letters[i].lower.win != letters[i].upper.win) {
          EXPECT_EQ(found, (i << 8) | upper) << int(id) << " " << i;
        }
      }
    }
  }
}

// Every code of every alphabet gives what the documented rule picks from the letters: among the
// entries with a form of that code, a letter standing alone before a letter of a digraph, then the
// lower form, then the earlier entry. Threads ask at once, each language first by several of them
// (a row's lookup is made on the first look at it), and all get the rule's answers.
TEST(LangTableTest, EveryCodeFromSeveralThreadsAtOnceFollowsTheRule) {
  const auto by_rule = [](uint8_t code, uint8_t id) -> uint16_t {
    const Alphabet& alphabet = BuiltInAlphabet(id);
    int best = -1;
    int best_rank = 0;
    for (int i = 0; i < alphabet.count; ++i) {
      const bool part = (alphabet.digraph_parts >> i) & 1;
      for (int upper = 0; upper < 2; ++upper) {
        const LetterForm& form = upper ? alphabet.letters[i].upper : alphabet.letters[i].lower;
        if (form.win != code) continue;
        const int rank = (part ? 1 << 20 : 0) + (upper << 19) + i;
        if (best < 0 || rank < best_rank) {
          best = (i << 8) | upper;
          best_rank = rank;
        }
      }
    }
    return best < 0 ? kNoLetter : static_cast<uint16_t>(best);
  };
  constexpr int kThreads = 8;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t k = 0; k < std::size(kAlphabetIds); ++k) {
        const uint8_t id = kAlphabetIds[(k + static_cast<size_t>(t) / 2) % std::size(kAlphabetIds)];
        for (int code = 0; code < 256; ++code) {
          if (BRZAlphabets::find_letter(static_cast<uint8_t>(code), id) != by_rule(static_cast<uint8_t>(code), id)) {
            ++wrong[t];
          }
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(LangTableTest, RussianNamesAreWindows1251) {
  EXPECT_STREQ(LangRussianName(18), "\xF0\xF3\xF1\xF1\xEA\xE8\xE9");      // русский
  EXPECT_STREQ(LangRussianName(24), "\xF4\xE8\xEB\xE8\xEF\xEF\xE8\xED\xF1\xEA\xE8\xE9");  // филиппинский
  EXPECT_STREQ(LangRussianName(34), "\xEB\xE8\xF2\xEE\xE2\xF1\xEA.");  // литовск.
  EXPECT_STREQ(LangRussianName(55), "\xEC\xEE\xEB\xE4\xE0\xE2\xF1\xEA\xE8\xE9");  // молдавский
  EXPECT_EQ(LangRussianName(0), nullptr);
  EXPECT_EQ(LangRussianName(52), nullptr);
  EXPECT_EQ(LangRussianName(56), nullptr);
  EXPECT_EQ(LangRussianName(255), nullptr);
  for (int id = 1; id <= 55; ++id) {
    EXPECT_EQ(LangRussianName(static_cast<uint8_t>(id)) != nullptr, id != 52) << id;
  }
}

TEST(LangTableTest, CodePageKinds) {
  const char* names[] = {"DOS", "Windows", "Unix", "ISO 8859", "Unicode - MS", "Unicode - Html 8"};
  const int widths[] = {1, 1, 1, 1, 2, 3};
  for (int kind = 0; kind < kCodePageKindCount; ++kind) {
    EXPECT_STREQ(GetCodePageKind(kind).name, names[kind]);
    EXPECT_EQ(GetCodePageKind(kind).width, widths[kind]);
  }
  EXPECT_EQ(GetCodePageKind(-1).width, 0);
  EXPECT_STREQ(GetCodePageKind(6).name, "");
}
