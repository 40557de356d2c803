// The menus of the page scheme: the boxes by page kind, the list and user menus for a guest and a
// registered user, the administrator's statistics row on the first of a month, and the site menu
// of "zeq_site.mnu" with its bad lines, the current page's row and the line format's pieces.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/localiser.h"
#include "pages/menu_scheme_file.h"
#include "pages/tests/scheme_fixtures.h"
#include "platform/clock.h"

namespace pages_test {
namespace {

// The collapsed flag of the box whose header shows the title: true when its body is hidden.
bool BoxCollapsed(const std::string& page, const std::string& title) {
  // The search goes from the title to the next body class and reads from there to the end of that
  // tag. A style is therefore seen only if it follows the CLASS attribute.
  const size_t at = page.find(title);
  // A missing title gives the same answer as an open box. A test that expects false should also
  // check that the title is there.
  if (at == std::string::npos) return false;
  const size_t body = page.find("CLASS=\"mnupp_body\"", at);
  const size_t end = page.find('>', body);
  // The test for npos must come first: substr throws when it starts past the end of the string.
  return body != std::string::npos && page.substr(body, end - body).find("display:none") != std::string::npos;
}

std::string Cp1251(const std::string& utf8) {
  // The Russian letters the tests use, in Windows-1251.
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // These are the lead bytes of the two-byte UTF-8 sequences for the Cyrillic letters used here.
    // All other bytes are copied as they are.
    if (c == 0xD0 || c == 0xD1) {
      // The index moves on to the second byte here, so the loop does not meet it again. The text
      // must not end in the middle of a letter.
      const unsigned char next = static_cast<unsigned char>(utf8[++i]);
      const int code = ((c & 0x1F) << 6) | (next & 0x3F);
      // The letters from U+0410 to U+044F lie in one run from 0xC0 to 0xFF. For example, the bytes
      // D0 A0 give the code 0x420, which becomes 0x420 - 0x410 + 0xC0 = 0xD0. The two letters
      // U+0401 and U+0451 lie outside the run and have codes of their own.
      out += static_cast<char>(code == 0x401 ? 0xA8 : code == 0x451 ? 0xB8 : code - 0x410 + 0xC0);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

class SchemeMenusTest : public SchemeTest {
 protected:
  void SetUp() override {
    // The base set-up creates scheme_site_, so it has to run before the members are set.
    SchemeTest::SetUp();
    scheme_site_->static_page = "index";
    scheme_site_->kind = 1;
  }
  // This replaces the copy in the test's own folder. The project's menu file is not touched.
  void WriteMenuFile(const std::string& text) { WriteFile(root_ + "/patrns/zeq_site.mnu", text); }
  std::string Page(const std::string& name) { return ReadFile(WritePage(name)); }
  std::string Log() { return ReadFile(root_ + "/test.log"); }
};

TEST_F(SchemeMenusTest, BoxesFollowThePageKind) {
  WriteMenuFile(Cp1251("MNUBOX [ru] Раздел ()\r\nMNUITEM [ru] Начало (index;page)\r\n"));
  struct kind_case {
    int16_t kind;
    bool user_menu;
    bool site_menu;
  };
  // Kinds 1 and 4 have both menus, 5 and 9 only the site menu, 2 and 3 neither.
  for (const kind_case& c : std::vector<kind_case>{{1, true, true}, {4, true, true}, {5, false, true},
                                                   {9, false, true}, {2, false, false}, {3, false, false}}) {
    scheme_site_->kind = c.kind;
    const std::string page = Page("kind" + std::to_string(c.kind));
    // The login field stands for the user menu here, which works because the site's user is a
    // guest by default.
    EXPECT_EQ(page.find("ID=\"UName\"") != std::string::npos, c.user_menu) << c.kind;
    EXPECT_EQ(page.find("Раздел") != std::string::npos, c.site_menu) << c.kind;
  }
  scheme_site_->kind = 1;
  // Kind 1 has just shown both menus, so their absence now comes from the static page alone.
  scheme_site_->static_page = "pub_ank_ex";
  EXPECT_EQ(Page("questionnaire").find("mnupp"), std::string::npos) << "the questionnaire page has no menu";
}

TEST_F(SchemeMenusTest, AGuestOnAListSeesTheLoginFormAndNoSaveRow) {
  scheme_site_->kind = 13;
  // The path is kept because the page checker at the end reads the file itself, not its text.
  const std::string path = WritePage("guest_list");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("Сортировка / Вид"), std::string::npos);
  EXPECT_TRUE(BoxCollapsed(page, "Сортировка / Вид"));
  EXPECT_NE(page.find("change_LORD2(abc)"), std::string::npos);
  EXPECT_NE(page.find("change_lsVTYPE2(tbl1)"), std::string::npos);
  EXPECT_NE(page.find("mnupp_row_atxt2"), std::string::npos) << "the current order and view are plain text";
  EXPECT_NE(page.find("список компаний"), std::string::npos);
  EXPECT_NE(page.find("vsc_ULOP(&#39;LIM&#39;)"), std::string::npos);
  EXPECT_NE(page.find("id='crit_EXC'"), std::string::npos);
  EXPECT_EQ(page.find("SAVELIST"), std::string::npos) << "no save row for a guest";
  EXPECT_NE(page.find("пользователь"), std::string::npos);
  // The title was found in the page just above, so false really means an open box here.
  EXPECT_FALSE(BoxCollapsed(page, "пользователь"));
  EXPECT_NE(page.find("ID=\"UName\""), std::string::npos);
  EXPECT_NE(page.find("ID=\"PWord\""), std::string::npos);
  EXPECT_NE(page.find("первая регистрация"), std::string::npos);
  EXPECT_NE(page.find("Click_FirstReg"), std::string::npos);
  EXPECT_NE(page.find("EXPORT2"), std::string::npos) << "run mode 6 exports with EXPORT2";
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(SchemeMenusTest, ARegisteredUserGetsTheSaveRowAndACollapsedUserBox) {
  scheme_site_->kind = 13;
  scheme_site_->guest = false;
  const std::string page = Page("user_list");
  EXPECT_NE(page.find("SAVELIST"), std::string::npos);
  // The save row's trailing DIV carries no second "crit_EXC".
  size_t count = 0;
  // Each search starts one character past the last hit, and the loop ends when none is left.
  for (size_t at = page.find("crit_EXC"); at != std::string::npos; at = page.find("crit_EXC", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(BoxCollapsed(page, "пользователь"));
  EXPECT_NE(page.find("EDTPDATA"), std::string::npos);
  EXPECT_EQ(page.find("ID=\"UName\""), std::string::npos);
}

TEST_F(SchemeMenusTest, TheAdministratorsStatisticsRowOpensTheMonthBeforeOnTheFirst) {
  localiser_->set_run_mode(rtMode_INET_PURE);
  scheme_site_->owns_all = true;
  struct date_case {
    uint16_t year, month, day;
    const char* command;
  };
  // On the first day the row asks for the month before, with the year going back too: 1 January
  // 2026 gives 12 and 2025, and 1 March gives 2 and 2026. On 15 March it stays with month 3.
  for (const date_case& c : std::vector<date_case>{{2026, 1, 1, "view_SttPage(rqstat,B,0,12,2025)"},
                                                   {2026, 3, 1, "view_SttPage(rqstat,B,0,2,2026)"},
                                                   {2026, 3, 15, "view_SttPage(rqstat,B,0,3,2026)"}}) {
    SystemTime time{};
    time.year = c.year;
    time.month = c.month;
    time.day = c.day;
    // The time must be fixed before the page is written, since the row's command is made during
    // the writing.
    SetFixedSystemTime(&time);
    const std::string page = Page("stat");
    EXPECT_NE(page.find(c.command), std::string::npos) << c.command;
    EXPECT_NE(page.find("Поисковые запросы"), std::string::npos);
  }
  // The fixed time is set by a free function and not kept in the fixture, so the test takes it off
  // itself.
  SetFixedSystemTime(nullptr);
  // The run mode stays as it was, so the row has to vanish because of this flag.
  scheme_site_->owns_all = false;
  EXPECT_EQ(Page("no_stat").find("rqstat,B"), std::string::npos);
}

TEST_F(SchemeMenusTest, BadLinesAreLoggedAndSkippedAndTheFileIsOnlyRead) {
  const std::string text = Cp1251(
      "# comment\r\n"
      "MNUBOX [ru] Первый ()\r\n"
      "MNUITEM [ru] Начало (index;page)\r\n"
      "MNUITEM ru Без скобок index\r\n" +
      std::string("MNUITEM [ru] ") + std::string(2000, 'x') + " (index;page)\r\n" +
      "MNUITEM [ru] Упр\x01строка (index;page)\r\n"
      "MNUBOX [ru] Второй ()\r\n"
      "MNUITEM [ru] Ссылка (about;http://example.invalid/x)\r\n"
      "MNUITEM [ru] Группа (about)\r\n");
  WriteMenuFile(text);
  const std::string path = WritePage("bad_lines");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("Первый"), std::string::npos);
  EXPECT_NE(page.find("Начало"), std::string::npos);
  EXPECT_NE(page.find("Второй"), std::string::npos);
  // The second piece of the params is an address here instead of "page", and it becomes the link's
  // target.
  EXPECT_NE(page.find("HREF=\"http://example.invalid/x\""), std::string::npos);
  EXPECT_NE(page.find("mnupp_row_gtxt"), std::string::npos) << "params without ';' are a group caption";
  EXPECT_EQ(page.find("Без скобок"), std::string::npos);
  EXPECT_EQ(page.find("xxxxxxxxxx"), std::string::npos);
  EXPECT_EQ(page.find("строка"), std::string::npos);
  const std::string log = Log();
  EXPECT_NE(log.find("zeq_site.mnu:4: Error in line: '"), std::string::npos) << log;
  EXPECT_NE(log.find("zeq_site.mnu:5: a line over 1023 characters"), std::string::npos) << log;
  // The file is compared byte for byte with what was written, so the bad lines must still be in
  // it.
  EXPECT_EQ(ReadFile(root_ + "/patrns/zeq_site.mnu"), text);
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(SchemeMenusTest, TheCurrentPagesRowIsPlainAndOpensItsBox) {
  WriteMenuFile(Cp1251(
      "MNUBOX [ru] Первый ()\r\nMNUITEM [ru] Начало (index;page)\r\n"
      "MNUBOX [ru] Второй ()\r\nMNUITEM [ru] Другое (about;page)\r\n"));
  const std::string page = Page("current");
  // The fixture's static page is "index", which is the row in the first box. That box is open, and
  // the second one, without the current page, is collapsed.
  EXPECT_FALSE(BoxCollapsed(page, "Первый"));
  EXPECT_TRUE(BoxCollapsed(page, "Второй"));
  EXPECT_NE(page.find("view_SttPage(about,B,1)"), std::string::npos);
  EXPECT_EQ(page.find("view_SttPage(index,B,1)"), std::string::npos) << "the current page is no link";
}

TEST_F(SchemeMenusTest, TheProjectsMenuFileNamesOnlyPagesThatExist) {
  // The text comes from the project's template folder, not from the copy in the test's folder.
  const std::string text = ReadFile(TemplatesFolder() + "/patrns/zeq_site.mnu");
  ASSERT_FALSE(text.empty());
  // The pattern catches the page name between the opening bracket and the first semicolon. Group
  // captions have no semicolon in their params, so they name no page to look for.
  std::regex row("(?:^|\n)MNUITEM \\[[a-z]*\\] [^(]*\\(([A-Za-z0-9_]+);");
  int rows = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it, ++rows) {
    EXPECT_TRUE(sfs::exists(TemplatesFolder() + "/patrns/" + (*it)[1].str() + ".htm")) << (*it)[1].str();
  }
  // Without this check a pattern that matches no row would let the test pass without looking at a
  // single page.
  EXPECT_GT(rows, 0);
}

TEST(MenuSchemeLineTest, LinesArgumentsAndOptions) {
  struct split_case {
    const char* argument;
    bool ok;
    const char* language;
    const char* name;
    const char* params;
    const char* options;
  };
  // The blanks around and inside the brackets are trimmed, but those within a name stay. An empty
  // argument is accepted with all fields empty, while missing brackets or a wrong order of the
  // parts are refused.
  for (const split_case& c : std::vector<split_case>{
           {"[ru] Name (page;link) img=a.png;", true, "ru", "Name", "page;link", "img=a.png;"},
           {"  [ en ]  Two words  ( p )  ", true, "en", "Two words", "p", ""},
           {"", true, "", "", "", ""},
           {"ru Name (page)", false, "", "", "", ""},
           {"[ru] Name page)", false, "", "", "", ""},
           {"(x) [ru] Name", false, "", "", "", ""},
       }) {
    menu_scheme_line line;
    EXPECT_EQ(split_scheme_line(c.argument, &line), c.ok) << c.argument;
    // For a refused argument only the result counts, and the fields are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(line.language, c.language) << c.argument;
    EXPECT_EQ(line.name, c.name) << c.argument;
    EXPECT_EQ(line.params, c.params) << c.argument;
    EXPECT_EQ(line.options, c.options) << c.argument;
  }
  menu_scheme_line line;
  ASSERT_TRUE(split_scheme_line("[ru] " + std::string(300, 'n') + " ()", &line));
  // A name that is too long is cut to kNameMax, and the line is still accepted.
  EXPECT_EQ(line.name.size(), menu_scheme_line::kNameMax);

  std::string command;
  std::string argument;
  EXPECT_TRUE(split_command_line("MNUBOX [ru] A ()", &command, &argument));
  EXPECT_EQ(command, "MNUBOX");
  EXPECT_EQ(argument, "[ru] A ()");
  // Refused are a comment, an empty line, a line without a blank, one with a control byte and one
  // that is too long, with 1026 characters.
  for (const std::string& skipped : {std::string("# MNUBOX x"), std::string(""), std::string("NOBLANK"),
                                     std::string("MNUBOX \x02"), std::string(1024, 'a') + " b"}) {
    EXPECT_FALSE(split_command_line(skipped, &command, &argument)) << skipped.substr(0, 20);
  }

  EXPECT_EQ(option_value("img", "def", "x=1;img=pic.png;y=2", 260), "pic.png");
  EXPECT_EQ(option_value("img", "def", "x=1;", 260), "def");
  // An option that is present but empty gives the default, just as a missing one does.
  EXPECT_EQ(option_value("img", "def", "img=;", 260), "def");
  // The size counts a place for the terminator, so 4 leaves three characters of "abcdef". The
  // value may also end with the text, without a semicolon.
  EXPECT_EQ(option_value("img", nullptr, "img=abcdef", 4), "abc");
}

}  // namespace
}  // namespace pages_test
