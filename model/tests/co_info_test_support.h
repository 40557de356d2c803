// Shared pieces of the company facade tests: a fake of the facade's host, and an edition with the
// demonstration geography, classification and paid entries (built once from demo/ with 10
// companies) whose companies are replaced by the fixture companies below, written with the
// system's own record and map writers. Each test opens its own copy as a database context, and
// may rewrite its paid entries.
//
// Fixture companies (map index = number - 1):
//   1 Russian, NatLang empty: names ru and en, legal form "ZAO" printed in Russian, contacts,
//     web list, 250-character description, product lines of the maker's classification; the
//     demonstration paid entries give it a logo and four trade marks
//   2 hostile texts in name, address, web and e-mail
//   3 English, NatLang "en", no contacts, no INN but a company code
#ifndef BRZ_MODEL_TESTS_CO_INFO_TEST_SUPPORT_H_
#define BRZ_MODEL_TESTS_CO_INFO_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/editions.h"
#include "model/atom_environment.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/demo_edition_builder.h"
#include "model/paid_entries.h"
#include "model/tests/company_test_support.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/code_page_converter.h"

namespace co_info_test {

// Records what the facade asks of its site.
class FakeHost : public brz9_co_info_host {
 public:
  void stat_event(int32_t event) override { stats += "ev" + std::to_string(event) + ";"; }
  void stat_value(int32_t key, const char* text) override {
    stats += std::to_string(key) + "=" + (text != nullptr ? text : "") + ";";
  }
  void stat_long(int32_t key, int32_t number) override {
    stats += std::to_string(key) + "=" + std::to_string(number) + ";";
  }
  void stat_end() override { stats += "\n"; }
  void command_script(std::string* out, const char* command, bool partial) override {
    *out = std::string(partial ? "part[" : "top[") + command + "]";
  }
  int32_t next_element_number() override { return ++elements; }
  int32_t run_mode() override { return mode; }
  bool to_page_utf8(const char* text, std::string* out) override {
    if (!page_language) return false;
    *out = std::string("utf8:") + text;
    return true;
  }
  bool user_registered() override { return registered; }
  int32_t current_geo() override { return geo; }
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override {
    *language = 2;
    *out = "F" + std::to_string(field);
    return true;
  }
  bool search_mode_caption(int32_t mode_number, uint8_t* language, std::string* out,
                           bool by) override {
    *language = 2;
    *out = (by ? "by mode " : "mode ") + std::to_string(mode_number);
    return true;
  }

  std::string stats;
  int32_t elements = 0;
  int32_t mode = 6;
  bool page_language = false;
  bool registered = true;
  int32_t geo = -1;
};

// Windows code-page bytes of a UTF-8 text.
inline std::string Cp(const std::string& utf8, uint8_t language) {
  LangManager converter;
  std::string out(utf8.size() + 1, '\0');
  converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), utf8.c_str(), language);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// The 250-character description of company 1.
inline std::string LongDescription() {
  std::string text;
  while (text.size() < 250) text += "Precise instruments for laboratories. ";
  return text.substr(0, 250);
}

inline void FillCompanies(zeq_company* r, int32_t id) {
  r->reset();
  std::strcpy(r->Sign->SrcBase, "DEMO");
  r->Sign->ID = id;
  if (id == 1) {
    std::strcpy(r->Sign->Country, "RU");
    r->Name->set_value(Cp("Альфа", 18).c_str(), 18);
    r->Name->set_value("Alpha", 2);
    r->LegForm->Name->set_value(Cp("Закрытое акционерное общество", 18).c_str(), 18);
    r->LegForm->ShName->set_value(Cp("ЗАО", 18).c_str(), 18);
    r->LegFrmPrnRu->set_value("T", 0);
    r->LegFrmPrnTr->set_value("F", 0);
    r->Found->set_value("1979", 0);
    r->INN->set_value("7701234567", 0);
    r->Place->RegionID->set_value("RU:MS", 0);
    r->Place->PostCode->set_value("101000", 0);
    r->Place->ViewRow->set_value(Cp("Москва, Тверская ул., 1", 18).c_str(), 18);
    r->Place->Local->set_value("Moscow", 2);
    zeq_ONE_CONTACT* general = r->Contacts->add_contact();
    general->Titul.Type->set_value("ForContacts", 0);
    general->CallsRow.parse_contact_text(
        "t +7(495) 111-22-33; f (495) 444-55-66; Em a@alfa.ru, b@alfa.ru", 18);
    zeq_ONE_CONTACT* chief = r->Contacts->add_contact();
    chief->Name.set_value(Cp("Орлова Таисия", 18).c_str(), 18);
    chief->Titul.Name->set_value(Cp("Директор", 18).c_str(), 18);
    chief->Titul.Type->set_value("ContPerson", 0);
    chief->CallsRow.parse_contact_text("t (495) 999-88-77", 18);
    r->Email->set_value("a@alfa.ru", 0);
    r->WWW->set_value("alfa.ru, https://beta.ru;javascript:alert(1)", 0);
    r->Descr->set_value(LongDescription().c_str(), 2);
    r->NatOfBusiness->set_value(Cp("Производство приборов", 18).c_str(), 18);
    r->TradeNames->set_value(Cp("Альфа \"Плюс\"", 18).c_str(), 18);
    r->Empl->ViewRow->set_value("76", 18);
    r->ExportZone->set_value(Cp("Европа", 18).c_str(), 18);
    r->Place->Dirmail->set_value(Cp("Главпочтамт, а/я 15", 18).c_str(), 18);
    struct Line {
      const char* code;
      const char* version;
      const char* activity;
      const char* import_mark;
      const char* export_mark;
    };
    for (const Line& l : {Line{"1111002", "WF4", "P", "", "E"}, Line{"", "WF4", "P", "", ""},
                          Line{"1111001", "WF4-LONG", "Trade", "Imp", ""},
                          Line{"12345", "WF4", "P", "", ""}, Line{"1100000", "WF4", "S", "", ""}}) {
      zeq_company_Prod_next* p = r->Prod->add_prod();
      p->DravCode->set_value(l.code, 0);
      p->Version->set_value(l.version, 0);
      p->ActivDefCode->set_value(l.activity, 0);
      p->Import->set_value(l.import_mark, 0);
      p->Export->set_value(l.export_mark, 0);
    }
  } else if (id == 2) {
    std::strcpy(r->Sign->Country, "RU");
    r->NatLang->set_value("ru", 0);
    const char* hostile = "<img src=x onerror=alert(1)>\"',)";
    r->Name->set_value(hostile, 18);
    r->Place->ViewRow->set_value(hostile, 18);
    r->WWW->set_value("javascript:alert(1), http://ok.ru/\"x", 0);
    r->Email->set_value("x@y.ru,evil@z.ru", 0);
    zeq_ONE_CONTACT* general = r->Contacts->add_contact();
    general->CallsRow.parse_contact_text("Em x@y.ru\"'),evil@z.ru", 18);
  } else {
    std::strcpy(r->Sign->Country, "GB");
    r->NatLang->set_value("en", 0);
    r->Name->set_value("Gamma \"Ltd\"", 2);
    r->LegForm->Name->set_value("Private limited company", 2);
    r->CompanyCode->set_value("GB-0042", 0);
    r->Place->ViewRow->set_value("1 High Street, Stirling", 2);
    r->Descr->set_value("Tools", 2);
  }
}

// Rewrites the paid-entry file: company 1 gets the entries of the given kinds and pictures.
inline void WritePaidEntries(const std::string& edition, ExDBSet* pool,
                             const std::vector<std::pair<int16_t, const char*>>& entries) {
  pe_file_contents c;
  for (const auto& [kind, picture] : entries) {
    pe_entry e;
    std::snprintf(e.code, sizeof e.code, "E%d", static_cast<int>(c.entries.size()));
    e.kind = kind;
    std::strcpy(e.picture, picture);
    pe_link l;
    l.geo = -1;
    std::strcpy(l.name, "DEMO");
    l.id = 1;
    l.entry = static_cast<int32_t>(c.entries.size());
    c.entries.push_back(e);
    c.companies.push_back(l);
  }
  ASSERT_TRUE(write_pe_file((edition + "/pe/pe_2006.bin").c_str(), c, pool));
}

inline constexpr int32_t kFixtureCompanies = 3;

// The edition built once for the test program; each test works on its own copy.
class FacadeTest : public company_test::FolderTest {
 protected:
  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = 10;
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("co_info_demo", options, &summary, build_error_.get());
    if (!built_->empty() && !ReplaceCompanies()) {
      std::filesystem::remove_all(*built_);
      built_->clear();
    }
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }
  // The fixture companies in place of the demonstration ones.
  static bool ReplaceCompanies() {
    const std::string edition = *built_ + "/" + kDemoEditionFolder;
    // The order tables go with the containers: they ranked the companies of the built edition.
    for (const auto& e : std::filesystem::directory_iterator(edition)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("cnt[", 0) == 0 || name.rfind("ord_", 0) == 0) std::filesystem::remove(e.path());
    }
    ExDataBlock store;
    store.Create(nullptr, 32768, (*built_ + "/fill.$$$").c_str());
    zeq_atoms_environment environment(&store, true);
    zeq_company record(&environment);
    std::vector<zeq_map_record> map;
    {
      zeq_container_writer writer(edition.c_str(), 1 << 20);
      for (int32_t id = 1; id <= kFixtureCompanies; ++id) {
        FillCompanies(&record, id);
        bbe_InStream_position where;
        if (!writer.add(&record, false, &where)) return false;
        zeq_map_record m = {};
        std::strcpy(m.SrcBase, "DEMO");
        m.ID = id;
        m.container = where.container;
        m.offset = where.offset;
        map.push_back(m);
      }
      if (!writer.finish()) return false;
    }
    store.FreeAndCloseAll(1);
    std::filesystem::remove(*built_ + "/fill.$$$");
    return write_company_map(edition.c_str(), &map);
  }

  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *build_error_;
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    std::filesystem::copy(*built_, Path("db"), std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    facade_.reset();
    db_.reset();
    setup_.reset();
    pool_.reset();
    FolderTest::TearDown();
  }
  std::string Edition() const { return Path("db") + "/" + kDemoEditionFolder; }
  // Opens the copy as a database context and makes the facade, with the paid entries unless
  // without_pe.
  void Open(bool without_pe = false) {
    facade_.reset();
    db_.reset();
    Write(Path("db.ini"), "[DB]\nfolder=" + Path("db") + "\n");
    setup_ = std::make_unique<fa_PrivIniFile>();
    ASSERT_EQ(setup_->Load(Path("db.ini").c_str()), 1);
    db_ = std::make_unique<zeq_database>(nullptr, pool_.get(), setup_.get(), 18, "DB");
    db_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    ASSERT_TRUE(db_->open_info(nullptr, db_->get_editions()->cur_edition_folder()));
    facade_ = std::make_unique<brz9_co_info>(&host_, db_.get(), without_pe ? nullptr : db_->get_pe());
  }
  // Opens and loads company `id`.
  void Load(int32_t id, bool without_pe = false) {
    Open(without_pe);
    ASSERT_TRUE(facade_->load(id - 1, -1, 4, 0, -1));
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> build_error_ = std::make_unique<std::string>();
  FakeHost host_;
  std::unique_ptr<ExDBSet> pool_;
  std::unique_ptr<fa_PrivIniFile> setup_;
  std::unique_ptr<zeq_database> db_;
  std::unique_ptr<brz9_co_info> facade_;
};

}  // namespace co_info_test

#endif  // BRZ_MODEL_TESTS_CO_INFO_TEST_SUPPORT_H_
