// Tests of the word-form dictionary and the special-word file of a language.
#include "lexicon/dict2.h"

#include <gtest/gtest.h>

#include <string>

#include "lexicon/keyword_generator.h"
#include "text/lang_table.h"
#include "lexicon/tests/keyword_fixture.h"

namespace {

using Dict2Test = KeywordFixture;

}  // namespace

// Checks how a word is replaced by its dictionary form and how the special-word text of a language
// is loaded. Each test writes the files of a language code into a temporary folder and then builds
// a DICT2 on that folder, so the files must exist before the object does. Without files the object
// still works and finds nothing.
TEST_F(Dict2Test, SubstitutesDictionaryForms) {
  const std::string long_key(47, 'k');
  WriteDictionary("en", {{"bottlers", "bottler"}, {"boxes", "box"}, {long_key, "long"}});
  DICT2 dictionary(kLangEnglish, dir_.c_str());
  // The index of the last record, counted from 0: three records give 2, and an empty dictionary
  // gives -1.
  EXPECT_EQ(dictionary.fsa_LastIndex(), 2);
  struct {
    std::string word;
    std::string form;
    uint8_t not_found;
  } cases[] = {
      {"bottlers", "bottler", 0},
      {"boxes", "box", 0},
      {"bottle", "bottle", 1},
      {"", "", 1},
      {long_key, "long", 0},
      {long_key + "zzz", "long", 0},  // only the first 47 characters are looked up
  };
  for (const auto& c : cases) {
    // 9 is neither of the expected results, so a call that left the flag unset would be noticed.
    uint8_t not_found = 9;
    EXPECT_EQ(KeyWord_generator::substitute_word(&dictionary, c.word.c_str(), &not_found), c.form)
        << c.word;
    EXPECT_EQ(not_found, c.not_found) << c.word;
  }
}

TEST_F(Dict2Test, FullFieldsWithoutNulAreReadWithinTheirBytes) {
  const std::string full_form(48, 'f');
  WriteDictionary("en", {{"abc", full_form}, {"abd", "next"}, {std::string(48, 'z'), "never"}});
  DICT2 dictionary(kLangEnglish, dir_.c_str());
  const char* form = dictionary.lookup("abc");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(std::string(form), full_form);  // terminated after its 48 bytes
  // The neighbour of the full field is still read correctly.
  EXPECT_STREQ(dictionary.lookup("abd"), "next");
  EXPECT_EQ(dictionary.lookup(std::string(60, 'z').c_str()),
            nullptr);  // 47 characters never equal 48
}

TEST_F(Dict2Test, MissingFilesGiveAnEmptyDictionary) {
  DICT2 dictionary(kLangRussian, dir_.c_str());
  EXPECT_EQ(dictionary.fsa_LastIndex(), -1);
  EXPECT_EQ(dictionary.lookup("word"), nullptr);
  EXPECT_EQ(dictionary.special_text(), nullptr);
  EXPECT_TRUE(dictionary.spare13());
}

TEST_F(Dict2Test, ReadsTheSpecialWordFileOfItsLanguage) {
  WriteFile("cwrds_en.bin", "co,ltd");
  // Longer than the 65,534 characters that are kept, so the cut is exercised.
  WriteFile("cwrds_ru.bin", std::string(70000, 'w'));
  DICT2 english(kLangEnglish, dir_.c_str());
  EXPECT_STREQ(english.special_text(), "co,ltd");
  DICT2 russian(kLangRussian, dir_.c_str());
  ASSERT_NE(russian.special_text(), nullptr);
  EXPECT_EQ(std::string(russian.special_text()), std::string(65534, 'w'));  // cut to its buffer
}
