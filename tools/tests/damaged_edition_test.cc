// A damaged demonstration edition, walked through the headless driver: for each kind of damage, on
// a fresh copy of the edition, the page that needs the damaged part names the damage and gives no
// answer from it (no list of companies, no "nothing found"), a database whose description, map or
// containers are damaged does not open and the database panel says why, the log names the file and
// the check, no file of the edition changes (sha256 before and after), and brz_drive
// --check-database reports the damage with a non-zero status (0 on the whole edition); damage written
// after a pass of the checks was kept for later processes is told as well.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

constexpr char kEdition[] = "e00000001";
constexpr char kOpen[] = "usr_data=OPENDB(disk,e00000001)";
// A word search that finds companies in the whole demonstration edition.
constexpr char kFullSearch[] = "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893";
constexpr char kProductSearch[] = "CMD=SEARCHNOW&SEARCHTYPE=PS&SearchText=abrasive";
constexpr char kNameSearch[] = "CMD=SEARCHNOW&SEARCHTYPE=CompName&SearchText=crafty";
constexpr char kProductsGuide[] = "usr_data=sbox_to_PS";
constexpr char kGeographyGuide[] = "usr_data=INITIAL&ZONE=GEO";
// A company number the map does not hold: the re-registration table is asked.
constexpr char kOldCompany[] = "usr_data=VCo(DEMO,999,)";

// The texts of the answers.
constexpr char kFound[] = "найдено компаний";
constexpr char kNothingFound[] = "ничего не найдено";
// The database panel offers the edition to open.
constexpr char kPanelOffer[] = "OPENDB(disk,e00000001)";
constexpr char kDatabaseName[] = "\"Brazenhall demonstration database\"";

// A count of companies in a guide's column.
bool HoldsCompanyCount(const std::string& page) {
  static const std::regex count("CLASS=\"gdAddCol\"[^>]*>[0-9]");
  return std::regex_search(page, count);
}

enum class damage { kHalf, kCutTo7, kZero120At, kMaxCountAt, kLinkToPasswd };

struct damage_case {
  const char* name;
  const char* file;
  damage kind;
  int64_t offset;         // for kZero120At and kMaxCountAt
  const char* request;    // the request that needs the part (after OPENDB); null: OPENDB alone
  const char* message;    // what the page says of the damage
  const char* check;      // what the log and the check command name
  bool core;              // the database does not open
};

// Every edition file with its sha256 (links followed), one a line; with `only`, the lines of the
// files that `only` names (the engine may add its page cache to the edition's patrns/).
std::string EditionHashes(const std::string& folder, const std::string& edition, const std::string& only = "") {
  brz::SpawnRequest hash;
  hash.argv = {"sh", "-c", "cd \"$0\" && find . -type f -o -type l | LC_ALL=C sort | xargs -d '\\n' sha256sum", edition};
  hash.output_file = folder + "/hash.out";
  hash.error_file = folder + "/hash.err";
  int32_t code = -1;
  EXPECT_TRUE(RunProgram(hash, 60000, &code));
  EXPECT_EQ(code, 0) << ReadFile(hash.error_file);
  if (only.empty()) return ReadFile(hash.output_file);
  std::string kept;
  for (const std::string& line : Lines(ReadFile(hash.output_file))) {
    const std::string name = line.substr(line.find("  ") + 2);
    if (Holds(only, "  " + name + "\n")) kept += line + "\n";
  }
  return kept;
}

void Damage(const std::string& path, const damage_case& c) {
  std::error_code error;
  const auto size = static_cast<int64_t>(stdfs::file_size(path, error));
  ASSERT_FALSE(error) << path;
  switch (c.kind) {
    case damage::kHalf:
      stdfs::resize_file(path, static_cast<uintmax_t>(size / 2));
      break;
    case damage::kCutTo7:
      stdfs::resize_file(path, 7);
      break;
    case damage::kZero120At:
    case damage::kMaxCountAt: {
      ASSERT_LE(c.offset + (c.kind == damage::kZero120At ? 120 : 4), size) << c.name;
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.offset);
      if (c.kind == damage::kZero120At) {
        const std::string zeros(120, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
      } else {
        file.write("\xff\xff\xff\x7f", 4);
      }
      ASSERT_TRUE(file.good()) << c.name;
      break;
    }
    case damage::kLinkToPasswd:
      stdfs::remove(path);
      stdfs::create_symlink("/etc/passwd", path);
      break;
  }
}

class DamagedEditionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TestFolder("damaged_edition");
    ProgramOptions options;
    options.demo = true;
    ASSERT_TRUE(AssembleProgram(Program(), options));
    stdfs::copy(Edition(), folder_->path() + "/pristine", stdfs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static std::string Program() { return folder_->path() + "/program"; }
  static std::string Edition() { return Program() + "/db/" + kEdition; }

  // A fresh copy of the whole edition in the program folder, and an empty log.
  static void FreshEdition() {
    stdfs::remove_all(Edition());
    stdfs::copy(folder_->path() + "/pristine", Edition(), stdfs::copy_options::recursive);
    WriteFile(Program() + "/log/brz9.log", "");
  }

  // The page of OPENDB and the request (none: the page of OPENDB).
  static std::string Answer(const char* request) {
    std::vector<std::string> args = {"--drive=fixed", "--cat", Program(), kOpen};
    if (request != nullptr) args.push_back(request);
    ProgramRun run = Drive(folder_->path(), args);
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  static ProgramRun CheckCommand() { return Drive(folder_->path(), {"--check-database", Edition()}); }

  static TestFolder* folder_;
};

TestFolder* DamagedEditionTest::folder_ = nullptr;

TEST_F(DamagedEditionTest, TheWholeEditionAnswersAndChecksWhole) {
  FreshEdition();
  const std::string page = Answer(kFullSearch);
  EXPECT_TRUE(Holds(page, kFound)) << page;
  EXPECT_FALSE(Holds(page, "поврежден"));
  EXPECT_TRUE(HoldsCompanyCount(Answer(kProductsGuide)));
  EXPECT_FALSE(Holds(EngineLog(Program()), "- damaged"));
  const ProgramRun check = CheckCommand();
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_FALSE(Holds(check.out, "DAMAGED")) << check.out;
  EXPECT_TRUE(Holds(check.out, Edition() + ": whole")) << check.out;
}

TEST_F(DamagedEditionTest, EachDamageIsToldNotAnsweredAndReported) {
  const char* map_damaged = "Список компаний базы данных";
  const char* containers_damaged = "Записи компаний базы данных";
  const char* description_damaged = "Описание базы данных";
  const char* index_damaged = "Словарный индекс базы данных";
  const char* relevance_damaged = "Индекс релевантности базы данных";
  const char* links_damaged = "Таблица связей базы данных";
  const char* products_damaged = "Классификатор продукции базы данных";
  const char* geography_damaged = "Географический справочник базы данных";
  const char* registrator_damaged = "Таблица перерегистрации базы данных";
  const std::vector<damage_case> cases = {
      // The core files: the database does not open.
      {"map cut to half", "map.bin", damage::kHalf, 0, nullptr, map_damaged, "ord_def.bin: one rank per company", true},
      {"containers cut to half", "cnt[0].bin", damage::kHalf, 0, nullptr, containers_damaged,
       "cnt[0].bin: ends with the close of a tree", true},
      {"description header zeroed", "brz9.bin", damage::kZero120At, 0, nullptr, description_damaged,
       "brz9.bin: signature and check text", true},
      {"description range table position 0x7fffffff", "brz9.bin", damage::kMaxCountAt, 267, nullptr,
       description_damaged, "brz9.bin: range table at 2147483647: inside the file", true},
      {"map a link to /etc/passwd", "map.bin", damage::kLinkToPasswd, 0, nullptr, map_damaged,
       "map.bin: a plain file", true},
      {"description a link to /etc/passwd", "brz9.bin", damage::kLinkToPasswd, 0, nullptr, description_damaged,
       "brz9.bin: a plain file", true},
      // Each index file cut to 7 bytes.
      {"kwd2.ln0 cut", "kwd2.ln0", damage::kCutTo7, 0, kFullSearch, index_damaged, "kwd2.ln0: length", false},
      {"kwd2.ln1 cut", "kwd2.ln1", damage::kCutTo7, 0, kFullSearch, index_damaged, "kwd2.ln1: length", false},
      {"kwd1.ln0 cut", "kwd1.ln0", damage::kCutTo7, 0, kNameSearch, index_damaged, "kwd1.ln0: length", false},
      {"kwd1.ln1 cut", "kwd1.ln1", damage::kCutTo7, 0, kNameSearch, index_damaged, "kwd1.ln1: length", false},
      {"rlv.ln0 cut", "rlv.ln0", damage::kCutTo7, 0, kProductSearch, relevance_damaged, "rlv.ln0: length", false},
      {"rlv.ln1 cut", "rlv.ln1", damage::kCutTo7, 0, kProductSearch, relevance_damaged, "rlv.ln1: length", false},
      {"mlink.ln0 cut", "mlink.ln0", damage::kCutTo7, 0, kProductsGuide, links_damaged, "mlink.ln0: length", false},
      {"mlink.ln1 cut", "mlink.ln1", damage::kCutTo7, 0, kProductsGuide, links_damaged, "mlink.ln1: length", false},
      {"itg0.ln0 cut", "itg0.ln0", damage::kCutTo7, 0, kProductsGuide, products_damaged, "itg0.ln0: length", false},
      {"kwd2.ln0 a link to /etc/passwd", "kwd2.ln0", damage::kLinkToPasswd, 0, kFullSearch, index_damaged,
       "kwd2.ln0: a plain file", false},
      // Block headers zeroed.
      {"co_reg.bin block header zeroed", "co_reg.bin", damage::kZero120At, 0, kOldCompany, registrator_damaged,
       "co_reg.bin: block header at 0: label", false},
      {"geo.bin item block header zeroed", "geo.bin", damage::kZero120At, 176, kGeographyGuide, geography_damaged,
       "geo.bin: block header at 176: label", false},
      {"themes.bin item block header zeroed", "themes.bin", damage::kZero120At, 176, kProductsGuide,
       products_damaged, "themes.bin: block header at 176: label", false},
      {"dravent.bin text block header zeroed", "dravent.bin", damage::kZero120At, 448, kProductsGuide,
       products_damaged, "dravent.bin: block header at 448: label", false},
      {"frpr.bin index block header zeroed", "frpr.bin", damage::kZero120At, 324, kProductsGuide, products_damaged,
       "frpr.bin: block header at 324: label", false},
      // Counts set to 0x7fffffff.
      {"co_reg.bin last page 0x7fffffff", "co_reg.bin", damage::kMaxCountAt, 44, kOldCompany, registrator_damaged,
       "co_reg.bin: block header at 0: pages inside the file", false},
      {"geo.bin items on the last page 0x7fffffff", "geo.bin", damage::kMaxCountAt, 176 + 52, kGeographyGuide,
       geography_damaged, "geo.bin: block header at 176: page and item sizes", false},
      {"frpr.bin last language entry 0x7fffffff", "frpr.bin", damage::kMaxCountAt, 320, kProductsGuide,
       products_damaged, "frpr.bin: index of the last language entry", false},
      {"geo.bin a link to /etc/passwd", "geo.bin", damage::kLinkToPasswd, 0, kGeographyGuide, geography_damaged,
       "geo.bin: a plain file", false},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEdition();
    Damage(Edition() + "/" + c.file, c);
    const std::string before = EditionHashes(folder_->path(), Edition());

    const std::string page = Answer(c.request);
    EXPECT_TRUE(Holds(page, std::string(c.message) + " " + kDatabaseName) ||
                Holds(page, std::string(c.message) + " \"" + kEdition + "\""))
        << page;
    EXPECT_FALSE(Holds(page, kFound)) << "an answer from the damaged part";
    // A guide asked for shows no counts when a part it needs is damaged (a failed search may show
    // the guide of the whole parts instead).
    if (c.request == kProductsGuide || c.request == kGeographyGuide) {
      EXPECT_FALSE(HoldsCompanyCount(page)) << "company counts from a damaged part";
    }
    EXPECT_FALSE(Holds(page, kNothingFound)) << "the damage answered as \"nothing found\"";
    EXPECT_EQ(Holds(page, kPanelOffer), c.core) << "the database panel answers only a database that does not open";
    EXPECT_TRUE(PagePasses(folder_->path(), "damage.htm", page));
    const std::string log = EngineLog(Program());
    EXPECT_TRUE(Holds(log, c.check) && Holds(log, "- damaged")) << log.substr(0, 4000);

    const ProgramRun check = CheckCommand();
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_TRUE(Holds(check.out, std::string("DAMAGED ") + c.check)) << check.out;
    EXPECT_TRUE(Holds(check.out, Edition() + ": damaged")) << check.out;

    EXPECT_EQ(EditionHashes(folder_->path(), Edition(), before), before) << "an edition file changed";
  }
}

// A pass of the quick checks is kept by one process for the next ones once the edition has been
// left alone for a while; damage written after it, in place at the same length and with the file's
// time set back, is told as before.
TEST_F(DamagedEditionTest, DamageWrittenAfterAKeptPassIsTold) {
  FreshEdition();
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const auto kept_files = [] {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(Program() + "/patrns")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("edition_checks_", 0) == 0) names.push_back(name);
    }
    return names;
  };
  EXPECT_TRUE(kept_files().empty());
  EXPECT_TRUE(Holds(Answer(kFullSearch), kFound));
  ASSERT_EQ(kept_files().size(), 1u);
  EXPECT_TRUE(Holds(Answer(kFullSearch), kFound));

  struct in_place_case {
    const char* name;
    const char* file;
    int64_t offset;
    int64_t size;  // -1: to the file's end
    char byte;
    const char* request;
    const char* message;
    const char* check;
  };
  const std::vector<in_place_case> cases = {
      {"the word index's ranges overwritten", "kwd2.ln0", 0, -1, '\xff', kFullSearch, "Словарный индекс базы данных",
       "kwd2.ln0: ranges inside kwd2.ln1"},
      {"the description's header zeroed", "brz9.bin", 0, 120, '\0', nullptr, "Описание базы данных",
       "brz9.bin: signature and check text"},
  };
  for (const in_place_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Edition() + "/" + c.file;
    const auto time = stdfs::last_write_time(path);
    const int64_t size = c.size >= 0 ? c.size : static_cast<int64_t>(stdfs::file_size(path)) - c.offset;
    {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.offset);
      const std::string bytes(static_cast<size_t>(size), c.byte);
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(file.good());
    }
    stdfs::last_write_time(path, time);
    WriteFile(Program() + "/log/brz9.log", "");
    const std::string page = Answer(c.request);
    EXPECT_TRUE(Holds(page, std::string(c.message) + " " + kDatabaseName) ||
                Holds(page, std::string(c.message) + " \"" + kEdition + "\""))
        << page;
    EXPECT_FALSE(Holds(page, kFound));
    const std::string log = EngineLog(Program());
    EXPECT_TRUE(Holds(log, c.check) && Holds(log, "- damaged")) << log.substr(0, 4000);
  }
}

TEST_F(DamagedEditionTest, TheCheckCommandRefusesAFolderWithoutAnEdition) {
  const ProgramRun check = Drive(folder_->path(), {"--check-database", folder_->path() + "/nowhere"});
  EXPECT_EQ(check.code, 1) << check.out;
  EXPECT_TRUE(Holds(check.out, "no edition")) << check.out;
}

}  // namespace
}  // namespace brz_test
