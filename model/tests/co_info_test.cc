// Tests of the company facade's loading, answer language, visibility questions, statistics events
// and single-field getters, over the fixture edition of co_info_test_support.h.
#include "model/co_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "model/bracketed_tree.h"
#include "model/company_cache.h"
#include "model/company_map.h"
#include "model/zeq_company_parts.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::Cp;
using co_info_test::FacadeTest;
using co_info_test::WritePaidEntries;

using company_test::LogLinesWhile;
using company_test::RecordText;

// Every answer the facade gives about its company, asked in Russian and in English, with the
// record's text form last.
std::string Answers(brz9_co_info* f) {
  std::string all;
  auto add = [&all](bool got, uint8_t language, const std::string& text) {
    all += (got ? "+" : "-") + std::to_string(language) + ":" + text + "\n";
  };
  for (const uint8_t asked : {uint8_t{18}, uint8_t{2}}) {
    std::string text, script;
    uint8_t language = asked, cut = 0;
    bool got = f->get_name(&language, &text, &script, true, " * ");
    add(got, language, text + "|" + script);
    for (const bool full : {true, false}) {
      language = asked;
      got = f->get_legal_form(&language, &text, full);
      add(got, language, text);
    }
    for (auto getter : {&brz9_co_info::get_region, &brz9_co_info::get_locality, &brz9_co_info::get_address,
                        &brz9_co_info::get_trade_names, &brz9_co_info::get_postal_address,
                        &brz9_co_info::get_employees, &brz9_co_info::get_capital, &brz9_co_info::get_turnover,
                        &brz9_co_info::get_branches, &brz9_co_info::get_member_of,
                        &brz9_co_info::get_parent_company, &brz9_co_info::get_export_zone,
                        &brz9_co_info::get_import_zone, &brz9_co_info::get_export_import,
                        &brz9_co_info::get_office_hours, &brz9_co_info::get_quality,
                        &brz9_co_info::get_representatives, &brz9_co_info::get_established_by,
                        &brz9_co_info::get_partners, &brz9_co_info::get_unstructured_note,
                        &brz9_co_info::get_banks}) {
      language = asked;
      got = (f->*getter)(&language, &text);
      add(got, language, text);
    }
    for (const bool cut_it : {false, true}) {
      language = asked;
      got = f->get_description(&language, &text, &script, "L", "x", cut_it, &cut);
      add(got, language, text + "|" + script + std::to_string(cut));
      language = asked;
      got = f->get_nature_of_business(&language, &text, &script, "L", "x", cut_it, &cut);
      add(got, language, text + "|" + script + std::to_string(cut));
    }
    add(f->phone_numbers(asked, &text), asked, text);
    add(f->fax_numbers(asked, &text), asked, text);
    std::string name, title, calls;
    uint8_t l1 = asked, l2 = asked, l3 = asked;
    for (bool more = f->first_contact(&l1, &name, &l2, &title, &l3, &calls); more;
         more = f->next_contact(&l1, &name, &l2, &title, &l3, &calls)) {
      add(true, l1, name + "|" + std::to_string(l2) + title + "|" + std::to_string(l3) + calls + "|" +
                        f->contact_type());
    }
    co_product_line line;
    for (bool more = f->first_product(&line); more; more = f->next_product(&line)) {
      language = asked;
      got = f->product_name(line, &language, &text);
      add(got, language, text);
    }
  }
  std::string text, link, path, script;
  uint8_t flag = 0;
  add(f->get_founded(&text), 0, text);
  add(f->get_inn(&text), 0, text);
  add(f->get_email(&text), 0, text);
  for (bool more = f->first_www(&text, &link, &flag); more; more = f->next_www(&text, &link, &flag)) {
    add(true, flag, text + "|" + link);
  }
  int32_t width = 0, height = 0;
  add(f->get_logo(&path, &width, &height, &script), 0, path + "|" + script);
  for (bool more = f->first_trademark(&path, &width, &height); more;
       more = f->next_trademark(&path, &width, &height)) {
    add(true, 0, path);
  }
  all += std::to_string(f->data_language()) + f->country() + (f->fully_visible() ? "F" : "-") +
         (f->may_show_details() ? "D" : "-") + "\n";
  return all + RecordText(f->record());
}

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

TEST_F(FacadeTest, TheRestOfTheRecordIsReadWhenFirstAskedFor) {
  Open();
  brz9_co_info other(&host_, db_.get(), db_->get_pe());
  // A load answers the sign; another facade reading the same cache in between changes nothing.
  ASSERT_TRUE(facade_->load(0, -1, 0, 0, -1));
  EXPECT_EQ(facade_->company_sign()->ID, 1);
  EXPECT_STREQ(facade_->country(), "ru");
  ASSERT_TRUE(other.load(2, -1, 0, 0, -1));
  EXPECT_EQ(other.record()->Sign->ID, 3);
  std::string text;
  uint8_t language = 18;
  ASSERT_TRUE(facade_->get_name(&language, &text, nullptr, false, " "));
  EXPECT_EQ(text, Cp("Альфа", 18));
  EXPECT_EQ(facade_->data_language(), 18);
  EXPECT_EQ(facade_->record()->Sign->ID, 1);
  // A load after a load that nobody asked about: the answers are the second company's.
  ASSERT_TRUE(facade_->load(0, -1, 0, 0, -1));
  ASSERT_TRUE(facade_->load(2, -1, 0, 0, -1));
  EXPECT_EQ(facade_->data_language(), 2);
  language = 2;
  ASSERT_TRUE(facade_->get_name(&language, &text, nullptr, false, " "));
  EXPECT_EQ(text, "Gamma \"Ltd\"");
  EXPECT_FALSE(facade_->get_email(&text));
}

TEST_F(FacadeTest, ATreeBrokenAfterItsSignReadsAsTheTreeReaderLeavesIt) {
  // The tree of company 2 broken a few bytes behind its sign: the rest of it overwritten with
  // open delimiters. The file keeps its length and the other trees (a container cut short is
  // refused as damaged when the database opens it).
  zeq_map map;
  ASSERT_TRUE(map.open(Edition().c_str()));
  const zeq_map_record m = zeq_map_record::decode(map.record_at(1));
  const zeq_map_record next = zeq_map_record::decode(map.record_at(2));
  ASSERT_EQ(next.container, m.container);
  char path[kContainerPathSize];
  ASSERT_TRUE(container_file_name(path, Edition().c_str(), m.container));
  std::string bytes = Bytes(path);
  const size_t sign_end = bytes.find("\x02\x02", static_cast<size_t>(m.offset));
  ASSERT_NE(sign_end, std::string::npos);
  ASSERT_LT(sign_end + 6, static_cast<size_t>(next.offset));
  for (size_t i = sign_end + 6; i < static_cast<size_t>(next.offset); ++i) bytes[i] = '\x01';
  Write(path, bytes);

  // What reading the whole tree gives, and logs.
  Brz_WriteToLogFile("cut");  // the log file exists: its header is no line of a read
  zeq_memory_atoms_environment store(kCoInfoStorePage);
  zeq_company expected(&store);
  zeq_company_cache cache(Edition().c_str(), &map);
  const std::string expected_log = LogLinesWhile(Path("run.log"), [&] { EXPECT_FALSE(read_company_cached(&expected, &cache, 1)); });
  ASSERT_NE(expected_log, "");
  for (const bool cards : {false, true}) {
    SCOPED_TRACE(cards ? "read for cards" : "read whole");
    Open();
    if (cards) facade_->read_for_cards();
    {
      // A facade of an earlier page read company 1 whole and went away: the load below takes the
      // record it left, whose reader has counted that company's bytes and lines.
      brz9_co_info earlier(&host_, db_.get(), db_->get_pe());
      ASSERT_TRUE(earlier.load(0, -1, 0, 0, -1));
      ASSERT_NE(earlier.record(), nullptr);
    }
    // The load reads the sign and answers true; the first getter reads the rest, which logs the
    // reader's error and leaves what the reader made of the tree. The tree reader read it whole:
    // nothing reads it again.
    EXPECT_EQ(LogLinesWhile(Path("run.log"), [&] { ASSERT_TRUE(facade_->load(1, -1, 0, 0, -1)); }), "");
    EXPECT_EQ(facade_->company_sign()->ID, 2);
    std::string text;
    EXPECT_EQ(LogLinesWhile(Path("run.log"), [&] { facade_->get_email(&text); }), expected_log);
    EXPECT_EQ(LogLinesWhile(Path("run.log"), [&] { EXPECT_EQ(RecordText(facade_->record()), RecordText(&expected)); }),
              "");
  }
}

// The answers of the paid entries about a facade's company: the eight questions first (before
// anything reads the rest of the record), then the logo, the trade marks and the web links with
// `between` called inside the walks, then every answer.
std::string PaidAnswers(brz9_co_info* f, const std::function<void()>& between) {
  std::string all;
  for (const bool allowed : {f->may_show_details(), f->address_allowed(), f->phones_allowed(),
                             f->faxes_allowed(), f->www_allowed(), f->link_allowed(),
                             f->contacts_allowed(), f->business_allowed(), f->fully_visible()}) {
    all += allowed ? "+" : "-";
  }
  between();
  std::string path, script, link;
  int32_t width = 0, height = 0;
  uint8_t flag = 0;
  all += "\nlogo " + std::to_string(f->get_logo(&path, &width, &height, &script)) + path + script;
  between();
  for (bool more = f->first_trademark(&path, &width, &height); more;
       more = f->next_trademark(&path, &width, &height)) {
    all += "\nmark " + path;
    between();
  }
  for (bool more = f->first_www(&path, &link, &flag); more; more = f->next_www(&path, &link, &flag)) {
    all += "\nwww " + path + "|" + link + std::to_string(flag);
    between();
  }
  all += "\npicture " + std::to_string(f->pe_file(&path, &width, &height, 1)) + path + "\n";
  return all + Answers(f);
}

TEST_F(FacadeTest, EachFacadeAsksThePaidEntriesForItsOwnCompany) {
  // Company 1's record alone in a file.
  Load(1);
  {
    bbe_OutStream_file out(Path("one.txt").c_str());
    ASSERT_GT(facade_->record()->write_record(&out, nullptr, true), 0);
    ASSERT_TRUE(out.flush());
  }
  struct Side {
    int32_t company;  // 0: company 1 from the file
  };
  struct Case {
    const char* name;
    bool pe_file;  // company 1 has a link, a logo and two trade marks; else no paid-entry file
    Side a;
    Side b;
  };
  const Case cases[] = {
      {"paid A, unpaid B", true, {1}, {3}},
      {"unpaid A, paid B", true, {3}, {1}},
      {"A from a file, B by the map", true, {0}, {1}},
      {"A by the map, B from a file", true, {1}, {0}},
      {"no file: A from a file, B by the map", false, {0}, {3}},
      {"no file: A by the map, B from a file", false, {3}, {0}},
  };
  auto load = [this](brz9_co_info* f, Side side) {
    return side.company == 0 ? f->load_file(Path("one.txt").c_str(), 0)
                             : f->load(side.company - 1, -1, 4, 0, -1);
  };
  for (const Case& c : cases) {
    for (const bool pending : {true, false}) {  // A's rest not read, or read whole, at B's load
      SCOPED_TRACE(std::string(c.name) + (pending ? ", A pending" : ", A read whole"));
      std::filesystem::remove(Edition() + "/pe/pe_2006.bin");
      if (c.pe_file) {
        WritePaidEntries(Edition(), pool_.get(),
                         {{kPeLink, ""}, {kPeLogo, "logo1.gif"}, {kPeTrademark, "tm1.gif"},
                          {kPeTrademark, "tm2.gif"}});
      }
      // A alone, with a paid-entry database made as the site makes it (also without a file).
      Open();
      std::string alone, alone_stats;
      {
        brz9_PE_db pe(db_.get(), db_->get_editions());
        brz9_co_info a(&host_, db_.get(), &pe);
        ASSERT_TRUE(load(&a, c.a));
        host_.stats.clear();
        host_.elements = 0;
        alone = PaidAnswers(&a, [] {});
        alone_stats = host_.stats;
      }
      // A, then B on the same paid-entry database, then A's questions with B loading again
      // inside A's walks.
      Open();
      brz9_PE_db pe(db_.get(), db_->get_editions());
      brz9_co_info a(&host_, db_.get(), &pe);
      brz9_co_info b(&host_, db_.get(), &pe);
      ASSERT_TRUE(load(&a, c.a));
      if (!pending) {
        ASSERT_NE(a.record(), nullptr);
      }
      ASSERT_TRUE(load(&b, c.b));
      host_.stats.clear();
      host_.elements = 0;
      EXPECT_EQ(PaidAnswers(&a, [&] { load(&b, c.b); }), alone);
      EXPECT_EQ(host_.stats, alone_stats);
    }
  }
}

// ---- every company of a demonstration edition

class FacadeEditionTest : public company_test::FolderTest {
 protected:
  static constexpr int32_t kCompanies = 150;

  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = kCompanies;
    options.container_bytes = 100000;  // several containers of more than one cache page
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("co_info_every", options, &summary, error_.get());
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }
  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *error_;
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    std::filesystem::copy(*built_, Path("db"), std::filesystem::copy_options::recursive);
    Write(Path("db.ini"), "[DB]\nfolder=" + Path("db") + "\n");
    ASSERT_EQ(setup_.Load(Path("db.ini").c_str()), 1);
    db_ = std::make_unique<zeq_database>(nullptr, pool_.get(), &setup_, 18, "DB");
    db_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    ASSERT_TRUE(db_->open_info(nullptr, db_->get_editions()->cur_edition_folder()));
  }
  void TearDown() override {
    db_.reset();
    pool_.reset();
    FolderTest::TearDown();
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> error_ = std::make_unique<std::string>();
  co_info_test::FakeHost host_;
  std::unique_ptr<ExDBSet> pool_;
  fa_PrivIniFile setup_;
  std::unique_ptr<zeq_database> db_;
};

// What the card of a list asks of its company, in the user's data language; nothing that needs
// the whole record.
std::string CardAnswers(brz9_co_info* f, uint8_t asked) {
  std::string all;
  auto add = [&all](bool got, uint8_t language, const std::string& text) {
    all += (got ? "+" : "-") + std::to_string(language) + ":" + text + "\n";
  };
  std::string text, script, link;
  uint8_t language = asked, cut = 0, flag = 0;
  all += f->country();
  add(f->get_name(&language, &text, &script, true, "\x01"), language, text + "|" + script);
  add(f->get_email(&text), 0, text);
  all += std::to_string(f->data_language()) + "\n";
  language = asked;
  add(f->get_address(&language, &text), language, text);
  for (bool more = f->first_www(&text, &link, &flag); more; more = f->next_www(&text, &link, &flag)) {
    add(true, flag, text + "|" + link);
  }
  add(f->phone_numbers(asked, &text), asked, text);
  add(f->fax_numbers(asked, &text), asked, text);
  for (const bool brief : {true, false}) {
    language = asked;
    bool got = f->get_nature_of_business(&language, &text, &script, "L", "x", brief, &cut);
    add(got, language, text + "|" + script + std::to_string(cut));
    language = asked;
    got = f->get_description(&language, &text, &script, "L", "x", brief, &cut);
    add(got, language, text + "|" + script + std::to_string(cut));
  }
  int32_t width = 0, height = 0;
  add(f->get_logo(&text, &width, &height, &script), 0, text + "|" + script);
  language = asked;
  add(f->get_region(&language, &text), language, text);
  language = asked;
  add(f->get_locality(&language, &text), language, text);
  return all;
}

TEST_F(FacadeEditionTest, EveryCompanyAnswersAsWhenReadWholeAtItsLoad) {
  const std::string edition = Path("db") + "/" + kDemoEditionFolder;
  brz9_co_info later(&host_, db_.get(), db_->get_pe());  // asked after other loads
  brz9_co_info whole(&host_, db_.get(), db_->get_pe());  // read whole at its load
  brz9_co_info card(&host_, db_.get(), db_->get_pe());   // asked as a card, then for the rest
  card.read_for_cards();
  // Loads in between read the same cache; without the paid entries, whose company stays the
  // one the other two loaded.
  brz9_co_info between(&host_, db_.get(), nullptr);
  zeq_memory_atoms_environment store(kCoInfoStorePage);
  zeq_company by_reader(&store);
  zeq_container files;
  ASSERT_TRUE(files.set_folder(edition.c_str()));
  for (int32_t n = 0; n < kCompanies; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(later.load(n, -1, n, 0, -1));
    ASSERT_EQ(later.company_sign()->ID, n + 1);
    ASSERT_TRUE(card.load(n, -1, n, 0, -1));
    ASSERT_TRUE(between.load((n * 7 + 3) % kCompanies, -1, 0, 0, -1));
    ASSERT_NE(between.record(), nullptr);
    ASSERT_TRUE(whole.load(n, -1, n, 0, -1));
    ASSERT_NE(whole.record(), nullptr);
    ASSERT_TRUE(between.load((n * 11 + 5) % kCompanies, -1, 0, 0, -1));
    ASSERT_TRUE(read_company_at(&by_reader, &files, db_->get_map(), n));
    EXPECT_EQ(RecordText(whole.record()), RecordText(&by_reader));
    host_.elements = 0;  // the mail forms number their elements alike
    const std::string answers = Answers(&whole);
    host_.elements = 0;
    EXPECT_EQ(Answers(&later), answers);
    for (const uint8_t asked : {uint8_t{18}, uint8_t{2}}) {
      EXPECT_EQ(CardAnswers(&card, asked), CardAnswers(&whole, asked));
    }
    host_.elements = 0;
    EXPECT_EQ(Answers(&card), answers);
  }
}

TEST_F(FacadeEditionTest, AFacadeMadeForEachPageAnswersAsANewOne) {
  // A page makes its facade and drops it; each takes the record the last one left, which held
  // another company (the companies in reverse order, so a larger record often comes first).
  const std::string edition = Path("db") + "/" + kDemoEditionFolder;
  brz9_co_info whole(&host_, db_.get(), db_->get_pe());  // read whole at its load
  zeq_container files;
  ASSERT_TRUE(files.set_folder(edition.c_str()));
  for (int32_t n = kCompanies - 1; n >= 0; --n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(whole.load(n, -1, n, 0, -1));
    ASSERT_NE(whole.record(), nullptr);
    host_.elements = 0;
    const std::string answers = Answers(&whole);
    auto page = std::make_unique<brz9_co_info>(&host_, db_.get(), db_->get_pe());
    ASSERT_TRUE(page->load(n, -1, n, 0, -1));
    zeq_memory_atoms_environment store(kCoInfoStorePage);
    zeq_company by_reader(&store);
    ASSERT_TRUE(read_company_at(&by_reader, &files, db_->get_map(), n));
    EXPECT_EQ(RecordText(page->record()), RecordText(&by_reader));
    host_.elements = 0;
    EXPECT_EQ(Answers(page.get()), answers);
    // The next page's facade is made while this one still holds its record.
    auto next = std::make_unique<brz9_co_info>(&host_, db_.get(), db_->get_pe());
    ASSERT_TRUE(next->load((n + 1) % kCompanies, -1, 0, 0, -1));
    ASSERT_NE(next->record(), nullptr);
    page.reset();
    next.reset();
  }
}

}  // namespace
