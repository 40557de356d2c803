// Tests of keyword generation: the keywords of phrases with their source pieces and
// significance, phone texts, initials, hyphen parts, special words, dictionary forms, and the
// phrase records saved in files and loaded back.
#include "lexicon/keyword_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/file_functions.h"
#include "text/lang_table.h"
#include "lexicon/tests/keyword_fixture.h"

namespace {

using KeywordUserTest = KeywordFixture;

// Follows phrases through the keyword generator: a phrase is split into pieces, each piece yields
// keywords, and every entry remembers its source and significance. The two helpers collect those
// columns so that a test can compare a whole phrase at once. The remaining tests cover size
// limits, dictionary and special-word files, phrase records in a file, and the found-field bits
// that belong to the current phrase. A user object is reused across phrases, so each successful
// build must replace the earlier result completely.
std::vector<std::string> Sources(const KeyWord_user& user) {
  std::vector<std::string> sources;
  for (int32_t i = 0; i <= user.last_entry(); ++i) sources.push_back(user.entry(i).source);
  return sources;
}

std::vector<int> Significance(const KeyWord_user& user) {
  std::vector<int> values;
  // The last entry is an index, -1 when there are no keywords, so a phrase without any gives an
  // empty vector.
  for (int32_t i = 0; i <= user.last_entry(); ++i) values.push_back(user.entry(i).significance);
  return values;
}

using Strings = std::vector<std::string>;

}  // namespace

// A hyphenated word gives one keyword per part, and each part keeps the whole piece as its source.
// In a phone number the hyphens vanish instead: "123-45-67" becomes "1234567". Initials are
// joined, so "I.B.M." gives "ibm" with the source "I.B.M". A repeated keyword is kept once, with
// the source of its first occurrence.
TEST_F(KeywordUserTest, KeywordsOfPhrases) {
  struct {
    const char* phrase;
    const char* keywords;
    Strings sources;
    std::vector<int> significance;
  } cases[] = {
      {"Coca-Cola bottlers",
       "coca,cola,bottlers",
       {"Coca-Cola", "Coca-Cola", "bottlers"},
       {1, 1, 1}},
      {"I.B.M. service", "ibm,service", {"I.B.M", "service"}, {1, 1}},
      {"service I.B.M.", "service,ibm", {"service", "I.B.M"}, {1, 1}},
      {"A service", "a,service", {"A", "service"}, {0, 1}},  // no minimum: one letter counts
      {"+7 (495) 123-45-67", "495,1234567", {"495", "1234567"}, {0, 0}},
      {"123-45-67", "1234567", {"1234567"}, {0}},
      {"8 800 555-35-35", "8005553535", {"8005553535"}, {0}},  // cut at a blank; "8" alone
      {"12345678", "12345678", {"12345678"}, {0}},
      {"Acme acme ACME", "acme", {"Acme"}, {1}},
      {"ab 123 a12 x-ray",
       "ab,123,a12,x,ray",
       {"ab", "123", "a12", "x-ray", "x-ray"},
       {0, 0, 1, 0, 1}},
      {"price < 100 yes> now", "price,now", {"price", "now"}, {1, 1}},
  };
  // One object serves all rows, so anything left over from the previous phrase would show up in
  // the next.
  KeyWord_user user(kLangEnglish, dir_.c_str());
  for (const auto& c : cases) {
    EXPECT_TRUE(user.build_keywords(c.phrase)) << c.phrase;
    EXPECT_STREQ(user.keyword_text(), c.keywords) << c.phrase;
    EXPECT_EQ(Sources(user), c.sources) << c.phrase;
    EXPECT_EQ(Significance(user), c.significance) << c.phrase;
    EXPECT_STREQ(user.phrase(), c.phrase);
    EXPECT_EQ(user.entry(0).value, 0);
  }
}

TEST_F(KeywordUserTest, PhrasesWithoutKeywords) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  // Gives the object a keyword first, so the checks below prove that a failed build clears it.
  ASSERT_TRUE(user.build_keywords("acme"));
  for (const char* phrase : {"", "x", "  ...  ", "+7"}) {
    EXPECT_FALSE(user.build_keywords(phrase)) << phrase;
    EXPECT_EQ(user.last_entry(), -1);
    EXPECT_STREQ(user.keyword_text(), "");
  }
  EXPECT_FALSE(user.build_keywords(nullptr));
  EXPECT_EQ(user.phrase(), nullptr);
}

TEST_F(KeywordUserTest, LimitsOfEntries) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  // A phrase yields at most ten entries; the eleventh word is dropped.
  EXPECT_TRUE(user.build_keywords("w01 w02 w03 w04 w05 w06 w07 w08 w09 w10 w11"));
  EXPECT_EQ(user.last_entry(), 9);
  EXPECT_STREQ(user.keyword_text(), "w01,w02,w03,w04,w05,w06,w07,w08,w09,w10");

  const std::string long_word(60, 'q');
  // The second piece has 122 characters. Its source is cut to 95, and the "-b" beyond the cut
  // leaves no entry, so the phrase ends with two.
  const std::string phrase = long_word + " " + std::string(120, 'p') + "-b";
  EXPECT_TRUE(user.build_keywords(phrase.c_str()));
  EXPECT_EQ(std::string(user.entry(0).keyword), std::string(47, 'q'));
  EXPECT_EQ(std::string(user.entry(1).source), std::string(95, 'p'));  // the piece cut to 95

  // Entries added from outside: a replacement becomes the keyword; equal keywords are refused.
  KeyWordEntry extra{};
  std::strcpy(extra.keyword, "other");
  user.add_entry(&extra, "third", 7);
  // The replacement text "third" is what gets compared, so this second call is refused and the
  // last index stays at 2.
  user.add_entry(&extra, "third", 7);
  EXPECT_EQ(user.last_entry(), 2);
  EXPECT_STREQ(user.entry(2).keyword, "third");
  EXPECT_EQ(user.entry(2).value, 7);
  // Distinct keywords, k0 to k39, go in until the last index is kMaxEntries - 1; the limit of ten
  // applies to phrases only.
  for (int i = 0; i < 40; ++i) user.add_entry(&extra, ("k" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(user.last_entry(), KeyWord_user::kMaxEntries - 1);
}

TEST_F(KeywordUserTest, DictionaryAndSpecialWords) {
  // The dictionary is asked for the parts of a hyphenated word, "coca" and "cola", so the
  // "cocacola" record has no effect here.
  WriteDictionary("en", {{"bottlers", "bottler"}, {"cocacola", "coke"}});
  WriteFile("cwrds_en.bin", "co,ltd");
  KeyWord_user user(kLangEnglish, dir_.c_str());
  EXPECT_TRUE(user.build_keywords("Coca-Cola bottlers"));
  EXPECT_STREQ(user.keyword_text(), "coca,cola,bottler");
  EXPECT_TRUE(user.build_keywords("Acme Co Ltd"));
  // Special words are dropped whatever their case; a phrase made only of them has no keywords and
  // fails.
  EXPECT_STREQ(user.keyword_text(), "acme");
  EXPECT_FALSE(user.build_keywords("CO, LTD"));
  KeyWord_user russian(kLangRussian, dir_.c_str());  // the files of another language
  EXPECT_TRUE(russian.build_keywords("Acme Co Ltd"));
  EXPECT_STREQ(russian.keyword_text(), "acme,co,ltd");
}

// A record is a language byte, four length bytes and the text without a NUL. "abc" takes 1 + 4 + 3
// = 8 bytes, so the second record starts at offset 8, which is what save_phrase returns.
TEST_F(KeywordUserTest, PhraseRecordsRoundTrip) {
  const std::string path = dir_ + "/list.bin";
  FileHandle file = FileCreate(path.c_str());
  ASSERT_NE(file, kNoFile);
  KeyWord_user user(kLangEnglish, dir_.c_str());
  EXPECT_EQ(user.save_phrase(file), -1);  // no phrase yet
  ASSERT_TRUE(user.build_keywords("abc"));
  EXPECT_EQ(user.save_phrase(file), 0);
  ASSERT_TRUE(user.build_keywords("Coca-Cola bottlers"));
  EXPECT_EQ(user.save_phrase(file), 8);
  EXPECT_EQ(FileGetSize(file), 8u + 1 + 4 + 18);
  FileClose(file);

  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The length is stored low byte first. The text is a separate literal because "a", "b" and "c"
  // would otherwise be read as digits of the hex escape, and the count of 8 is given because the
  // bytes contain zeros.
  EXPECT_EQ(bytes.str().substr(0, 8), std::string("\x02\x03\x00\x00\x00"
                                                  "abc",
                                                  8));

  file = FileOpenExisting(path.c_str(), 1, 1);
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(ReadByteAt(file, 8), kLangEnglish);
  // Reading past the end gives 0, which is no valid language in a record.
  EXPECT_EQ(ReadByteAt(file, 1000), 0);
  KeyWord_user loaded(kLangRussian, dir_.c_str());  // the stored language is not compared
  ASSERT_TRUE(loaded.load_phrase(file, 8));
  EXPECT_STREQ(loaded.phrase(), "Coca-Cola bottlers");
  // The file holds only the phrase, so loading builds the keywords and their sources again.
  EXPECT_STREQ(loaded.keyword_text(), "coca,cola,bottlers");
  EXPECT_EQ(Sources(loaded), (Strings{"Coca-Cola", "Coca-Cola", "bottlers"}));
  ASSERT_TRUE(loaded.load_phrase(file, 0));
  EXPECT_STREQ(loaded.keyword_text(), "abc");
  FileClose(file);
}

// The header needs 5 bytes, so offset 4 in an 8-byte file leaves one too few. The length
// 0x7FFFFFFF is there because adding the header size to it would overflow a 32-bit signed integer.
TEST_F(KeywordUserTest, BadPhraseRecordsAreRefused) {
  struct {
    std::string bytes;
    int32_t offset;
  } cases[] = {
      {std::string("\x00\x03\x00\x00\x00"
                   "abc",
                   8),
       0},  // language 0
      {std::string("\x02\x00\x00\x00\x00"
                   "abc",
                   8),
       0},  // length 0
      {std::string("\x02\xFF\xFF\xFF\xFF"
                   "abc",
                   8),
       0},  // negative length
      {std::string("\x02\x04\x00\x00\x00"
                   "abc",
                   8),
       0},  // longer than the file
      {std::string("\x02\xFF\xFF\xFF\x7F"
                   "abc",
                   8),
       0},  // huge length
      {std::string("\x02\x03\x00\x00\x00"
                   "abc",
                   8),
       4},  // header past the end
      {std::string("\x02\x03\x00\x00\x00"
                   "abc",
                   8),
       -1},
  };
  KeyWord_user user(kLangEnglish, dir_.c_str());
  for (const auto& c : cases) {
    WriteFile("bad.bin", c.bytes);
    FileHandle file = FileOpenExisting((dir_ + "/bad.bin").c_str(), 1, 1);
    ASSERT_NE(file, kNoFile);
    ASSERT_TRUE(user.build_keywords("kept"));
    EXPECT_FALSE(user.load_phrase(file, c.offset)) << c.offset;
    EXPECT_STREQ(user.keyword_text(), "kept");  // a refused record changes nothing
    FileClose(file);
  }
}

TEST_F(KeywordUserTest, FoundFieldsAreKeptPerEntryAndClearedByANewPhrase) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  ASSERT_TRUE(user.build_keywords("steel pipes"));
  EXPECT_EQ(user.found_fields(0), 0u);
  user.add_found_fields(0, 1);
  user.add_found_fields(0, 8192);
  user.add_found_fields(1, 4);
  // The union is set by the caller and not worked out from the entries: the 4 of entry 1 is not in
  // 8193, which is 1 + 8192.
  user.set_found_fields_union(8193);
  EXPECT_EQ(user.found_fields(0), 8193u);
  EXPECT_EQ(user.found_fields(1), 4u);
  EXPECT_EQ(user.found_fields_union(), 8193u);
  ASSERT_TRUE(user.build_keywords("copper"));
  EXPECT_EQ(user.found_fields(0), 0u);
  // "copper" has only one entry, yet the bits of the former second entry must be gone too.
  EXPECT_EQ(user.found_fields(1), 0u);
  EXPECT_EQ(user.found_fields_union(), 0u);
  user.add_found_fields(0, 2);
  user.clear_found_fields();
  EXPECT_EQ(user.found_fields(0), 0u);
}
