/*
 * Exports the companies of a real demo edition to text files and compares the bytes on disc. The
 * fixture copies an edition built once for the suite into each test's folder, and export_site
 * opens that copy and serves the exporter: first the list, then company after company through one
 * facade. Expected contents come from outside the exporter where possible, from iconv for the
 * character codes and from Python's csv reader for the quoting. The last tests make the export
 * fail or kill it, and check that the old destination file is still whole.
 */
#include "reports/company_export.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/editions.h"
#include "model/co_info.h"
#include "model/demo_edition_builder.h"
#include "model/tests/company_test_support.h"
#include "model/tests/edition_fixture.h"
#include "model/tests/quiet_co_info_host.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "reports/export_captions.h"
#include "reports/export_list.h"
#include "reports/tests/report_test_support.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"

namespace {

namespace stdfs = std::filesystem;
using company_test::FileBytes;

// The map indexes 0 .. count-1 as the current list.
class map_list : public export_list_source_abs {
 public:
  explicit map_list(int32_t count) : count_(count) {}
  int32_t item_count() override { return count_; }
  int32_t company_at(int32_t position) override { return position; }
  bool marked_at(int32_t position) override { return position % 2 == 1; }

 private:
  int32_t count_;
};

// An edition opened as a database context, exported as the site exports it.
class export_site : public export_site_abs {
 public:
  // The order matters: db.ini is written before setup_ loads it, the pool and the setup exist
  // before the database that takes them, and the current folder is set before open_info asks for
  // it. The result of opening is kept in opened, which Site() checks.
  export_site(const std::string& folder, int32_t companies) : list_of_(companies) {
    company_test::WriteFile(folder + "/db.ini", "[DB]\nfolder=" + folder + "/db\n");
    pool_ = std::make_unique<ExDBSet>(folder.c_str());
    setup_ = std::make_unique<fa_PrivIniFile>();
    setup_->Load((folder + "/db.ini").c_str());
    db_ = std::make_unique<zeq_database>(nullptr, pool_.get(), setup_.get(), 18, "DB");
    db_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    opened = db_->open_info(nullptr, db_->get_editions()->cur_edition_folder());
    facade_ = std::make_unique<brz9_co_info>(&host_, db_.get(), db_->get_pe());
  }
  // The facade works on the database, and the database on the pool and the setup, all through raw
  // pointers, so each goes before what it points to.
  ~export_site() override {
    facade_.reset();
    db_.reset();
  }

  int32_t build_export_list(const zeq_exp_setup_diapasone& range) override {
    // Answering -1 imitates a list that could not be built, so a test reaches that failure with an
    // intact edition.
    if (no_list) return -1;
    return list_.build(&list_of_, range, 6, &message);
  }
  int32_t next_export_company() override { return list_.next(); }
  brz9_co_info* load_export_company(int32_t number) override {
    // One facade serves the whole export. Each load replaces the company in it, so what was read
    // from it has to be used before the next call. A failed load gives null.
    return facade_->load(number, -1, -1, 0, 17) ? facade_.get() : nullptr;
  }
  uint8_t export_language() override { return 18; }
  void export_field_caption(int32_t field, uint8_t* language, std::string* caption) override {
    *caption = ExportFieldCaption(nullptr, field, language);
  }

  bool opened = false;
  bool no_list = false;
  export_list_message message;

 private:
  // Members are destroyed from the last to the first, so the host and the pool, declared above the
  // facade and the database, outlive them. Keep that order when adding members.
  company_test::quiet_co_info_host host_;
  map_list list_of_;
  export_list list_;
  std::unique_ptr<ExDBSet> pool_;
  std::unique_ptr<fa_PrivIniFile> setup_;
  std::unique_ptr<zeq_database> db_;
  std::unique_ptr<brz9_co_info> facade_;
};

// Gives a setup in rows (layout_type 1); the vertical test switches it to 0 afterwards. Code 1 is
// the ANSI file in CP1251, 2 is UTF-16LE and 3 is CP866. max_field_size keeps its default, so a
// test that wants values cut sets it itself.
zeq_export_setup Settings(const char* fields, int32_t code, bool names, bool quotes, const char* delimiter) {
  zeq_export_setup settings;
  settings.layout_type = 1;
  settings.fields = fields;
  settings.text_code = code;
  settings.with_names = names ? 1 : 0;
  settings.quotes = quotes ? 1 : 0;
  settings.delimiter = delimiter;
  return settings;
}

zeq_exp_setup_diapasone WholeList() {
  zeq_exp_setup_diapasone range;
  range.kind = zeq_exp_setup_diapasone::kWholeList;
  return range;
}

// Splits at CR LF alone. A lone LF stays inside its line, where a comparison will show it, and a
// tail without CR LF is dropped, so an unfinished last row lowers the count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The bytes of a file converted by iconv.
std::string Iconv(const std::string& path, const char* from, const char* to) {
  // The result is written beside the source as path.iconv. The path stands between single quotes
  // in the shell command, so it must not hold one itself.
  const std::string out = path + ".iconv";
  const std::string command = std::string("iconv -f ") + from + " -t " + to + " '" + path + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return FileBytes(out);
}

// Building an edition is shared by the suite, while each test works on its own copy under db and
// may rewrite it freely.
class CompanyExportTest : public company_test::FolderTest {
 protected:
  static constexpr int32_t kCompanies = 12;

  // A failed build leaves built_ empty and the reason in error_; SetUp then stops each test with
  // that reason. HostileExportTest inherits this function, so the edition is built again for that
  // suite.
  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = kCompanies;
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("export_demo", options, &summary, error_.get());
  }
  static void TearDownTestSuite() {
    // After a failed build the path is empty and there is nothing to remove.
    if (!built_->empty()) stdfs::remove_all(*built_);
  }
  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *error_;
    stdfs::copy(*built_, Path("db"), stdfs::copy_options::recursive);
  }
  std::string Edition() { return Path("db") + "/" + kDemoEditionFolder; }
  // The count is the length of the list shown to the exporter, not something read from the
  // edition, so it has to match the companies the edition really holds: 12 by default, 3 after the
  // hostile fill.
  std::unique_ptr<export_site> Site(int32_t companies = kCompanies) {
    auto site = std::make_unique<export_site>(dir_, companies);
    EXPECT_TRUE(site->opened);
    return site;
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> error_ = std::make_unique<std::string>();
};

TEST_F(CompanyExportTest, RowsWithTheNamesLineInTheThreeCodes) {
  auto site = Site();
  const std::string ansi = Path("ansi.txt");
  export_outcome outcome =
      export_companies_to_file(site.get(), ansi, Settings("nm|pscod|adr|phns", 1, true, false, "\t"), WholeList());
  ASSERT_TRUE(outcome.done);
  EXPECT_EQ(outcome.companies, kCompanies);
  const std::vector<std::string> lines = Lines(FileBytes(ansi));
  // Twelve companies and the line of names make 13 lines.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kCompanies + 1));
  EXPECT_EQ(report_test::utf8(lines[0]), "Название компании\tПочтовый индекс\tАдрес\tТелефоны");
  // Four fields are joined by three tabs. Another count would mean that a value brought in its own
  // tab or that a row was broken in two.
  for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
  // The name and the postal code come from the demo builder, so a change of its data has to be
  // followed here.
  EXPECT_NE(lines[1].find(report_test::cp1251("AO Евдокия")), std::string::npos) << report_test::utf8(lines[1]);
  EXPECT_NE(lines[1].find("\t511893\t"), std::string::npos) << report_test::utf8(lines[1]);

  const std::string utf16 = Path("utf16.txt");
  ASSERT_TRUE(export_companies_to_file(site.get(), utf16, Settings("nm|pscod|adr|phns", 2, true, false, "\t"),
                                       WholeList())
                  .done);
  // The ANSI file checked above is the source for the other two codes. Converting to UTF-16LE by
  // name writes no byte order mark, so the expected FF FE is put in front by hand.
  EXPECT_EQ(FileBytes(utf16), "\xFF\xFE" + Iconv(ansi, "CP1251", "UTF-16LE"));
  const std::string oem = Path("oem.txt");
  ASSERT_TRUE(
      export_companies_to_file(site.get(), oem, Settings("nm|pscod|adr|phns", 3, true, false, "\t"), WholeList())
          .done);
  EXPECT_EQ(FileBytes(oem), Iconv(ansi, "CP1251", "CP866"));
}

}  // namespace

namespace {

// Companies whose texts hold what a delimited file must survive.
void FillHostile(zeq_company* r, int32_t id) {
  std::strcpy(r->Sign->Country, "RU");
  // The first company holds the delimiter, quotes, a CR LF and a bare LF. The others are plain, so
  // anything that spills out of the first row shows up in theirs.
  if (id == 1) {
    r->Name->set_value("Alpha; \"Beta\"\r\nGamma", 2);
    r->Place->ViewRow->set_value("Line one\nLine two", 2);
  } else {
    r->Name->set_value(("Company " + std::to_string(id)).c_str(), 2);
    r->Place->ViewRow->set_value("Street 1", 2);
  }
  r->Email->set_value("a@b.ru", 0);
}

// The rows of a delimited file as Python's csv reads them (one field count a row, values after '|').
std::string PythonCsv(const std::string& path, const char* delimiter) {
  // Each row becomes its field count, its values and a closing #, so three fields read as
  // 3|a|b|c#. Opening with newline='' lets the line breaks inside quoted values through unchanged.
  // The values must hold no | or # of their own, or the result becomes ambiguous.
  const std::string out = path + ".csv";
  const std::string command = std::string("/usr/bin/python3 -c \"import csv,sys\n"
                                          "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1251'),"
                                          "delimiter=sys.argv[2],quotechar='\\\"'))\n"
                                          "open(sys.argv[3],'w').write(''.join(str(len(r))+'|'+'|'.join(r)+'#' for r in rows))\" '") +
                              path + "' '" + delimiter + "' '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return FileBytes(out);
}

class HostileExportTest : public CompanyExportTest {
 protected:
  void SetUp() override {
    CompanyExportTest::SetUp();
    // The base SetUp has to run first, because it makes the copy of the edition whose companies
    // are replaced here.
    ASSERT_TRUE(company_test::ReplaceEditionCompanies(Edition(), 3, FillHostile, Path("fill.$$$")));
  }
};

TEST_F(HostileExportTest, QuotedValuesReadBackWholeUnquotedOnesStayOnOneLine) {
  auto site = Site(3);
  const std::string quoted = Path("quoted.txt");
  ASSERT_TRUE(export_companies_to_file(site.get(), quoted, Settings("nm|adr|eml", 1, false, true, ";"), WholeList())
                  .done);
  // Quotes inside a value come out as apostrophes. The reader would have turned doubled quotes
  // back into plain ones, so 'Beta' shows that they were replaced, not doubled. Line breaks stay
  // as they are between the quotes.
  EXPECT_EQ(PythonCsv(quoted, ";"),
            "3|Alpha; 'Beta'\r\nGamma|Line one\nLine two|a@b.ru#3|Company 2|Street 1|a@b.ru#"
            "3|Company 3|Street 1|a@b.ru#");

  const std::string plain = Path("plain.txt");
  ASSERT_TRUE(export_companies_to_file(site.get(), plain, Settings("nm|adr|eml", 1, false, false, "\t"), WholeList())
                  .done);
  const std::vector<std::string> lines = Lines(FileBytes(plain));
  ASSERT_EQ(lines.size(), 3u);
  // Without quotes a line break would end the row, so each becomes a space, and the pair CR LF
  // becomes one space, not two. The semicolon and the quotes stay, since the delimiter here is a
  // tab.
  EXPECT_EQ(lines[0], "Alpha; \"Beta\" Gamma\tLine one Line two\ta@b.ru");

  // The same rows in UTF-16LE and in the DOS code: each the ANSI file in its code, line breaks
  // inside the values flattened alike.
  for (const auto& [code, name] : {std::pair{2, "UTF-16LE"}, std::pair{3, "CP866"}}) {
    const std::string coded = Path(std::string("plain-") + name + ".txt");
    ASSERT_TRUE(export_companies_to_file(site.get(), coded, Settings("nm|adr|eml", code, false, false, "\t"), WholeList())
                    .done);
    // The expected bytes are made from the plain file, so its contents are checked first. The mark
    // FF FE belongs to UTF-16 alone.
    EXPECT_EQ(FileBytes(coded), (code == 2 ? "\xFF\xFE" : "") + Iconv(plain, "CP1251", name)) << name;
  }
}

TEST_F(HostileExportTest, VerticalBlocksAndTheCutOfQuotedValues) {
  auto site = Site(3);
  zeq_export_setup settings = Settings("nm|eml", 1, true, true, "\t");
  settings.layout_type = 0;
  settings.max_field_size = 9;
  const std::string path = Path("vertical.txt");
  ASSERT_TRUE(export_companies_to_file(site.get(), path, settings, WholeList()).done);
  const std::string name = report_test::cp1251("Название компании");
  const std::string expected = name + "\t\"Alpha; '\"\r\nE-mail\t\"a@b.ru\"\r\n\r\n" + name +
                               "\t\"Company \"\r\nE-mail\t\"a@b.ru\"\r\n\r\n";
  // In this layout each field has its own line with its name in front, and an empty line closes a
  // company. The comparison covers the first two companies.
  EXPECT_EQ(FileBytes(path).substr(0, expected.size()), expected);
}

TEST_F(CompanyExportTest, FailuresNameTheirReasonAndLeaveTheOldFile) {
  auto site = Site();
  const std::string path = Path("old.txt");
  company_test::WriteFile(path, "old");
  // The reasons are compared by the address of the caption, so an error has to point at the shared
  // caption and not at a copy. Neither xx nor yy is a known field, which leaves nothing to export.
  EXPECT_EQ(export_companies_to_file(site.get(), path, Settings("xx|yy", 1, false, false, "\t"), WholeList()).error,
            &kExportNoFields);
  site->no_list = true;
  EXPECT_EQ(export_companies_to_file(site.get(), path, Settings("nm", 1, false, false, "\t"), WholeList()).error,
            &kExportNoList);
  site->no_list = false;
  // The folder none does not exist, so the file cannot be created.
  EXPECT_EQ(export_companies_to_file(site.get(), Path("none/x.txt"), Settings("nm", 1, false, false, "\t"),
                                     WholeList())
                .error,
            &kExportNoFile);

  // A full disc after the first buffer.
  brz::fs::SysCalls saved = brz::fs::Calls();
  // The table of system calls is shared by the whole process. It is saved first and put back
  // before the checks, so that the failing write reaches the export and nothing after it.
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
  const export_outcome full =
      export_companies_to_file(site.get(), path, Settings("nm|adr|phns|eml|www", 2, true, false, "\t"), WholeList());
  brz::fs::Calls() = saved;
  EXPECT_EQ(full.error, &kExportNoFile);
  EXPECT_EQ(FileBytes(path), "old");
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  // A temporary file named after the destination would raise the count above one, so this checks
  // that the failed exports cleaned up after themselves.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("old.txt", 0) == 0; }),
            1);
}

// Kills the process when the progress reaches half the list.
class killing_progress : public SysMessage {
 public:
  void PROGRESS_BAR_SET_pos(int percentage) override {
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to tidy up, just as
    // in a real crash halfway through.
    if (percentage >= 50) std::raise(SIGKILL);
  }
};

TEST_F(CompanyExportTest, AKilledExportLeavesTheDestinationAsItWas) {
  // The threadsafe style starts the test program anew for the child, instead of going on from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = Path("dest.txt");
  company_test::WriteFile(path, "old");
  // If the progress does not reach 50, the child ends through exit(0), which is not the expected
  // signal, and the test fails instead of passing unnoticed.
  EXPECT_EXIT(
      {
        auto site = Site();
        killing_progress progress;
        set_current_SysMessage(&progress);
        export_companies_to_file(site.get(), path, Settings("nm|adr", 1, false, false, "\t"), WholeList());
        std::exit(0);
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(FileBytes(path), "old");
  size_t entries = 0;
  for (const auto& e : stdfs::directory_iterator(dir_)) entries += e.path().filename().string().rfind("dest", 0) == 0;
  // The child could not clean up, so this looks for a partial file left beside dest.txt under a
  // name that starts alike.
  EXPECT_EQ(entries, 1u);
}

}  // namespace
