// The questionnaire filled from a company: from the database with and without the paid entries
// that let details be shown, from a record file with contacts, products and region keys of every
// kind, and texts of another code page.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/tests/co_info_test_support.h"
#include "users/form_2008_data.h"

namespace {

using co_info_test::Cp;

// Both ways to get a company end in facade_: Load takes one from the test database, LoadRecord
// writes a record file and loads that. Fill then turns whatever facade_ holds into a map, so one
// of the two has to come first.
class FormFromCompanyTest : public co_info_test::FacadeTest {
 protected:
  // The questionnaire of the loaded company, every pair of it.
  std::map<std::string, std::string> Fill() {
    form_2008_data list;
    form_2008_data::fill_from_company(&list, facade_.get(), db_->get_products(), db_->get_geo(),
                                      &converter_);
    std::map<std::string, std::string> pairs;
    // first() and next() share a position inside the list, so nothing else may walk it during the
    // loop.
    for (auto* pair = static_cast<easy_TagValue*>(list.first()); pair != nullptr;
         pair = static_cast<easy_TagValue*>(list.next())) {
      // A null value is stored as "", so a pair without text still differs from a missing pair.
      // Should a tag occur twice, the later one wins.
      pairs[pair->tag()] = pair->value() != nullptr ? pair->value() : "";
    }
    // Filling from a company must leave the list marked as edited.
    EXPECT_TRUE(list.edited());
    return pairs;
  }
  // Writes the record that `fill` makes into a file and loads it from there (fully visible).
  template <class Fill>
  void LoadRecord(Fill fill) {
    // Declared before the record, which holds a pointer to it, so that it is destroyed after the
    // record.
    zeq_memory_atoms_environment environment(kCoInfoStorePage);
    zeq_company record(&environment);
    record.reset();
    std::strcpy(record.Sign->Country, "RU");
    std::strcpy(record.Sign->SrcBase, "DEMO");
    record.Sign->ID = 77;
    // These are defaults: fill runs after them and can replace any of them, as the code page test
    // does with the name.
    record.Name->set_value(Cp("Бета", 18).c_str(), 18);
    fill(&record);
    {
      // The inner block closes the file before load_file opens it below.
      bbe_OutStream_file out(Path("record.bbe").c_str());
      // The ASSERT lines leave only LoadRecord; the calling test goes on with what facade_ then
      // holds.
      ASSERT_GT(record.write_record(&out, nullptr, true), 0);
      ASSERT_TRUE(out.flush());
    }
    Open();
    ASSERT_TRUE(facade_->load_file(Path("record.bbe").c_str(), 0));
  }
  // Gives "<absent>" for a tag that is not in the form, so that a test can tell it from one with
  // an empty value.
  static std::string At(const std::map<std::string, std::string>& pairs, const std::string& tag) {
    auto found = pairs.find(tag);
    return found == pairs.end() ? "<absent>" : found->second;
  }

  // Recodes texts of other code pages while the form is filled.
  LangManager converter_;
};

TEST_F(FormFromCompanyTest, ACompanyWhoseDetailsMayBeShownFillsEveryPart) {
  Load(1);
  // Checks the premise: if the details were hidden, the comparisons below would fail for a reason
  // that has nothing to do with the filling.
  ASSERT_TRUE(facade_->may_show_details());
  const auto form = Fill();
  const std::map<std::string, std::string> expected = {
      {"cF_Sign_SrcBase", "DEMO"},
      {"cF_Sign_ID", "1"},
      {"cF_leg_form", Cp("ЗАО", 18)},
      // The separator is the characters of "&nbsp;&#149;&nbsp;", no entity.
      {"cF_name", Cp("Альфа", 18) + "\xA0\x95\xA0" + Cp("ЗАО", 18)},
      {"cF_locality", "Moscow"},
      {"coRegion", "RU:MS"},
      {"cF_Cpost_code", "101000"},
      {"cF_ccPh_cnt_code", "+7"},
      {"cF_ccPh_reg_code", "495"},
      {"cF_ccPh_number", "111-22-33"},
      {"cF_ccFx_reg_code", "495"},
      {"cF_ccFx_number", "444-55-66"},
      {"cF_ccEmail", "a@alfa.ru"},
      {"cF_ccUrl", "alfa.ru"},
      {"cF_cP_tile", Cp("Директор", 18)},
      {"cF_cP_name", Cp("Орлова Таисия", 18)},
      {"cF_cPPh_reg_code", "495"},
      {"cF_cPPh_number", "999-88-77"},
      {"cF_year", "1979"},
      {"cF_INN", "7701234567"},
      {"cF_nat_of_bus", Cp("Производство приборов", 18)},
  };
  // Only the listed tags are compared; further pairs in the form don't fail the test, so tags that
  // must be missing are checked one by one below.
  for (const auto& [tag, value] : expected) EXPECT_EQ(At(form, tag), value) << tag;
  // No "Default" contact: no head; the maker's items have English names only: no product.
  EXPECT_EQ(At(form, "cF_1_name"), "<absent>");
  EXPECT_EQ(At(form, "cF_fpbVl_0000"), "<absent>");
  EXPECT_EQ(At(form, "cF_Sign_InitialBase"), "<absent>");
}

TEST_F(FormFromCompanyTest, WhatTheFacadeHidesStaysOutOfTheForm) {
  // Without the paid entries a company read from the map is not fully visible.
  Load(1, true);
  // The same company as in the test before, so each difference in the form comes from what the
  // facade hides.
  ASSERT_FALSE(facade_->may_show_details());
  const auto form = Fill();
  // Asked no question: name, legal form, locality, region, phones, e-mail, business.
  EXPECT_EQ(At(form, "cF_ccPh_number"), "111-22-33");
  EXPECT_EQ(At(form, "cF_ccEmail"), "a@alfa.ru");
  EXPECT_EQ(At(form, "cF_nat_of_bus"), Cp("Производство приборов", 18));
  EXPECT_EQ(At(form, "coRegion"), "RU:MS");
  // The database has values for several of these, such as the post code 101000 and the year 1979,
  // which the test before finds in the form. Hidden values must leave no pair at all, not an empty
  // one.
  for (const char* tag :
       {"cF_Cpost_code", "cF_CAddress", "cF_ccUrl", "cF_cP_name", "cF_cPPh_number", "cF_year",
        "cF_empl_no", "cF_INN", "cF_bank", "cF_fpbVl_0000"}) {
    EXPECT_EQ(At(form, tag), "<absent>") << tag;
  }
}

TEST_F(FormFromCompanyTest, ARecordFileGivesContactsDetailsAndRussianProductsInRecordOrder) {
  LoadRecord([](zeq_company* r) {
    // The initial base and number differ from the DEMO and 77 of the record, so a mix-up of the
    // two pairs would show.
    std::strcpy(r->Sign->InitialBase, "OLD");
    r->Sign->InitialID = 5;
    r->NatLang->set_value("ru", 0);
    r->Place->PostCode->set_value("170000", 0);
    r->Place->LocAdr->set_value(Cp("ул. Советская, 1", 18).c_str(), 18);
    r->Place->DMPostCode->set_value("170001", 0);
    r->Place->DMLocAdr->set_value(Cp("а/я 7", 18).c_str(), 18);
    // The list starts with a blank and an empty entry. The form takes the first address that has
    // text, beta.ru, without blanks and without the ones after it.
    r->WWW->set_value(" ; beta.ru , gamma.ru", 0);
    auto contact = [r](const char* name, const char* type, const char* calls) {
      zeq_ONE_CONTACT* c = r->Contacts->add_contact();
      c->Name.set_value(Cp(name, 18).c_str(), 18);
      c->Titul.Name->set_value(Cp("Должность", 18).c_str(), 18);
      c->Titul.Type->set_value(type, 0);
      c->CallsRow.parse_contact_text(calls, 18);
    };
    // Two contacts of each wanted type show which one is taken, and the "Other" one stands last,
    // so that a choice by position alone would pick it. Every number is different to make the
    // source of a value plain.
    contact("Первый", "Default", "t +7(4822) 11-22-33; Em boss@beta.ru");
    contact("Второй", "Default", "t +7(4822) 44-55-66");
    contact("Иванов", "ContPerson", "t +7(4822) 77-88-99");
    contact("Петров", "ContPerson", "t +7(4822) 12-34-56; Em petrov@beta.ru");
    contact("Бухгалтер", "Other", "t +7(4822) 00-00-00");
    r->Empl->Value->set_value("120", 0);
    r->Turn->Value->set_value("5000000", 0);
    r->Turn->Valut->set_value("RUR", 0);
    r->Capital->Value->set_value("10000", 0);
    r->Capital->Valut->set_value("USD", 0);
    // One product as it stands in the record; the activity is given in its raw form, before the
    // form reduces it to a letter.
    struct line {
      const char* name;
      uint8_t language;
      const char* code;
      const char* activity;
      const char* import_mark;
      const char* export_mark;
    };
    // Steel is dropped for its language and the item with code 1100000 for its code, which leaves
    // four to be numbered 0000 to 0003. The activities 3 and 4 come out as D, 5 and the empty one
    // as P.
    for (const line& l :
         {line{"Сталь", 18, "", "3", "", "E"}, line{"Steel", 2, "", "P", "", ""},
          line{"Трубы", 18, "", "5", "I", ""}, line{"Группа", 18, "1100000", "P", "", ""},
          line{"Станки", 18, "", "", "", ""}, line{"Лес", 18, "", "4", "", ""}}) {
      zeq_company_Prod_next* p = r->Prod->add_prod();
      // All names are encoded for language 18, but stored under the language of the line; that
      // number alone makes Steel an English name.
      p->Name->set_value(Cp(l.name, 18).c_str(), l.language);
      p->DravCode->set_value(l.code, 0);
      p->ActivDefCode->set_value(l.activity, 0);
      p->Import->set_value(l.import_mark, 0);
      p->Export->set_value(l.export_mark, 0);
    }
  });
  const auto form = Fill();
  const std::map<std::string, std::string> expected = {
      {"cF_Sign_ID", "77"},
      {"cF_Sign_InitialBase", "OLD"},
      {"cF_Sign_InitialID", "5"},
      {"cF_name", Cp("Бета", 18)},
      {"cF_Cpost_code", "170000"},
      {"cF_CAddress", Cp("ул. Советская, 1", 18)},
      {"cF_Cpost_code_DM", "170001"},
      {"cF_CAddress_DM", Cp("а/я 7", 18)},
      {"cF_ccUrl", "beta.ru"},
      // The first "Default" contact is the head, the last "ContPerson" the contact person.
      {"cF_1_name", Cp("Первый", 18)},
      {"cF_1_tile", Cp("Должность", 18)},
      {"cF_1Ph_cnt_code", "+7"},
      {"cF_1Ph_reg_code", "4822"},
      {"cF_1Ph_number", "11-22-33"},
      {"cF_1Email", "boss@beta.ru"},
      {"cF_cP_name", Cp("Петров", 18)},
      {"cF_cPPh_number", "12-34-56"},
      {"cF_cPEmail", "petrov@beta.ru"},
      {"cF_empl_no", "120"},
      {"cF_turn_val", "5000000"},
      {"cF_turn_curency", "RUR"},
      {"cF_cptl_val", "10000"},
      {"cF_cptl_curency", "USD"},
      // Russian names only, renumbered; activities normalised; a code without full depth names
      // none.
      {"cF_fpbVl_0000", Cp("Сталь", 18)},
      {"cF_fpbVl_0000_PDS", "D"},
      {"cF_fpbVl_0000_E", "E"},
      {"cF_fpbVl_0000_I", ""},
      {"cF_fpbVl_0001", Cp("Трубы", 18)},
      {"cF_fpbVl_0001_PDS", "P"},
      {"cF_fpbVl_0001_I", "I"},
      {"cF_fpbVl_0002", Cp("Станки", 18)},
      {"cF_fpbVl_0002_PDS", "P"},
      {"cF_fpbVl_0003", Cp("Лес", 18)},
      {"cF_fpbVl_0003_PDS", "D"},
  };
  for (const auto& [tag, value] : expected) EXPECT_EQ(At(form, tag), value) << tag;
  // Had one of the two dropped products been kept, there would be a fifth one here.
  EXPECT_EQ(At(form, "cF_fpbVl_0004"), "<absent>");
}

// The key is looked for in the region id, then in the region text, then through the locality;
// "--:--" counts as no id. An id without a country gets one: 77 becomes RU:77.
TEST_F(FormFromCompanyTest, TheRegionKeyFromCodeAddressTextOrLocality) {
  struct region_case {
    const char* region_id;
    const char* region_text;
    const char* locality;  // Russian
    std::string expected;
    const char* region_code = "";  // the region's code within its country
  };
  // "RU048" is no usable key, so the region's code 48 makes RU:48, while a good RU:78 is kept in
  // spite of the code ENG. An unknown locality gives a pair with an empty value, not a missing
  // pair.
  for (const region_case& c :
       {region_case{"77", "", "", "RU:77"}, region_case{"RU:78", "", "", "RU:78"},
        region_case{"--:--", "RU:66", "", "RU:66"}, region_case{"", "", "Москва", "RU:MS"},
        region_case{"--:--", "", "Москва", "RU:MS"}, region_case{"", "", "Нигде", ""},
        region_case{"RU048", "", "", "RU:48", "48"}, region_case{"RU:78", "", "", "RU:78", "ENG"}}) {
    // Each round overwrites record.bbe and opens the facade again, so nothing of the case before
    // remains.
    LoadRecord([&c](zeq_company* r) {
      r->Place->RegionID->set_value(c.region_id, 0);
      // Empty texts are not set at all, so these fields stay as reset() left them; only the region
      // id is also tried as an explicitly empty value.
      if (*c.region_code != '\0') r->Place->RegionCode->set_value(c.region_code, 0);
      if (*c.region_text != '\0') r->Place->Region->set_value(c.region_text, 18);
      if (*c.locality != '\0') r->Place->Local->set_value(Cp(c.locality, 18).c_str(), 18);
    });
    EXPECT_EQ(At(Fill(), "coRegion"), c.expected)
        << c.region_id << " / " << c.region_text << " / " << c.locality;
  }
}

TEST_F(FormFromCompanyTest, TextsOfAnotherCodePageAreRecodedIntoRussian) {
  LoadRecord([](zeq_company* r) {
    r->NatLang->set_value("de", 0);
    // LoadRecord has already set a Russian name; without clearing it the record would not have the
    // German name alone.
    r->Name->clear();
    r->Name->set_value(Cp("Müller Straße", 15).c_str(), 15);
    r->Place->LocAdr->set_value(Cp("Hauptstraße 1", 15).c_str(), 15);
  });
  const auto form = Fill();
  // "ü" and "ß" have no Windows-1251 byte.
  EXPECT_EQ(At(form, "cF_name"), "M?ller Stra?e");
  // Each character that can't be recoded becomes one question mark, and the rest of the text stays
  // as it is.
  EXPECT_EQ(At(form, "cF_CAddress"), "Hauptstra?e 1");
}

}  // namespace
