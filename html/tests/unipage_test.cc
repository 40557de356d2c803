// Tests of the page writer: the write order of a page, the charset and the title rules, pages
// without BODY tags, extra METAs and style sheets, the user's body font, deferred texts, a page file
// that cannot be made, and the font classes and font-size scripts (checked and run with node).
#include "html/unipage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "html/html_operator.h"
#include "html/html_sream.h"
#include "html/tests/page_fakes.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"

namespace {

using page_fakes::count_of;
using page_fakes::FakeModule;
using page_fakes::FakeUser;
using page_fakes::read_file;
using page_fakes::TempFolder;

// A page whose overrides answer from public fields. A test sets the fields and then calls write(),
// during which the page writer asks for the title, content, styles and fonts. Left as they are,
// the fields describe a page with the content "X" and no title, extra METAs, style sheets, body id
// or fonts of its own.
class TestPage : public UNIPAGE {
 public:
  using UNIPAGE::UNIPAGE;
  void get_title(char* buffer, uint8_t* language) override {
    std::snprintf(buffer, kTitleSize, "%s", title.c_str());
    *language = title_language;
  }
  void write_content(OutputSream* out) override {
    out->write(content.c_str(), kPlainText);
    // The 5 is the id under which the text is put aside; write_deferred later receives the same
    // number.
    if (deferred_text) out->write("stored", 5);
  }
  bool no_body_tag() override { return without_body; }
  // An index, not a count: with no METAs it is -1, so there is no valid index to ask for.
  int32_t last_meta_index() override { return static_cast<int32_t>(metas.size()) - 1; }
  void get_meta(int32_t index, char* name, char* value, char* content_buffer) override {
    std::snprintf(name, kMetaTextSize, "%s", metas[index][0].c_str());
    std::snprintf(value, kMetaTextSize, "%s", metas[index][1].c_str());
    std::snprintf(content_buffer, kMetaTextSize, "%s", metas[index][2].c_str());
  }
  // Starts the walk again and shares css_at with next_css, so next_css depends on this call having
  // been made first. With an empty list it returns false and leaves the buffer untouched.
  bool first_css(char* buffer) override {
    css_at = 0;
    return next_css(buffer);
  }
  bool next_css(char* buffer) override {
    if (css_at >= css.size()) return false;
    std::snprintf(buffer, kMetaTextSize, "%s", css[css_at++].c_str());
    return true;
  }
  // On false the two buffers are not filled, so they may be read only after true.
  bool user_font_style(char* face, char* size) override {
    if (!user_font) return false;
    std::snprintf(face, 256, "%s", "Tahoma");
    std::snprintf(size, 256, "%s", "16px");
    return true;
  }
  // Null instead of an empty string is what leaves the ID attribute out of the BODY tag.
  const char* body_id() override { return body.empty() ? nullptr : body.c_str(); }
  bool font_settings(char* face, char* size, char* sizes, char* elements) override {
    // The size list doubles as the switch: an empty one means the page has no font settings, and
    // no buffer is filled.
    if (sizes_list.empty()) return false;
    std::snprintf(face, 256, "%s", "Verdana,Arial");
    std::snprintf(size, 256, "%s", "13px");
    // The sizes are one string with a semicolon after each, such as "9px;13px;". The element "td"
    // below gives each font class a second rule for that element.
    std::snprintf(sizes, 128, "%s", sizes_list.c_str());
    std::snprintf(elements, 128, "%s", "td");
    return true;
  }
  bool write_deferred(int32_t id, HTML_Sream* stream) override {
    // The base version is the one under test when no replacement is asked for; it lets the stored
    // text drop out of the page.
    if (!replace_deferred) return UNIPAGE::write_deferred(id, stream);
    stream->write(("replaced" + std::to_string(id)).c_str(), kPlainText);
    return true;
  }

  std::string title;
  uint8_t title_language = 2;
  std::string content = "X";
  bool without_body = false;
  bool deferred_text = false;
  bool replace_deferred = false;
  bool user_font = false;
  std::string body;
  std::string sizes_list;
  std::vector<std::vector<std::string>> metas;
  std::vector<std::string> css;
  size_t css_at = 0;
};

class UnipageTest : public ::testing::Test {
 protected:
  UnipageTest() : user_(tmp_.pool()) {}

  // True when every block of the user's pool is back.
  bool pool_all_free() {
    // Counts on a pool with all its blocks free handing out block 0. The block is given back at
    // once, so the check can be repeated without changing the pool.
    int n = user_.pool.OcupateBlock();
    user_.pool.FreeBlock(n);
    return n == 0;
  }

  // The order of these members matters: user_ is built on the pool of tmp_, so tmp_ has to be
  // constructed before it and destroyed after it.
  TempFolder tmp_;
  FakeModule module_;
  FakeUser user_;
};

TEST_F(UnipageTest, PageInItsFixedOrder) {
  std::string file = tmp_.path("00000000.htm");
  {
    TestPage page(file.c_str(), &module_, &user_, nullptr);
    page.title = "Hi & <b>";
    ASSERT_TRUE(page.is_open());
    page.write();
    // write() itself closes the file and returns the pool block; both are checked while the page
    // object still exists, so its destructor cannot be what did it.
    EXPECT_FALSE(page.is_open());
    EXPECT_TRUE(pool_all_free());
  }
  // The whole file is compared, so this fixes the order of the elements and the line ends. A null
  // charset gives UTF-8, the title is escaped, and the BODY has no ID because body_id() returned
  // null.
  EXPECT_EQ(read_file(file),
            "<HTML>\r\n<HEAD>\r\n"
            "<META NAME=\"ROBOTS\" CONTENT=\"NOINDEX\">\r\n"
            "<meta http-equiv=\"pragma\" content=\"nocache\">\r\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
            "<TITLE>Hi &amp; &lt;b&gt;</TITLE>\r\n"
            "<link rel='stylesheet' href='brz://H/lib/brz9_1.css' type='text/css'>\r\n"
            "</HEAD>\r\n"
            "<BODY BGCOLOR=\"#FFFFFF\" LEFTMARGIN=\"0\" TOPMARGIN=\"6\" LINK=\"#000000\" "
            "VLINK=\"#000000\" TEXT=\"#000000\">\r\n"
            "<BASE HREF=\"brz://H\">\r\n"
            "<CENTER>\r\nX\r\n</CENTER>\r\n"
            "</BODY>\r\n</HTML>\r\n");
  EXPECT_TRUE(module_.fatal.empty());
}

TEST_F(UnipageTest, TitleByLanguageAndCharset) {
  LangManager converter;
  const std::string russian = "\xCF\xF0\xE8";  // in Windows-1251
  struct Case {
    const char* charset;
    bool with_converter;
    uint8_t language;
    std::string title;
    std::string expected;  // the TITLE element, or "" for none
  };
  // Plain text of language 2 needs no converter. A Russian title in a UTF-8 page needs one, and
  // without it the TITLE is left out rather than written in the wrong bytes. In a windows-1251
  // page the bytes go out unchanged, even with a converter and whatever the case of the charset's
  // name. Language 7 and an empty title give no element.
  const Case cases[] = {
      {nullptr, false, 2, "Plain", "<TITLE>Plain</TITLE>\r\n"},
      {nullptr, true, 18, russian, "<TITLE>\xD0\x9F\xD1\x80\xD0\xB8</TITLE>\r\n"},
      {nullptr, false, 18, russian, ""},
      {"windows-1251", false, 18, russian, "<TITLE>" + russian + "</TITLE>\r\n"},
      {"Windows-1251", true, 18, russian, "<TITLE>" + russian + "</TITLE>\r\n"},
      {"koi8-r", false, 18, russian, ""},
      {nullptr, true, 7, "Other", ""},
      {nullptr, true, 2, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Set before the page is built, since the page gets its module in the constructor.
    module_.converter = c.with_converter ? &converter : nullptr;
    // The counter moves on here, so the failure messages below number the cases from 1.
    std::string file = tmp_.path("t" + std::to_string(n++) + ".htm");
    {
      TestPage page(file.c_str(), &module_, &user_, c.charset);
      page.title = c.title;
      page.title_language = c.language;
      page.write();
    }
    std::string text = read_file(file);
    // The charset appears in the META as the page was given it, capitals included.
    std::string meta = std::string("charset=") + (c.charset ? c.charset : "UTF-8") + "\">\r\n";
    EXPECT_NE(text.find(meta), std::string::npos) << n;
    size_t at = text.find("<TITLE>");
    // The 2 takes in the line end, so the comparison also covers the line break after the element.
    std::string title = at == std::string::npos ? "" : text.substr(at, text.find("\r\n", at) + 2 - at);
    EXPECT_EQ(title, c.expected) << "case " << n;
  }
}

TEST_F(UnipageTest, NoBodyTagStillWritesContentAndEnd) {
  std::string file = tmp_.path("p.htm");
  {
    TestPage page(file.c_str(), &module_, &user_, nullptr);
    // Both BODY tags must go together, while the CENTER block and the closing HTML tag remain.
    page.without_body = true;
    page.write();
  }
  std::string text = read_file(file);
  EXPECT_EQ(text.find("<BODY"), std::string::npos);
  EXPECT_EQ(text.find("</BODY>"), std::string::npos);
  EXPECT_NE(text.find("<CENTER>\r\nX\r\n</CENTER>\r\n</HTML>\r\n"), std::string::npos);
}

TEST_F(UnipageTest, ExtraMetasStyleSheetsAndUserFont) {
  std::string file = tmp_.path("p.htm");
  {
    TestPage page(file.c_str(), &module_, &user_, nullptr);
    // Just the first entry is complete. The second has no attribute name and the third no content,
    // and neither is written.
    page.metas = {{"NAME", "author", "Me"}, {"", "x", "skipped"}, {"NAME", "k", ""}};
    // The quote in the second address has to be escaped, because the href is written between
    // single quotes.
    page.css = {"brz://H/lib/a.css", "brz://H/lib/b'c.css"};
    page.user_font = true;
    page.body = "B";
    page.write();
  }
  std::string text = read_file(file);
  EXPECT_NE(text.find("<META NAME=\"author\" CONTENT=\"Me\">\r\n"), std::string::npos);
  EXPECT_EQ(count_of(text, "<META"), 3u);
  // The order decides which rule wins in the browser: the user's body font comes first, then the
  // common style sheet, then the page's own sheets as listed.
  EXPECT_NE(text.find("\r\n<style type='text/css'>\r\nbody { font-family:Tahoma; font-size:16px; }"
                      "\r\n</style>\r\n<link rel='stylesheet' href='brz://H/lib/brz9_1.css' "
                      "type='text/css'>\r\n<link rel='stylesheet' href='brz://H/lib/a.css' "
                      "type='text/css'>\r\n<link rel='stylesheet' href='brz://H/lib/b&#39;c.css' "
                      "type='text/css'>\r\n</HEAD>"),
            std::string::npos);
  EXPECT_NE(text.find("TEXT=\"#000000\" ID=\"B\">"), std::string::npos);
}

TEST_F(UnipageTest, DeferredTextsAreDroppedUnlessThePageWritesThem) {
  // The same page is written both ways. "stored" must be absent from each, so a deferred text
  // never reaches the file by itself.
  for (bool replace : {false, true}) {
    std::string file = tmp_.path(replace ? "r.htm" : "d.htm");
    {
      TestPage page(file.c_str(), &module_, &user_, nullptr);
      page.deferred_text = true;
      page.replace_deferred = replace;
      page.write();
    }
    std::string text = read_file(file);
    EXPECT_EQ(text.find("stored"), std::string::npos);
    // The result of the search is compared with the switch, so the replacement must be there when
    // asked for and absent otherwise. It stands right after "X", where the deferred text was
    // written.
    EXPECT_EQ(text.find("Xreplaced5\r\n") != std::string::npos, replace);
  }
}

TEST_F(UnipageTest, PageFileThatCannotBeMade) {
  // The folders in this path do not exist, so the file cannot be created.
  std::string file = tmp_.path("missing/folder/p.htm");
  TestPage page(file.c_str(), &module_, &user_, nullptr);
  EXPECT_FALSE(page.is_open());
  EXPECT_EQ(page.page_stream(), nullptr);
  // The constructor reports the failure to the module once and gives its pool block back, so a
  // failed page costs the user nothing.
  ASSERT_EQ(module_.fatal.size(), 1u);
  EXPECT_EQ(module_.fatal[0], "ON page error!");
  EXPECT_TRUE(pool_all_free());
  // Writing a page that is not open must do nothing: it may neither crash nor create the file
  // afterwards.
  page.write();
  EXPECT_FALSE(page_fakes::stdfs::exists(file));
}

// A page with its own fonts: by default the body BRZ_BODY and the size list 9px;13px;16px;20px;.
std::string font_page(TempFolder& tmp, FakeModule* module, FakeUser* user, const char* body = "BRZ_BODY",
                      const char* sizes = "9px;13px;16px;20px;") {
  // Each call writes the same file name, so the text is returned by value and stays valid when the
  // next page replaces the file.
  std::string file = tmp.path("f.htm");
  {
    TestPage page(file.c_str(), module, user, nullptr);
    page.body = body;
    page.sizes_list = sizes;
    page.write();
  }
  return read_file(file);
}

// The font block of a page: from its style block to the end of the font script.
std::string font_block_of(const std::string& page) {
  const size_t start = page.find("\r\n<style type='text/css'>");
  const size_t end = page.find("</script>\r\n", start);
  // Also covers a page without a style block: a search that starts at npos finds nothing, so both
  // positions are npos and the result is empty.
  if (start == std::string::npos || end == std::string::npos) return "";
  return page.substr(start, end - start);
}

TEST_F(UnipageTest, FontClassesAndScripts) {
  std::string text = font_page(tmp_, &module_, &user_);
  // Each size gives a class with two rules and one branch in each script. font_inc has no branch
  // for 20px and font_dec none for 9px, so stepping stops at both ends of the list. The size 13px
  // from font_settings is both the starting value and the one font_norm returns to.
  const std::string expected =
      "\r\n<style type='text/css'>"
      "\r\nbody { font-family:Verdana,Arial; font-size:13px; }\r\nbody td { font-size:13px; }"
      "\r\n.clFont_9px { font-size:9px; }\r\n.clFont_9px td { font-size:9px; }"
      "\r\n.clFont_13px { font-size:13px; }\r\n.clFont_13px td { font-size:13px; }"
      "\r\n.clFont_16px { font-size:16px; }\r\n.clFont_16px td { font-size:16px; }"
      "\r\n.clFont_20px { font-size:20px; }\r\n.clFont_20px td { font-size:20px; }"
      "\r\n</style>\r\n"
      "<script language='javascript'>\r\n<!--\r\nvar userFont = '13px';"
      "\r\nfunction font_fix() {\r\n}"
      "\r\nfunction font_set() {"
      "\r\nel=document.getElementById('BRZ_BODY');if(el==null)return;"
      "\r\nif(userFont=='9px'){el.className='clFont_9px';font_fix();return;}"
      "\r\nif(userFont=='13px'){el.className='clFont_13px';font_fix();return;}"
      "\r\nif(userFont=='16px'){el.className='clFont_16px';font_fix();return;}"
      "\r\nif(userFont=='20px'){el.className='clFont_20px';font_fix();return;}"
      "\r\n}"
      "\r\nfunction font_inc() {"
      "\r\nif(userFont=='9px'){userFont='13px';font_set();return;}"
      "\r\nif(userFont=='13px'){userFont='16px';font_set();return;}"
      "\r\nif(userFont=='16px'){userFont='20px';font_set();return;}"
      "\r\n}"
      "\r\nfunction font_dec() {"
      "\r\nif(userFont=='13px'){userFont='9px';font_set();return;}"
      "\r\nif(userFont=='16px'){userFont='13px';font_set();return;}"
      "\r\nif(userFont=='20px'){userFont='16px';font_set();return;}"
      "\r\n}"
      "\r\nfunction font_norm() {\r\nuserFont='13px';font_set();\r\n}\r\n// -->\r\n</script>\r\n"
      "<link rel='stylesheet'";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// The pages of a process share font blocks made before: each page still gets the block of its
// own body id and sizes, whichever pages came before it.
TEST_F(UnipageTest, FontBlockFollowsBodyAndSizesAcrossPages) {
  struct Case {
    const char* body;
    const char* sizes;
    const char* shown;
  };
  // The first and second cases differ in the body id alone, the first and third in the sizes
  // alone. A shared block looked up by just one of the two would therefore be the wrong one for
  // some case.
  const Case cases[] = {
      {"BRZ_BODY", "9px;13px;", "getElementById('BRZ_BODY')"},
      {"OTHER", "9px;13px;", "getElementById('OTHER')"},
      {"BRZ_BODY", "11px;13px;", ".clFont_11px { font-size:11px; }"},
      {"OTHER", "11px;13px;", "getElementById('OTHER')"},
  };
  std::vector<std::string> first;
  for (const Case& c : cases) {
    first.push_back(font_block_of(font_page(tmp_, &module_, &user_, c.body, c.sizes)));
    EXPECT_NE(first.back().find(c.shown), std::string::npos) << c.body << " " << c.sizes << "\n" << first.back();
  }
  // Each pair of blocks is compared, so no two cases can have been served the same block.
  for (size_t i = 0; i < first.size(); ++i) {
    for (size_t j = i + 1; j < first.size(); ++j) EXPECT_NE(first[i], first[j]) << i << " " << j;
  }
  // Runs backwards, so each page is asked for after different neighbours than in the first round,
  // when its block already exists. The decrement inside the condition lets the unsigned index stop
  // after 0.
  for (size_t i = first.size(); i-- > 0;) {
    EXPECT_EQ(font_block_of(font_page(tmp_, &module_, &user_, cases[i].body, cases[i].sizes)), first[i]) << i;
  }
}

// A font size whose class name is refused for its characters is logged by every page that asks
// for it (two rules a page: the class and the class with its element).
TEST_F(UnipageTest, RefusedFontSizeIsLoggedByEveryPage) {
  const std::string log = tmp_.path("fonts.log");
  Brz_SetLogFile(log.c_str());
  // The brace in "1{px" would end a selector early, so its rules are refused. The valid size
  // beside it must still get its class.
  const std::string page = font_page(tmp_, &module_, &user_, "BRZ_BODY", "9px;1{px;");
  font_page(tmp_, &module_, &user_, "BRZ_BODY", "9px;1{px;");
  // Logging to the file is ended before the file is read below, and later tests do not write into
  // it.
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(page.find("1{px {"), std::string::npos) << page;
  EXPECT_NE(page.find(".clFont_9px { font-size:9px; }"), std::string::npos) << page;
  // Two pages with two refused rules each make four lines. A block that was shared without
  // repeating its messages would give two.
  EXPECT_EQ(count_of(read_file(log), "htm_FntStyleMgr: refused a selector of a font rule"), 4u) << read_file(log);
}

TEST_F(UnipageTest, FontScriptsRunInNode) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  std::string text = font_page(tmp_, &module_, &user_);
  std::vector<std::string> blocks = page_fakes::script_blocks(text);
  ASSERT_EQ(blocks.size(), 1u);
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(tmp_, "fonts_check", blocks[0], true, &printed), 0) << printed;
  // The script needs just getElementById, so a plain object takes the place of the body and
  // records the class it is given. Another id gives null, on which font_set returns early.
  std::string run =
      "var body = {className: ''};\n"
      "var document = {getElementById: function(id) { return id == 'BRZ_BODY' ? body : null; }};\n" +
      blocks[0] +
      "\nvar seen = [];\n"
      "userFont = '9px';\n"
      "for (var i = 0; i < 4; ++i) { font_inc(); seen.push(userFont + ':' + body.className); }\n"
      "for (var i = 0; i < 4; ++i) { font_dec(); seen.push(userFont); }\n"
      "font_norm(); seen.push(userFont + ':' + body.className);\n"
      "console.log(seen.join(' '));\n";
  ASSERT_EQ(page_fakes::run_node(tmp_, "fonts_run", run, false, &printed), 0) << printed;
  // From 9px four steps up give 13, 16, 20 and again 20, and four steps down give 16, 13, 9 and
  // again 9. The last entry is font_norm going back to 13px, with the class to match.
  EXPECT_EQ(printed,
            "13px:clFont_13px 16px:clFont_16px 20px:clFont_20px 20px:clFont_20px "
            "16px 13px 9px 9px 13px:clFont_13px\n");
}

}  // namespace
