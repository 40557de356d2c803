// Tests of the company facade's loading, answer language, visibility questions, statistics events
// and single-field getters, over the fixture edition of co_info_test_support.h.
#include "model/co_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/bracketed_tree.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::Cp;
using co_info_test::FacadeTest;

TEST_F(FacadeTest, LoadsACompanyWithItsLanguageCountryAndEvent) {
  Open();
  ASSERT_TRUE(facade_->load(2, -1, 7, 3, 9));
  EXPECT_TRUE(facade_->loaded());
  EXPECT_EQ(facade_->map_index(), 2);
  EXPECT_EQ(facade_->list_position(), 7);
  EXPECT_EQ(facade_->flag(), 3);
  EXPECT_EQ(facade_->record()->Sign->ID, 3);
  EXPECT_EQ(facade_->data_language(), 2);
  EXPECT_STREQ(facade_->country(), "gb");
  // Company 3 has no paid entry: not fully visible; the open paid-entry file shows its details.
  EXPECT_FALSE(facade_->fully_visible());
  EXPECT_EQ(host_.stats, "ev9;11=DEMO;3=3;5=0;14=OK;\n");

  // Company 1 has paid entries; NatLang empty gives Russian.
  host_.stats.clear();
  ASSERT_TRUE(facade_->load(0, -1, 0, 0, 8));
  EXPECT_TRUE(facade_->fully_visible());
  EXPECT_EQ(facade_->data_language(), 18);
  EXPECT_STREQ(facade_->country(), "ru");
  EXPECT_EQ(host_.stats, "ev8;11=DEMO;3=1;5=1;14=OK;\n");
  // No event for -1.
  host_.stats.clear();
  ASSERT_TRUE(facade_->load(0, -1, 0, 0, -1));
  EXPECT_EQ(host_.stats, "");
}

TEST_F(FacadeTest, AnEmptyRecordWhenTheCompanyCannotBeRead) {
  Open();
  EXPECT_FALSE(facade_->load(50, -1, 0, 0, -1));
  std::string text;
  uint8_t language = 18;
  EXPECT_FALSE(facade_->get_name(&language, &text, nullptr, false, " "));
  EXPECT_EQ(text, "");
  // A missing container: the record is empty.
  std::filesystem::remove(Edition() + "/cnt[0].bin");
  Open();
  EXPECT_FALSE(facade_->load(0, -1, 0, 0, -1));
  EXPECT_FALSE(facade_->get_email(&text));
  // Before any load every getter answers false.
  brz9_co_info empty(&host_, db_.get(), nullptr);
  EXPECT_FALSE(empty.get_email(&text));
  EXPECT_FALSE(empty.may_show_details());
}

TEST_F(FacadeTest, TheAnswerLanguageFallsBackToEnglishForRussianData) {
  Load(1);
  EXPECT_EQ(facade_->value_language(18), 18);
  EXPECT_EQ(facade_->value_language(4), 2);
  struct Case {
    uint8_t asked;
    uint8_t given;
    std::string name;
  };
  for (const Case& c : {Case{18, 18, Cp("Альфа", 18)}, Case{2, 2, "Alpha"}, Case{4, 2, "Alpha"},
                        Case{15, 2, "Alpha"}}) {
    uint8_t language = c.asked;
    std::string name;
    ASSERT_TRUE(facade_->get_name(&language, &name, nullptr, false, " ")) << int(c.asked);
    EXPECT_EQ(name, c.name) << int(c.asked);
    EXPECT_EQ(language, c.given) << int(c.asked);
  }
  // English data asked in Russian: only the English text exists.
  Load(3);
  EXPECT_EQ(facade_->value_language(18), 2);
  uint8_t language = 18;
  std::string text;
  ASSERT_TRUE(facade_->get_name(&language, &text, nullptr, false, " "));
  EXPECT_EQ(text, "Gamma \"Ltd\"");
  EXPECT_EQ(language, 2);
}

TEST_F(FacadeTest, SingleFieldsGiveTheirRawTexts) {
  Load(1);
  std::string text;
  uint8_t language = 18;
  ASSERT_TRUE(facade_->get_legal_form(&language, &text, true));
  EXPECT_EQ(text, Cp("Закрытое акционерное общество", 18));
  ASSERT_TRUE(facade_->get_legal_form(&language, &text, false));
  EXPECT_EQ(text, Cp("ЗАО", 18));
  ASSERT_TRUE(facade_->get_trade_names(&language, &text));
  EXPECT_EQ(text, Cp("Альфа \"Плюс\"", 18));  // raw: the page writer escapes
  ASSERT_TRUE(facade_->get_founded(&text));
  EXPECT_EQ(text, "1979");
  ASSERT_TRUE(facade_->get_inn(&text));
  EXPECT_EQ(text, "7701234567");
  ASSERT_TRUE(facade_->get_postal_address(&language, &text));
  EXPECT_EQ(text, Cp("Главпочтамт, а/я 15", 18));
  ASSERT_TRUE(facade_->get_employees(&language, &text));
  EXPECT_EQ(text, "76");
  ASSERT_TRUE(facade_->get_export_zone(&language, &text));
  EXPECT_EQ(text, Cp("Европа", 18));
  EXPECT_FALSE(facade_->get_import_zone(&language, &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(facade_->get_capital(&language, &text));
  EXPECT_FALSE(facade_->get_banks(&language, &text));
  ASSERT_TRUE(facade_->get_email(&text));
  EXPECT_EQ(text, "a@alfa.ru");
}

TEST_F(FacadeTest, DeniedDetailsLeaveNameLegalFormRegionAndEmail) {
  // Without a paid-entry database only the fully-visible flag decides, and a company loaded by
  // map index is not fully visible.
  Load(1, true);
  EXPECT_FALSE(facade_->may_show_details());
  for (bool allowed : {facade_->address_allowed(), facade_->phones_allowed(),
                       facade_->faxes_allowed(), facade_->www_allowed(), facade_->link_allowed(),
                       facade_->contacts_allowed(), facade_->business_allowed()}) {
    EXPECT_FALSE(allowed);
  }
  std::string text;
  uint8_t language = 18;
  EXPECT_FALSE(facade_->get_trade_names(&language, &text));
  EXPECT_FALSE(facade_->get_founded(&text));
  EXPECT_FALSE(facade_->get_inn(&text));
  EXPECT_FALSE(facade_->get_postal_address(&language, &text));
  EXPECT_FALSE(facade_->get_description(&language, &text, nullptr, "", "", false, nullptr));
  co_product_line line;
  EXPECT_FALSE(facade_->first_product(&line));
  EXPECT_TRUE(facade_->get_name(&language, &text, nullptr, false, " "));
  EXPECT_TRUE(facade_->get_legal_form(&language, &text, false));
  EXPECT_TRUE(facade_->get_region(&language, &text));
  EXPECT_TRUE(facade_->get_email(&text));
  // The phones, faxes and nature of business are shown to everyone.
  EXPECT_TRUE(facade_->phone_numbers(18, &text));
  EXPECT_TRUE(facade_->fax_numbers(18, &text));
  // The address falls back to the region's name.
  std::string region;
  language = 18;
  ASSERT_TRUE(facade_->get_region(&language, &region));
  language = 18;
  ASSERT_TRUE(facade_->get_address(&language, &text));
  EXPECT_EQ(text, region);
}

TEST_F(FacadeTest, ARecordFromAFileIsFullyVisible) {
  // The record of company 3 written alone into a file after 10 other bytes.
  Load(3);
  {
    bbe_OutStream_file out(Path("one.txt").c_str());
    for (char c : std::string("0123456789")) out.put(c);
    ASSERT_GT(facade_->record()->write_record(&out, nullptr, true), 0);
    ASSERT_TRUE(out.flush());
  }
  Open(true);
  ASSERT_TRUE(facade_->load_file(Path("one.txt").c_str(), 10));
  EXPECT_EQ(facade_->map_index(), -1);
  EXPECT_EQ(facade_->list_position(), -1);
  EXPECT_TRUE(facade_->fully_visible());
  EXPECT_TRUE(facade_->may_show_details());
  EXPECT_EQ(host_.stats, "");
  std::string text;
  uint8_t language = 2;
  ASSERT_TRUE(facade_->get_description(&language, &text, nullptr, "", "", false, nullptr));
  EXPECT_EQ(text, "Tools");
  // With the paid entries: details yes, links no.
  Open();
  ASSERT_TRUE(facade_->load_file(Path("one.txt").c_str(), 10));
  EXPECT_TRUE(facade_->may_show_details());
  EXPECT_FALSE(facade_->link_allowed());
  EXPECT_FALSE(facade_->load_file(Path("none.txt").c_str(), 0));
}

TEST_F(FacadeTest, LogEventWritesItsPairs) {
  Open();
  const co_info_stat_pair pairs[] = {{12, "name"}, {kStatNoKey, "skipped"}, {16, "why"}};
  facade_->log_event(17, "DEMO", 5, true, "Esc", pairs, 3);
  EXPECT_EQ(host_.stats, "ev17;11=DEMO;3=5;5=1;14=Esc;12=name;16=why;\n");
}

}  // namespace
