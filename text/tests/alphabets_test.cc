// Tests of the built-in alphabet data: letter counts and order, and codes checked against the code pages.
#include "text/alphabets.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page_tables.h"

namespace {

// The lower-case Windows codes of an alphabet in order, as a byte string.
std::string LowerCodes(uint8_t language) {
  const Alphabet& a = BuiltInAlphabet(language);
  std::string out;
  for (int i = 0; i < a.count; ++i) out += static_cast<char>(a.letters[i].lower.win);
  return out;
}

}  // namespace

TEST(AlphabetsTest, LetterCountsAndOrder) {
  struct Case {
    uint8_t id;
    int count;
    const char* lower;  // the lower-case Windows codes in alphabet order
  } cases[] = {
      {1, 32, "\xE0\xE1\xE6\xF7\xE4\xE5\xFF\xF4\xFD\xFC\xF9\xF5\xFB\xE8\xFA\xEA\xE3\xEB\xEC\xED\xEE\xFE\xEF\xF0"
              "\xF1\xF8\xF2\xF3\xF6\xE2\xE9\xE7"},
      {2, 26, "abcdefghijklmnopqrstuvwxyz"},
      {5, 32, "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7"
              "\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
      {6, 54, "a\xE1" "bccsddzdzse\xE9" "fggyhi\xEDjkllymnnyo\xF3\xF6\xF5pqrsszttyu\xFA\xFC\xFBvwxyzzs"},
      {11, 35, "a\xE1\xE2" "bcde\xE8\xE9\xEA" "fghi\xEDjklmn\xF1opqrstu\xFA\xFCvwxyz"},
      {12, 36, "a\xE0\xE1\xE2" "bcde\xE8\xE9\xEA\xEC" "fghijklmn\xF2opqrst\xF9u\xFCvwxyz"},
      {15, 35, "a\xE4\xE0\xE2" "bcde\xE8\xE9\xEA" "fghijklmno\xF6pqrs\xDFtu\xFCvwxyz"},
      {17, 48, "a\xB9\xE1\xE4" "bc\xE6\xE8" "de\xEB\xEA\xE9" "fghijkl\xB3mn\xF1o\xF3\xF4\xF6\xF5pqrs\x9A\x9Ctu"
               "\xFC\xF9vwxy\xFDz\x9F\xBF\xDF"},
      {18, 32, "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7"
               "\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
      {19, 37, "abc~}dd`djefghijklljmnnjoprs{tuvwxyz`"},
      {23, 36, "\xE0\xE1\xE2\xE3\xB4\xE4\xE5\xE6\xBA\xE7\xE8\xE9\xB3\xBF\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3"
               "\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
      {26, 42, "a\xE0\xE1\xE2\xE4" "bc\xE7" "de\xE8\xE9\xEA\xEB" "fghi\xED\xEE\xEFjklmno\xF4\xF6pqrstu\xFB\xFCvwxyz"},
      {28, 36, "abc\xE8\xE6" "dd\x9E\xF0" "efghijklljmnnjoprs\x9Atuvwxyz\x9E"},
      {29, 45, "a\xE1" "bc\xE8" "d\xEF" "e\xE9\xEC" "fghi\xEDjklmn\xF2o\xF3pqr\xF8s\x9At\x9Du\xFA\xF9vwxy\xFDz\x9E"
               "\xE4\xEB\xF6\xFC"},
      {31, 32, "abcdefghijklmnopqrs\xF0z\xFEtuvw\xF5\xE4\xF6\xFCxy"},
      {34, 32, "a\xE0" "bc\xE8" "de\xE6\xEB" "fghi\xE1jyklmnoprs\xF0tu\xF8\xFBvz\xFE"},
      {40, 33, "a\xE2" "bc\xE8" "de\xE7" "fg\xEChi\xEEjk\xEDl\xEFmn\xF2oprs\xF0tu\xFBvz\xFE"},
      {43, 26, "abcdefghijklmnopqrstuvwxyz"},
      {51, 31, "a\xE3\xE2" "bcdefghi\xEEjklmnopqrs\xBAt\xFEuvwxyz"},
      {55, 31, "a\xE3\xE2" "bcdefghi\xEEjklmnopqrs\xBAt\xFEuvwxyz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuiltInAlphabet(c.id).count, c.count) << int(c.id);
    EXPECT_EQ(LowerCodes(c.id), std::string(c.lower)) << int(c.id);
  }
  EXPECT_EQ(BuiltInAlphabet(3).letters, nullptr);
  EXPECT_EQ(BuiltInAlphabet(3).count, 0);
  EXPECT_EQ(BuiltInAlphabet(200).count, 0);
}

// Windows-1252 agrees with Unicode on every letter these alphabets use, and Windows-1251 puts а..я and
// А..Я at 0xE0..0xFF and 0xC0..0xDF: two independent checks of the generated codes.
TEST(AlphabetsTest, WindowsCodesMatchUnicode) {
  for (uint8_t id : {11, 12, 15, 26}) {
    const Alphabet& a = BuiltInAlphabet(id);
    for (int i = 0; i < a.count; ++i) {
      EXPECT_EQ(a.letters[i].lower.win, a.letters[i].lower.utf16) << int(id) << " " << i;
      EXPECT_EQ(a.letters[i].upper.win, a.letters[i].upper.utf16) << int(id) << " " << i;
      EXPECT_EQ(a.letters[i].lower.dos, a.letters[i].lower.win);
    }
  }
  for (uint8_t id : {5, 18, 23}) {
    const Alphabet& a = BuiltInAlphabet(id);
    for (int i = 0; i < a.count; ++i) {
      const LetterEntry& e = a.letters[i];
      if (e.lower.win < 0xE0) continue;  // Ukrainian ґ є і ї
      EXPECT_EQ(e.lower.utf16, 0x0430 + e.lower.win - 0xE0) << int(id) << " " << i;
      EXPECT_EQ(e.upper.utf16, 0x0410 + e.upper.win - 0xC0) << int(id) << " " << i;
      EXPECT_EQ(e.upper.win, e.lower.win - 0x20);
      EXPECT_EQ(e.lower.latin, 'A');
      EXPECT_EQ(e.upper.latin, 'A');
    }
  }
}

TEST(AlphabetsTest, TypedInForms) {
  struct Case {
    uint8_t id;
    int letter;
    LetterForm lower, upper;
  } cases[] = {
      {1, 6, {0xFF, 0xFF, 'e', 0x044D}, {0xDF, 0xDF, 'E', 0x042D}},   // Azerbaijanian э
      {1, 9, {0xFC, 0xFC, 'g', 0x011F}, {0xDC, 0xDC, 'G', 0x011E}},   // ğ
      {1, 13, {0xE8, 0xE8, 'i', 0x0069}, {0xC8, 0xC8, 'I', 0x0049}},  // the second i
      {5, 16, {0xF0, 0xB0, 'A', 0x0440}, {0xD0, 0x90, 'A', 0x0420}},  // Bulgarian р: DOS B0 / 90
      {15, 26, {0xDF, 0xDF, 's', 0x00DF}, {0xDF, 0xDF, 's', 0x00DF}},  // German ß
      {17, 47, {0xDF, 0xE1, 's', 0x00DF}, {0xDF, 0xE1, 'S', 0x00DF}},  // Polish ß, DOS 852
      {17, 1, {0xB9, 0xA5, 'a', 0x0105}, {0xA5, 0xA4, 'A', 0x0104}},   // ą
      {17, 20, {0xB3, 0x88, 'l', 0x0142}, {0xA3, 0x9D, 'L', 0x0141}},  // ł
      {18, 16, {0xF0, 0xE0, 'A', 0x0440}, {0xD0, 0x90, 'A', 0x0420}},  // Russian р: DOS 866 E0 / 90
      {19, 3, {0x7E, 0x7E, 'c', 0x010D}, {0x5E, 0x5E, 'C', 0x010C}},   // Serbian č
      {19, 7, {0x60, 0x60, 'z', 0x017E}, {0x60, 0x60, 'z', 0x017E}},   // ž of Dž stays lower-case
      {19, 9, {'j', 'j', 'j', 'j'}, {'j', 'j', 'j', 'j'}},             // j of Dj
      {23, 4, {0xB4, 0xA3, 'g', 0x0491}, {0xA5, 0x83, 'G', 0x0490}},   // Ukrainian ґ
      {23, 8, {0xBA, 0xED, 'e', 0x0454}, {0xAA, 0x9D, 'E', 0x0404}},   // є
      {23, 13, {0xBF, 0x69, 'i', 0x0457}, {0xAF, 0x49, 'I', 0x0407}},  // ї
      {28, 7, {0x9E, 0x9E, 'z', 0x017E}, {0x9E, 0x9E, 'z', 0x017E}},   // Croatian ž of Dž
      {28, 8, {0xF0, 0xF0, 'd', 0x0111}, {0xD0, 0xD0, 'D', 0x0110}},   // đ
      {28, 18, {'j', 'j', 'j', 'j'}, {'J', 'J', 'J', 'J'}},            // j of LJ
      {31, 26, {0xF5, 0xE4, 'o', 0x00F5}, {0xD5, 0xE5, 'O', 0x00D5}},  // Estonian õ, DOS 775
      {34, 31, {0xFE, 0xF7, 'z', 0x017E}, {0xDE, 0xF8, 'Z', 0x017D}},  // Lithuanian ž
      {34, 28, {0xFB, 0xDD, 'u', 0x016B}, {0xDB, 0xDE, 'U', 0x016A}},  // ū
      {40, 21, {0xF2, 0xB7, 'n', 0x0146}, {0xD2, 0xFC, 'N', 0x0145}},  // Latvian ņ
      {40, 10, {0xEC, 0xD6, 'g', 0x0123}, {0xCC, 0xF2, 'G', 0x0122}},  // ģ
      {51, 24, {0xFE, 0xFD, 't', 0x0163}, {0xDE, 0xFC, 'T', 0x0162}},  // Romanian ţ
      {51, 22, {0xBA, 0xF8, 's', 0x015F}, {0xAA, 0xF7, 'S', 0x015E}},  // ş
  };
  auto same = [](const LetterForm& a, const LetterForm& b) {
    return a.win == b.win && a.dos == b.dos && a.latin == b.latin && a.utf16 == b.utf16;
  };
  for (const Case& c : cases) {
    const Alphabet& a = BuiltInAlphabet(c.id);
    ASSERT_LT(c.letter, a.count);
    EXPECT_TRUE(same(a.letters[c.letter].lower, c.lower)) << int(c.id) << " " << c.letter;
    EXPECT_TRUE(same(a.letters[c.letter].upper, c.upper)) << int(c.id) << " " << c.letter;
  }
}

TEST(AlphabetsTest, DigraphPartsAreMarked) {
  // Hungarian: c of cs (4) and s of cs (5) are parts, c (3) and s (37) stand alone.
  uint64_t hu = BuiltInAlphabet(6).digraph_parts;
  EXPECT_FALSE((hu >> 3) & 1);
  EXPECT_TRUE((hu >> 4) & 1);
  EXPECT_TRUE((hu >> 5) & 1);
  EXPECT_FALSE((hu >> 37) & 1);
  EXPECT_TRUE((hu >> 53) & 1);
  EXPECT_EQ(BuiltInAlphabet(18).digraph_parts, 0u);
  EXPECT_EQ(BuiltInAlphabet(19).digraph_parts, 0x00CC03C0ull);  // dž dj lj nj
  EXPECT_EQ(BuiltInAlphabet(28).digraph_parts, 0x006600C0ull);  // dž lj nj
}

// The code-page tables of the converter are made separately: every Windows and DOS code of a letter must be
// the byte its UTF-16 unit has in the row's code pages.
TEST(AlphabetsTest, CodesAgreeWithTheCodePageTables) {
  struct Row {
    uint8_t id;
    const SingleBytePage* win;
    const SingleBytePage* dos;  // null: the DOS codes are typed in
  } rows[] = {
      {2, &kAscii, &kAscii},     {43, &kAscii, &kAscii},    {11, &kCp1252, &kCp1252}, {12, &kCp1252, &kCp1252},
      {15, &kCp1252, &kCp1252},  {26, &kCp1252, &kCp1252},  {6, &kCp1250, &kCp1250},  {17, &kCp1250, &kCp852},
      {28, &kCp1250, &kCp1250},  {29, &kCp1250, &kCp1250},  {51, &kCp1250, nullptr},  {18, &kCp1251, &kCp866},
      {5, &kCp1251, &kBulgarianDos}, {23, &kCp1251, nullptr}, {31, &kCp1257, &kCp775}, {34, &kCp1257, nullptr},
      {40, &kCp1257, nullptr},
  };
  for (const Row& row : rows) {
    const Alphabet& a = BuiltInAlphabet(row.id);
    for (int i = 0; i < a.count; ++i) {
      for (const LetterForm* f : {&a.letters[i].lower, &a.letters[i].upper}) {
        EXPECT_EQ(PageByte(*row.win, f->utf16), f->win) << int(row.id) << " " << i;
        if (row.dos) {
          EXPECT_EQ(PageByte(*row.dos, f->utf16), f->dos) << int(row.id) << " " << i;
        }
      }
    }
  }
}
