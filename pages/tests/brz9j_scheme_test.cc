// Tests of the page scheme: the home page without a database written from the project's template
// set (texts, shown and hidden elements, footer, the page check), the answers reached through
// every base, the menu-box store, the element and span corrections on small fixture templates.
#include "pages/brz9j_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/editions.h"
#include "model/demo_edition_builder.h"
#include "model/geo_guide.h"
#include "model/zeq_database.h"
#include "platform/file_system.h"
#include "storage/fa_priv_ini_file.h"

#include "html/htm_bin_processor.h"
#include "html/menu_box.h"
#include "html/tests/test_sinks.h"
#include "pages/search_area_box.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::CheckPages;
using pages_test::ReadFile;
using pages_test::SchemeTest;
using pages_test::WriteFile;

// The start tag of the element with that id ("" when absent).
std::string StartTag(const std::string& page, const std::string& id) {
  // Both kinds of quotes are tried because the pages write attributes with either; double quotes
  // win when both occur.
  for (const std::string quote : {"\"", "'"}) {
    const size_t at = page.find("id=" + quote + id + quote);
    if (at == std::string::npos) continue;
    // The tag is found from its id outwards: back to the nearest "<" and on to the nearest ">".
    // Both ends are included, so positions 10 and 20 give 11 characters.
    const size_t open = page.rfind('<', at);
    const size_t close = page.find('>', at);
    return page.substr(open, close - open + 1);
  }
  return "";
}

// Every test here starts with the static page name "index" on a site without a database; a test
// that wants another page changes the kind or the name before it writes.
class HomePageTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    scheme_site_->static_page = "index";
  }
};

TEST_F(HomePageTest, HomeWithoutDatabaseHasTheHeaderTextsAndTheEmptyFooter) {
  const std::string path = WritePage("home");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("Brazenhall (version 9, release 23, Single, Off-line)"), std::string::npos);
  EXPECT_NE(page.find(">130'000<"), std::string::npos);
  EXPECT_NE(page.find(">03-11-2007<"), std::string::npos);
  // The two blocks are a pair of which one is shown: without a database the "on" block is hidden
  // and the "off" block displayed.
  EXPECT_NE(StartTag(page, "div_db_is_on").find("style=\"display:none;\""), std::string::npos)
      << StartTag(page, "div_db_is_on");
  EXPECT_NE(StartTag(page, "div_db_is_off").find("style=\"display:block;\""), std::string::npos)
      << StartTag(page, "div_db_is_off");
  EXPECT_NE(page.find("id=\"brz_empty_footer\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"database_footer\""), std::string::npos);
  EXPECT_NE(page.find("id=\"BRZ_TOP_online_info\""), std::string::npos);
  EXPECT_EQ(page.find("background-color:red"), std::string::npos);
  EXPECT_EQ(page.find("Error! file"), std::string::npos);
  EXPECT_EQ(page.find("ERROR: "), std::string::npos);
  EXPECT_EQ(scheme_site_->kind, 1) << "a static page name makes page kind -1 a static page";
  // A Russian word of the index page, stored in Windows-1251, reads right in the UTF-8 page.
  EXPECT_NE(page.find("Добро пожаловать"), std::string::npos);
  EXPECT_NE(page.find("найти"), std::string::npos) << "the search button's talk text";
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(HomePageTest, DatabaseChoicePageWithoutDatabase) {
  // Kind 2 decides the page although SetUp() has left the static page name "index" on the site:
  // the setup block appears and the usual header table does not.
  scheme_site_->kind = 2;
  const std::string path = WritePage("choice");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("id=\"div_setup1\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"tbl_header\""), std::string::npos);
  EXPECT_NE(page.find("Brazenhall (version 9, release 23, Single, Off-line)"), std::string::npos);
  EXPECT_NE(page.find(">130'000<"), std::string::npos);
  EXPECT_NE(page.find(">03-11-2007<"), std::string::npos);
  EXPECT_NE(StartTag(page, "div_db_is_on").find("style=\"display:none;\""), std::string::npos);
  EXPECT_NE(StartTag(page, "div_db_is_off").find("style=\"display:block;\""), std::string::npos);
  EXPECT_NE(page.find("id=\"brz_empty_footer\""), std::string::npos);
  EXPECT_NE(page.find("<DIV ID=\"sznBody\""), std::string::npos) << "the zones are the body";
  EXPECT_EQ(page.find("background-color:red"), std::string::npos);
  EXPECT_EQ(page.find("Error! file"), std::string::npos);
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(HomePageTest, IndexPageHasNoGoHomeAnchorAndOtherPagesDo) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  // One scheme serves all the checks, since show_go_home() reads the site's kind, page name and
  // setup flag anew at each call.
  scheme_site_->kind = 1;
  EXPECT_FALSE(scheme.show_go_home());
  scheme_site_->static_page = "about";
  EXPECT_TRUE(scheme.show_go_home());
  // The setup flag takes the anchor away even from a page that otherwise has it.
  scheme_site_->setup = true;
  EXPECT_FALSE(scheme.show_go_home());
  scheme_site_->setup = false;
  // The page name is still "about" here, so the missing anchor comes from the kinds 2 and 3
  // themselves.
  for (int16_t kind : {2, 3}) {
    scheme_site_->kind = kind;
    EXPECT_FALSE(scheme.show_go_home()) << kind;
  }
  scheme_site_->kind = 13;
  EXPECT_TRUE(scheme.show_go_home());
}

TEST_F(HomePageTest, EveryAnswerIsReachedThroughEachBase) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  // Both flags are set after the scheme was built; the header text and the answers below must
  // still follow them.
  scheme_site_->multiuser = true;
  scheme_site_->online_flag = true;
  // The scheme has several bases, and each pointer to one of them must lead to the scheme's own
  // overrides. The tests call through the corrector, the abstract scheme and the element in turn,
  // all on the same object.
  htm_bin_corrector* corrector = &scheme;
  brz9j_scheme_abs* abs = &scheme;
  char text[256] = "x";
  uint8_t language = 0;
  ASSERT_TRUE(corrector->on_span_text("BRZ_TOP_hdr", text, sizeof text, &language));
  EXPECT_STREQ(text, "Brazenhall (version 9, release 23, Multiuser, Online)");
  EXPECT_EQ(language, 2);
  EXPECT_TRUE(abs->is_multiuser());
  EXPECT_TRUE(abs->is_online());
  // The element part writes the whole page.
  RecordingSink out;
  html_element_abs* element = &scheme;
  element->write_content(&out);
  EXPECT_NE(out.text().find("id=\"tbl_header\""), std::string::npos);
  EXPECT_NE(out.text().find("id=\"tbl_body\""), std::string::npos);
}

TEST_F(HomePageTest, ConvertTextCopiesForLanguageZeroAndCharsetPages) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  const std::string russian = site_test::Russian("найти");
  char out[64];
  // The answer tells whether the text was converted: language 18 turns the single-byte Russian
  // text into UTF-8 and gives true.
  EXPECT_TRUE(scheme.convert_text(out, sizeof out, russian.c_str(), 18));
  EXPECT_STREQ(out, "найти");
  // Language 0 copies the bytes as they are and answers false; the buffer is filled all the same.
  EXPECT_FALSE(scheme.convert_text(out, sizeof out, russian.c_str(), 0));
  EXPECT_EQ(std::string(out), russian);
  // A page with a charset of its own takes the stored bytes without conversion, even for language
  // 18.
  user_->charset = "windows-1251";
  EXPECT_FALSE(scheme.convert_text(out, sizeof out, russian.c_str(), 18));
  EXPECT_EQ(std::string(out), russian);
  user_->charset = nullptr;
}

// The looks at the scheme's template files (brz_image and brz9j), by name, counted.
int g_template_looks = 0;
bool IsSchemeTemplate(const char* path) {
  const std::string name = std::filesystem::path(path).filename().string();
  // A find from the end limited to position 0 is a test of the beginning, so any file whose name
  // starts with either prefix counts, source and compiled alike.
  return name.rfind("brz_image", 0) == 0 || name.rfind("brz9j", 0) == 0;
}
int CountedOpen(const char* path, int how) {
  // Only the count is added; the real call does the work, so the page comes out as it would
  // without the counter.
  if (IsSchemeTemplate(path)) ++g_template_looks;
  return brz::fs::RealCalls().open(path, how);
}
int CountedStat(const char* path, brz::fs::FileStat* out) {
  if (IsSchemeTemplate(path)) ++g_template_looks;
  return brz::fs::RealCalls().stat(path, out);
}

// The scheme's template set, kept from one page to the next, comes back with what was known of its
// files: while nothing changes in their folders, a page looks at none of them.
TEST_F(HomePageTest, TheNextPagesLookAtNoTemplateFileWhileTheirFoldersStayAsTheyWere) {
  namespace stdfs = std::filesystem;
  // The cache folder is placed below the test's own root, so nothing kept there by other runs can
  // change the counts.
  module_test::ScopedEnv cache("XDG_CACHE_HOME", (root_ + "/cache").c_str());
  stdfs::create_directories(root_ + "/cache/brazenhall");
  // Writes one home page with the counting calls in place and gives the number of looks. The
  // counter starts at 0 each time, so every answer belongs to one page alone.
  const auto looks = [&] {
    g_template_looks = 0;
    brz::fs::Calls().open = CountedOpen;
    brz::fs::Calls().stat = CountedStat;
    const std::string page = ReadFile(WritePage("home"));
    // The real calls are put back before the checks, so later file work in the test or its fixture
    // is not counted.
    brz::fs::Calls() = brz::fs::RealCalls();
    EXPECT_NE(page.find("Добро пожаловать"), std::string::npos);
    return g_template_looks;
  };
  // Installed long ago and compiled by a first page, as an installed program's set is.
  const auto age = [&](const std::string& extension, int minutes) {
    // Sets the time of each file with this extension in the program's patterns folder to that many
    // minutes ago.
    for (const auto& entry : stdfs::directory_iterator(root_ + "/patrns")) {
      if (entry.path().extension() == extension) {
        stdfs::last_write_time(entry.path(), stdfs::file_time_type::clock::now() - std::chrono::minutes(minutes));
      }
    }
  };
  // The sources are made older (60 minutes) than the compiled files will be (30), so the compiled
  // files stay the newer ones and remain in use.
  age(".htm", 60);
  EXPECT_GT(looks(), 0) << "the first page compiles the set";
  // The compiled files exist only after the first page. Setting their times is itself a change, so
  // the next page has to look once more before the count can fall to 0.
  age(".bin", 30);
  EXPECT_GT(looks(), 0) << "the page after the times were set looks at the files";
  for (int page = 0; page < 3; ++page) EXPECT_EQ(looks(), 0) << "page " << page;
  // The new file is no template at all; the change of its folder alone is enough to make the next
  // page look at the templates again.
  WriteFile(root_ + "/patrns/other.txt", "x");
  EXPECT_GT(looks(), 0) << "a change in the folder is looked at";
}

TEST_F(HomePageTest, The65thMenuBoxIsRefused) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  for (int i = 0; i < brz9j_scheme_abs::kMaxMenuBoxes; ++i) {
    brz9_menu_box* box = scheme.new_menu_box();
    ASSERT_NE(box, nullptr) << i;
    // The names count from 1 while the index counts from 0: the first box is x41, and with 64
    // boxes the last is x464.
    EXPECT_EQ(std::string(box->box_name()), "x4" + std::to_string(i + 1));
  }
  // The refusal gives null, leaves the last index at the maximum less one, and writes a line to
  // the log.
  EXPECT_EQ(scheme.new_menu_box(), nullptr);
  EXPECT_EQ(scheme.last_menu_box(), brz9j_scheme_abs::kMaxMenuBoxes - 1);
  EXPECT_NE(ReadFile(root_ + "/test.log").find("a further box is refused"), std::string::npos);
}

}  // namespace

namespace {

using module_test::ScopedEnv;

// Every file name below a folder (names only).
std::vector<std::string> NamesBelow(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that does not exist gives an empty list; the iterator below would throw on it.
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Tests of pages of kind 1 over an edition folder "ed1" that starts without any page. A test
// writes its pages into edition_patterns_, sets the name on the site and reads the result through
// Body(). The site holds a plain pointer to the editions manager, which the fixture owns.
class StaticPageTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    scheme_site_->kind = 1;
    editions_ = std::make_unique<brz_editions_mgr>(module_.get(), user_.get(), nullptr, nullptr,
                                                   (root_ + "/db").c_str(), "");
    editions_->set_current_folder("ed1", nullptr);
    scheme_site_->editions = editions_.get();
    edition_patterns_ = root_ + "/db/ed1/patrns";
    std::filesystem::create_directories(edition_patterns_);
  }
  void TearDown() override {
    // The site's pointer goes first, so that it does not point to a destroyed manager while the
    // base fixture is taken down.
    scheme_site_->editions = nullptr;
    editions_.reset();
    SchemeTest::TearDown();
  }
  // The page body of the current static page.
  std::string Body(bool* answer = nullptr) {
    // Page and scheme are built anew for every call, as for a new request; what carries over from
    // one call to the next is the site, the module and the files.
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    RecordingSink out;
    const bool written = scheme.write_body_content(&out);
    // The answer of write_body_content() is separate from the text: a page can write a message and
    // still answer false.
    if (answer != nullptr) *answer = written;
    return out.text();
  }

  std::unique_ptr<brz_editions_mgr> editions_;
  std::string edition_patterns_;
  ScopedEnv cache_{"XDG_CACHE_HOME", nullptr};
};

TEST_F(StaticPageTest, OutsideNamesAndMissingPagesFallBackInRunMode6) {
  ScopedEnv cache("XDG_CACHE_HOME", (root_ + "/cache").c_str());
  // The parent of the root is where "../../x" leads from the program's patterns folder:
  // root/patrns/../../x is x beside the root. The file written there would be found if the name
  // were followed.
  const std::string outside = std::filesystem::path(root_).parent_path().string();
  WriteFile(outside + "/x.htm", "<div id=\"page_content\">OUTSIDE</div>");
  // The flag chooses the default page: def_index_zeq for true, def_index_dravent for false, each
  // with its own logo.
  for (const bool foreign : {true, false}) {
    scheme_site_->foreign = foreign;
    // Set within the loop because the call of Body() replaces the name on the site with that of
    // the default page.
    scheme_site_->static_page = "../../x";
    bool answer = false;
    const std::string body = Body(&answer);
    const std::string expected = foreign ? "def_index_zeq" : "def_index_dravent";
    EXPECT_TRUE(answer);
    EXPECT_EQ(scheme_site_->static_page, expected);
    EXPECT_NE(body.find("О справочнике"), std::string::npos) << body;
    EXPECT_EQ(body.find("OUTSIDE"), std::string::npos);
    EXPECT_NE(body.find("/patrns/../pic/logo_" + std::string(foreign ? "zeq" : "dravent") + ".png"),
              std::string::npos)
        << body;
  }
  // Neither a compiled x.bin nor a copy of x.htm may have been made. The outside folder includes
  // the root, so its one x.htm is the file this test wrote, and the cache must hold none.
  for (const std::string& folder : {outside, root_ + "/cache"}) {
    const auto names = NamesBelow(folder);
    EXPECT_FALSE(Holds(names, "x.bin")) << folder;
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("x.htm")), folder == outside ? 1 : 0);
  }
  // A page missing from the edition is taken from the program folder in the same way.
  scheme_site_->static_page = "about";
  EXPECT_NE(Body().find("О справочнике"), std::string::npos);
  // The loop ended with the flag at false, hence the dravent page.
  EXPECT_EQ(scheme_site_->static_page, "def_index_dravent");
}

TEST_F(StaticPageTest, EditionPagesComeFromTheEditionFolder) {
  // The picture has a relative address, which must be resolved against the edition's patterns
  // folder and not the program's.
  WriteFile(edition_patterns_ + "/about.htm",
            "<html><body><div id=\"page_content\"><img src=\"img/a.png\"><a href=\"prices.htm\">p</a>"
            "</div></body></html>");
  scheme_site_->static_page = "about";
  const std::string body = Body();
  EXPECT_NE(body.find("src=\"" + edition_patterns_ + "/img/a.png\""), std::string::npos) << body;
  // The link to prices.htm becomes the page command with the bare name, whether or not such a page
  // exists in the edition.
  EXPECT_NE(body.find("view_SttPage(prices,B)"), std::string::npos) << body;
  // A page that was found keeps its name on the site; only the fallback replaces it.
  EXPECT_EQ(scheme_site_->static_page, "about");
}

// The set of a static page stays open from one page to the next while its files are as they were;
// an edit of its source shows on the next page.
TEST_F(StaticPageTest, AnEditedEditionPageShowsOnTheNextPage) {
  namespace stdfs = std::filesystem;
  const std::string source = edition_patterns_ + "/about.htm";
  const auto ago = [](int minutes) {
    return stdfs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  };
  WriteFile(source, "<html><body><div id=\"page_content\">FIRST</div></body></html>");
  // The times are set by hand to fix the order of the files without waiting: source 60 minutes
  // old, compiled file 30, edited source 10.
  stdfs::last_write_time(source, ago(60));
  scheme_site_->static_page = "about";
  // An assertion, since the next step sets the time of about.bin, which this first page has to
  // produce.
  ASSERT_NE(Body().find("FIRST"), std::string::npos);
  // Settled files: the set is kept after this page and used again by the next ones.
  stdfs::last_write_time(edition_patterns_ + "/about.bin", ago(30));
  for (int page = 0; page < 3; ++page) EXPECT_NE(Body().find("FIRST"), std::string::npos) << page;
  WriteFile(source, "<html><body><div id=\"page_content\">SECOND</div></body></html>");
  // At 10 minutes the edited source is newer than the compiled file of 30 minutes ago, so it must
  // be compiled again, although its time lies in the past.
  stdfs::last_write_time(source, ago(10));
  // The second round shows that the page after the edit does not fall back to the set kept from
  // the first text.
  for (int page = 0; page < 2; ++page) {
    const std::string body = Body();
    EXPECT_NE(body.find("SECOND"), std::string::npos) << page << ": " << body;
    EXPECT_EQ(body.find("FIRST"), std::string::npos) << page;
  }
}

TEST_F(StaticPageTest, RunModeTable) {
  // Run modes 2 and 3 always show the program's default page.
  localiser_->set_run_mode(rtMode_INET_HDD_RUN_ONLY);
  // The program folder does have an index page, as the next block shows, yet the name is replaced
  // by the default page's.
  scheme_site_->static_page = "index";
  std::string body = Body();
  EXPECT_EQ(scheme_site_->static_page, "def_index_zeq");
  EXPECT_NE(body.find("О справочнике"), std::string::npos);
  // Run mode 1 reads the program folder; a missing page writes the folder between two breaks.
  localiser_->set_run_mode(rtMode_INET_PURE);
  // The name has to be given again because the page before has replaced it.
  scheme_site_->static_page = "index";
  EXPECT_NE(Body().find("Добро пожаловать"), std::string::npos);
  scheme_site_->static_page = "missing";
  bool answer = true;
  body = Body(&answer);
  // In this run mode a missing page has no default to fall back on: the answer is false, and the
  // body names the folder that was searched.
  EXPECT_FALSE(answer);
  EXPECT_NE(body.find("<br>" + root_ + "/patrns<br>"), std::string::npos) << body;
  // No name: nothing more than the message blocks.
  scheme_site_->static_page = "";
  EXPECT_EQ(Body(&answer), "");
  EXPECT_FALSE(answer);
}

TEST_F(StaticPageTest, FooterByDatabaseAndRunMode) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  RecordingSink out;
  // The site has an editions manager here but no database, so the empty footer is written, and the
  // answer is still true.
  EXPECT_TRUE(scheme.write_body_footer(&out));
  EXPECT_NE(out.text().find("id=\"brz_empty_footer\""), std::string::npos);
}

}  // namespace

namespace {

// The demonstration edition, built once for the suite, opened as the site's database.
class OpenDatabaseTest : public SchemeTest {
 protected:
  static void SetUpTestSuite() {
    *built_ = ::testing::TempDir() + "pages_demo_" + std::to_string(::getpid());
    // The process number in the name keeps runs at the same time apart; a folder left by an
    // earlier process with that number is removed first.
    std::filesystem::remove_all(*built_);
    demo_edition_options options;
    options.sources = pages_test::SourceRoot() + "/demo";
    options.database = *built_;
    options.companies = 20;
    demo_edition_summary summary;
    // A failed build is marked by an empty path. SetUp() then stops each test with the stored
    // error text, and the suite's end has nothing to remove.
    if (!build_demo_edition(options, &summary, error_.get())) built_->clear();
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }
  // Gives each test its own copy of the built edition, because some tests change it: one removes
  // the logo, another rewrites the geography file.
  void SetUp() override {
    SchemeTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *error_;
    database_folder_ = root_ + "/db/demo";
    // Copying over files that exist would throw, so the target has to be gone first.
    std::filesystem::remove_all(database_folder_);
    std::filesystem::copy(*built_, database_folder_, std::filesystem::copy_options::recursive);
    const std::string edition = database_folder_ + "/" + kDemoEditionFolder;
    std::filesystem::copy(pages_test::TemplatesFolder() + "/edition", edition,
                          std::filesystem::copy_options::recursive);
    // The start date is written as an edition's own file and comes back on the home page as the
    // date of the database.
    WriteFile(edition + "/cur_edt.inf", "[ON]\r\nstart_date=01-02-2026\r\n");
    WriteFile(root_ + "/db.ini", "[DB]\nfolder=" + database_folder_ + "\n");
    // Loaded before the database is built, since the database is given the address of this setup
    // and the name of its section "DB".
    ASSERT_EQ(setup_.Load((root_ + "/db.ini").c_str()), 1);
    database_ = std::make_unique<zeq_database>(module_.get(), user_->block_pool(), &setup_, 18, "DB");
    // The current folder must be chosen first: open_info() below is given the path that follows
    // from this choice.
    database_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    ASSERT_TRUE(database_->open_info(nullptr, database_->get_editions()->cur_edition_folder()));
    scheme_site_->database = database_.get();
    scheme_site_->editions = database_->get_editions();
    scheme_site_->static_page = "index";
    edition_patterns_ = edition + "/patrns";
  }
  void TearDown() override {
    // Both pointers are cleared before the database goes; the editions manager was obtained from
    // the database and is not to be used after it.
    scheme_site_->database = nullptr;
    scheme_site_->editions = nullptr;
    database_.reset();
    SchemeTest::TearDown();
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> error_ = std::make_unique<std::string>();
  std::string database_folder_;
  std::string edition_patterns_;
  fa_PrivIniFile setup_;
  std::unique_ptr<zeq_database> database_;
};

TEST_F(OpenDatabaseTest, HomeOfAnInstalledEdition) {
  const std::string path = WritePage("home_db");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("<span id=\"db_size_txt\">20</span>"), std::string::npos) << "last index + 1";
  EXPECT_NE(page.find("<span id=\"db_date_txt\">01-02-2026</span>"), std::string::npos);
  EXPECT_EQ(StartTag(page, "div_db_is_on").find("display:none"), std::string::npos);
  EXPECT_NE(StartTag(page, "div_db_is_off").find("display:none"), std::string::npos);
  // The logo comes from the edition's patterns folder as long as the file is there.
  EXPECT_NE(StartTag(page, "img_main_logo").find("src=\"" + edition_patterns_ + "/dbm_32.png\""),
            std::string::npos)
      << StartTag(page, "img_main_logo");
  EXPECT_NE(page.find("<div class='main_banner' id='main_banner'></div>"), std::string::npos);
  EXPECT_NE(page.find("Демонстрационный выпуск"), std::string::npos) << "the edition's own index page";
  EXPECT_NE(page.find("Демонстрационный выпуск справочника Brazenhall."), std::string::npos)
      << "the edition's footer";
  EXPECT_EQ(page.find("id=\"brz_empty_footer\""), std::string::npos);
  EXPECT_EQ(page.find("background-color:red"), std::string::npos);
  EXPECT_EQ(page.find("Error! file"), std::string::npos);
  EXPECT_EQ(CheckPages({path}), "");
  // Without its own logo the edition shows the program's.
  std::filesystem::remove(edition_patterns_ + "/dbm_32.png");
  const std::string plain = ReadFile(WritePage("home_db2"));
  EXPECT_NE(StartTag(plain, "img_main_logo").find("src=\"" + root_ + "/patrns/logo_zeq.png\""), std::string::npos)
      << StartTag(plain, "img_main_logo");
}

TEST_F(OpenDatabaseTest, FixedCountryAndRegionFromTheRestriction) {
  brz9_geo* geo = database_->get_geo();
  ASSERT_NE(geo, nullptr);
  char code[kGeoCodeSize] = {};
  // Country and region are taken from the demonstration data instead of fixed codes; assertions
  // guard them because the cases below are built from their indexes.
  ASSERT_TRUE(geo->first_country(code, sizeof code, true));
  const int32_t country = geo->find(code);
  char region_code[kGeoCodeSize] = {};
  ASSERT_TRUE(geo->first_region(code, region_code, sizeof region_code, true));
  const int32_t region = geo->find(region_code);
  char second_code[kGeoCodeSize] = {};
  ASSERT_TRUE(geo->next_region(second_code, sizeof second_code));
  const int32_t second = geo->find(second_code);
  struct Case {
    std::vector<int32_t> countries, regions;
    int32_t fixed_country, fixed_region;
  };
  // A value is fixed only when the restriction names exactly one: two regions give -1 as none
  // does. The last case shows that a single region is fixed without any country.
  const Case cases[] = {
      {{country}, {region}, country, region},
      {{country}, {region, second}, country, -1},
      {{country}, {}, country, -1},
      {{}, {region}, -1, region},
  };
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  for (const Case& c : cases) {
    // The scope adds up, so without clearing it a case would also hold the countries and regions
    // of the cases before.
    geo->clear_scope();
    for (int32_t i : c.countries) geo->add_scope_country(i);
    for (int32_t i : c.regions) geo->add_scope_region(i);
    // A new scheme for each case, built after the scope is set, so that nothing an earlier scheme
    // may have read is used.
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    EXPECT_EQ(scheme.fixed_country(), c.fixed_country);
    EXPECT_EQ(scheme.fixed_region(), c.fixed_region);
    // No country counts as selected exactly when none is fixed.
    EXPECT_EQ(scheme.no_country_selected(), c.fixed_country < 0);
  }
  // The geography belongs to the database and keeps its scope, so the restriction is taken off at
  // the end.
  geo->clear_scope();
}

// The region script marks the search zone's region; a script kept from a page of another zone
// does not carry its mark over.
TEST_F(OpenDatabaseTest, TheRegionScriptMarksTheZonesRegionOnEveryPage) {
  brz9_geo* geo = database_->get_geo();
  ASSERT_NE(geo, nullptr);
  char country[kGeoCodeSize] = {};
  ASSERT_TRUE(geo->first_country(country, sizeof country, true));
  char first[kGeoCodeSize] = {};
  char second[kGeoCodeSize] = {};
  ASSERT_TRUE(geo->first_region(country, first, sizeof first, true));
  ASSERT_TRUE(geo->next_region(second, sizeof second));
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  const std::string source = "<div id=\"Search_area_box\"><select id=\"select_regn\"></select></div>";
  // Writes the region list for a zone and gives the code of the option the script marks: "" when
  // none is marked, "?" when the script does not have the expected form.
  auto marked = [&](const std::string& zone) {
    scheme_site_->zone_code = zone;
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    Search_area_box box(&scheme);
    const std::string text = RunTemplate(&box, source);
    const size_t mark = text.find("].selected=true;");
    if (mark == std::string::npos) return std::string();
    // The search goes backwards from the mark, so it finds the option created last before it, the
    // one that the mark belongs to.
    const size_t option = text.rfind("new Option(", mark);
    const size_t code = text.rfind(",'", mark);
    // The code must lie behind the start of that option, otherwise it belongs to another one. For
    // the ending ,'RU:77' at position 10 the code starts at 12, the closing quote is at 17, and 17
    // - 10 - 2 gives its 5 characters.
    return option == std::string::npos || code == std::string::npos || code < option
               ? std::string("?")
               : text.substr(code + 2, text.find('\'', code + 2) - code - 2);
  };
  EXPECT_EQ(marked(first), first);
  EXPECT_EQ(marked(second), second);
  // The first zone again after the second: a mark carried over in the kept script would show here,
  // and so it would for the empty zone below.
  EXPECT_EQ(marked(first), first);
  EXPECT_EQ(marked(""), "");
  scheme_site_->zone_code.clear();
}

// The key of the region script kept between processes names the geography's file by its identity
// and the current region by the letters that mark it; without a settled file, an open template
// set or with other letters in the region there is none.
TEST_F(OpenDatabaseTest, TheRegionScriptFileKeyFollowsTheGeographyAndTheRegion) {
  const std::string geo_file = std::string(database_->get_editions()->cur_edition_folder()) + "/" + kGeoFileName;
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // An hour is old enough for the file to count as settled; one copied just now by SetUp() would
  // give no key.
  std::filesystem::last_write_time(geo_file, an_hour_ago);
  // A program file written in the last two seconds (a test built just now) is waited for.
  const auto built = std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe"));
  // The two seconds and a margin of 100 milliseconds; the sleep below happens only when the test
  // program is younger than that.
  const auto settled = built + std::chrono::milliseconds(2100);
  const auto now = std::filesystem::file_time_type::clock::now();
  if (settled > now) std::this_thread::sleep_for(settled - now);
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  // Gives the key for a zone, or "" when there is none. The text "no templates" is kept apart from
  // that, so a template set that fails to open is not taken for a refused key.
  auto key_of = [&](const std::string& zone, bool with_templates, std::string* folder) {
    scheme_site_->zone_code = zone;
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    // Asking for the processor opens the template set, on which the key depends; leaving this out
    // is the case of a page without an open set.
    if (with_templates && scheme.template_processor(nullptr) == nullptr) return std::string("no templates");
    std::string key;
    return scheme.region_script_file_key(&key, folder) ? key : std::string();
  };
  std::string folder;
  const std::string first = key_of("RU:77", true, &folder);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, "no templates");
  // The folder given back beside the key is the one that holds the compiled template set.
  EXPECT_TRUE(std::filesystem::exists(folder + "/brz_image.bin")) << folder;
  EXPECT_EQ(key_of("RU:77", true, &folder), first);
  // The same zone gives the same key from a new scheme, while one other digit in the region gives
  // another.
  EXPECT_NE(key_of("RU:78", true, &folder), first);
  // Only the letters the mark compares count; a region of fewer letters is no region.
  EXPECT_EQ(key_of("RU-77", true, &folder), first);
  // Two characters are too few for a region, so this zone shares the key of the empty one.
  EXPECT_EQ(key_of("--", true, &folder), key_of("", true, &folder));
  EXPECT_NE(key_of("--", true, &folder), first);
  // A quote, an angle bracket or a control character in the zone gives no key at all, so no script
  // is kept under it.
  for (const char* zone : {"RU:7'", "R<:77", "RU:7\x01"}) EXPECT_EQ(key_of(zone, true, &folder), "") << zone;
  EXPECT_EQ(key_of("RU:77", false, &folder), "");
  // Another geography file is another key; one changed just now gives none.
  std::string bytes = ReadFile(geo_file);
  // One byte more makes it a different file, and the writing gives it the present time, so at
  // first it is not settled.
  WriteFile(geo_file, bytes + '\0');
  EXPECT_EQ(key_of("RU:77", true, &folder), "");
  // The time is the very same as before the change, so the new key cannot come from the
  // modification time alone.
  std::filesystem::last_write_time(geo_file, an_hour_ago);
  const std::string other = key_of("RU:77", true, &folder);
  EXPECT_FALSE(other.empty());
  EXPECT_NE(other, first);
  scheme_site_->zone_code.clear();
}

}  // namespace

namespace {

// The setup file names an outside counter for the public host.
class OutsideCounterTest : public SchemeTest {
 protected:
  std::string defaults_lines() override {
    // The counter's lines get a section of their own, and [DEFAULTS] is opened again at the end,
    // so that lines put after these do not fall into [PAGES].
    return module_test::DefaultsLines(root_) +
           "[PAGES]\r\ncounter_host=brazenhall.invalid\r\ncounter_service=https://counter.example/c?id=7\r\n"
           "[DEFAULTS]\r\n";
  }
};

TEST_F(OutsideCounterTest, WrittenOnlyInRunMode1ForThePublicHost) {
  const std::string source = "<div id=\"x\"><div id=\"ext_counts\"></div></div>";
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  {
    // This scheme lives in its own block and ends before the run mode changes; the second one
    // below is built wholly in the new mode.
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    EXPECT_EQ(RunTemplate(&scheme, source), source) << "never in the desktop run modes";
  }
  localiser_->set_run_mode(rtMode_INET_PURE);
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  const std::string text = RunTemplate(&scheme, source);
  // The address is written twice, once for the script and once for a picture one pixel wide.
  EXPECT_NE(text.find("var a='https://counter.example/c?id=7';"), std::string::npos) << text;
  EXPECT_NE(text.find("<img src=\"https://counter.example/c?id=7\" width=\"1\""), std::string::npos) << text;
  // The fragment is put into a complete document because the page check reads whole files.
  WriteFile(root_ + "/counter.htm", "<html><head><title>c</title></head><body>" + text + "</body></html>");
  EXPECT_EQ(CheckPages({root_ + "/counter.htm"}), "");
}

}  // namespace
