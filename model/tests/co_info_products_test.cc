// Tests of the company facade's product lines, their names from the maker's classification of
// the demonstration edition, and the "found in" text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lexicon/built_in_texts.h"
#include "lexicon/keyword_user.h"
#include "lexicon/text_checker.h"
#include "model/co_info.h"
#include "model/integra.h"
#include "model/maker_classification.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::Cp;
using co_info_test::FacadeTest;

TEST(ProductCodeLevelTest, LevelsOfSevenDigitCodes) {
  const std::pair<const char*, char> cases[] = {
      {"1100000", '4'}, {"1111000", '5'}, {"1111001", '6'}, {"1100010", '6'}, {"1110000", '5'},
      {"111100", 0},    {"11110000", 0},  {"11x1000", 0},   {"", 0},        {nullptr, 0}};
  for (const auto& [code, level] : cases) {
    EXPECT_EQ(product_code_level(code), level) << (code != nullptr ? code : "null");
  }
}

TEST_F(FacadeTest, ProductLinesAreSortedWithTheirGroupsOnce) {
  Load(1);
  std::vector<std::string> got;
  co_product_line line;
  for (bool more = facade_->first_product(&line); more; more = facade_->next_product(&line)) {
    got.push_back(std::string(line.code) + " " + line.level + " " + line.version + " " +
                  (line.kind != 0 ? std::string(1, line.kind) : "-") + " " +
                  std::to_string(line.import) + std::to_string(line.export_) +
                  std::to_string(line.group) + " " + line.key);
    EXPECT_EQ(line.item, -1);
  }
  // The two items of group 1111000 bring the group once; the line without a code and the code
  // of five digits give none; the version is cut to 5 characters.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "1100000 4 WF4 S 001 FFFFFFFF1100000", "1111000 5 WF4 P 011 FFFFFFFF1111000",
                     "1111001 6 WF4-L T 100 FFFFFFFF1111001",
                     "1111002 6 WF4 P 010 FFFFFFFF1111002"}));
  EXPECT_TRUE(Logged("brz9_co_info: product code \"12345\" is not 7 digits"));
  // A second walk gives the same lines.
  ASSERT_TRUE(facade_->first_product(&line));
  EXPECT_STREQ(line.code, "1100000");
  // Company 3 has none.
  Load(3);
  EXPECT_FALSE(facade_->first_product(&line));
}

TEST_F(FacadeTest, ProductNamesComeFromTheMakersClassification) {
  Load(1);
  std::vector<std::string> names;
  co_product_line line;
  for (bool more = facade_->first_product(&line); more; more = facade_->next_product(&line)) {
    uint8_t language = 18;
    std::string name;
    names.push_back(facade_->product_name(line, &language, &name) ? name + "/" + std::to_string(language)
                                                                   : "-");
  }
  // The version "WF4-L" is not one of the classification's: that line has no name.
  EXPECT_EQ(names, (std::vector<std::string>{"Agriculture, Forestry, Fishing and Hunting/2",
                                             "Oilseed and Grain Farming/2", "-",
                                             "Oilseed (except Soybean) Farming/2"}));
  uint8_t language = 2;
  char text[256];
  ASSERT_NE(db_->get_products(), nullptr);
  brz9_DraventProducts* maker = db_->get_products()->dravent_products();
  ASSERT_NE(maker, nullptr);
  ASSERT_TRUE(maker->name_by_code("WF4", 31111001, &language, text, sizeof text));
  EXPECT_STREQ(text, "Soybean Farming");
  EXPECT_FALSE(maker->name_by_code("XX", 31111001, &language, text, sizeof text));
}

TEST_F(FacadeTest, WithoutTheClassificationTheNamesAreTheRussianDefaults) {
  std::filesystem::remove(Edition() + "/integra.bin");
  Load(1);
  co_product_line line;
  ASSERT_TRUE(facade_->first_product(&line));
  uint8_t language = 2;
  std::string name;
  ASSERT_TRUE(facade_->product_name(line, &language, &name));
  EXPECT_EQ(language, 18);
  EXPECT_EQ(name, Cp("группа (рубрика) по классификатору...", 18));
  ASSERT_TRUE(facade_->next_product(&line));
  ASSERT_TRUE(facade_->next_product(&line));
  ASSERT_EQ(line.level, '6');
  ASSERT_TRUE(facade_->product_name(line, &language, &name));
  EXPECT_EQ(name, Cp("товар (услуга) по классификатору...", 18));
  for (const BuiltInText& text : {BuiltInText{"prod_grp_dflt", "группа (рубрика) по классификатору..."},
                                  BuiltInText{"prod_itm_dflt", "товар (услуга) по классификатору..."}}) {
    EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  }
}

class FoundInTest : public FacadeTest {
 protected:
  // The found-in text of company 1 for a phrase in a language ("" when nothing matches).
  std::string FoundIn(uint8_t language, const std::string& phrase, uint8_t* found_language) {
    KeyWord_user user(language, dir_.c_str());
    EXPECT_TRUE(user.build_keywords(phrase.c_str())) << phrase;
    std::string out;
    *found_language = 0;
    if (!facade_->find_matching_text(found_language, &out, &user, &checker_)) return "";
    return out;
  }
  text_checker checker_;
};

TEST_F(FoundInTest, ProductNamesFirstThenTheFieldsInOrder) {
  Load(1);
  uint8_t language = 0;
  EXPECT_EQ(FoundIn(2, "oilseed farming", &language), "Oilseed (except Soybean) Farming");
  EXPECT_EQ(language, 2);
  // The description matches too: the product name wins.
  facade_->record()->Descr->set_value("Oilseed farming tools", 2);
  EXPECT_EQ(FoundIn(2, "farming oilseed", &language), "Oilseed (except Soybean) Farming");
  EXPECT_EQ(FoundIn(2, "tools", &language), "by mode 17");
  // The fields are looked up in Russian, the company's own language.
  EXPECT_EQ(FoundIn(18, Cp("альфа", 18), &language), "by mode 14");
  EXPECT_EQ(FoundIn(2, "alpha", &language), "");
  // Found only in the postal address: the address itself.
  EXPECT_EQ(FoundIn(18, Cp("главпочтамт", 18), &language), Cp("Главпочтамт, а/я 15", 18));
  EXPECT_EQ(language, 18);
  EXPECT_EQ(FoundIn(18, Cp("тверская", 18), &language), Cp("Москва, Тверская ул., 1", 18));
  EXPECT_EQ(FoundIn(2, "nowhere", &language), "");
  EXPECT_EQ(language, 18);
  // No keyword user, or one without a phrase.
  std::string out;
  EXPECT_FALSE(facade_->find_matching_text(&language, &out, nullptr, &checker_));
  KeyWord_user empty(2, dir_.c_str());
  EXPECT_FALSE(facade_->find_matching_text(&language, &out, &empty, &checker_));
}

TEST_F(FoundInTest, AHiddenAddressIsNotAnswered) {
  Load(1, true);
  uint8_t language = 0;
  EXPECT_EQ(FoundIn(18, Cp("главпочтамт", 18), &language), "");
  EXPECT_EQ(FoundIn(18, Cp("альфа", 18), &language), "by mode 14");
}

}  // namespace
