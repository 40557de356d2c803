// Tests of the partial-page channel: swap ids, item rendering and chains, the answer page (its text,
// its onLoad script, its limits, and a node run against a stub parent page that must receive the
// item texts unchanged and run nothing injected), the forms and their submit scripts, the debug
// item, the command script of a static page and the temporary frame files.
#include "html/swap_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/html_operator.h"
#include "html/tests/page_fakes.h"
#include "html/tests/test_sinks.h"
#include "platform/clock.h"
#include "text/code_page_converter.h"

namespace {

using page_fakes::count_of;
using page_fakes::FakeModule;
using page_fakes::FakeUser;
using page_fakes::read_file;
using page_fakes::TempFolder;
using page_fakes::TextItem;

// A form of its own id that renders nothing.
class PlainForm : public htm_SWAP_FORM_abs {
 public:
  using htm_SWAP_FORM_abs::htm_SWAP_FORM_abs;
  // With no content of its own, everything a test sees comes from the base class's form code.
  void write_item_content(HTML_Sream*, OutputSream*) override {}
};

// Checks how an id is split at "|", how a missing kind is added, and how long a part may grow.
TEST(SwapIdTest, PartsAndJoinedText) {
  struct Case {
    const char* text;
    // The kind put before the first part when it has none; 0 adds nothing.
    char kind;
    std::vector<std::string> parts;
    const char* joined;
  };
  // In the second row "a" has no kind and becomes "z]a", while "b]c" keeps its own. A lone "x]"
  // stays as it is, and an empty text gives no parts rather than one empty part.
  const Case cases[] = {
      {"sznBody|k]name", 0, {"sznBody", "k]name"}, "sznBody|k]name"},
      {"a|b]c", 'z', {"z]a", "b]c"}, "z]a|b]c"},
      {"brz|brz", 0, {"brz", "brz"}, "brz|brz"},
      {"", 0, {}, ""},
      {"x]", 0, {"x]"}, "x]"},
  };
  for (const Case& c : cases) {
    htm_SWAP_id id(c.text, c.kind);
    ASSERT_EQ(id.part_count(), static_cast<int32_t>(c.parts.size())) << c.text;
    for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_STREQ(id.part(static_cast<int32_t>(i)), c.parts[i].c_str());
    // Asking for the part just past the end gives null and is allowed.
    EXPECT_EQ(id.part(static_cast<int32_t>(c.parts.size())), nullptr);
    EXPECT_STREQ(id.text(), c.joined) << c.text;
  }
  htm_SWAP_id id("a", 0);
  // The limit counts the kind as well: "k]" and 61 characters make 63, which fits, while 62
  // characters would make 64. The refused part leaves both the count and the joined text as they
  // were.
  EXPECT_TRUE(id.add_part(std::string(61, 'n').c_str(), 'k'));
  EXPECT_FALSE(id.add_part(std::string(62, 'n').c_str(), 'k'));
  EXPECT_EQ(id.part_count(), 2);
  EXPECT_EQ(std::string(id.text()), "a|k]" + std::string(61, 'n'));
}

// Shared by the item, answer and form tests. The user's pool lies in the temporary folder, so tmp_
// has to be declared before user_.
class SwapChannelTest : public ::testing::Test {
 protected:
  SwapChannelTest() : user_(tmp_.pool()) {}

  // Writes an answer with the items (registered in order) and the statements; gives the file.
  std::string write_answer(const std::vector<htm_SWAP_item_abs*>& items,
                           const std::vector<std::pair<const char*, bool>>& statements = {},
                           bool empty = false) {
    // The counter gives each answer its own file, as one test may write several.
    std::string file = tmp_.path("answer" + std::to_string(answers_++) + ".htm");
    htm_SWAP_ansver answer(file.c_str(), &module_, &user_);
    for (htm_SWAP_item_abs* item : items) {
      // Rendering fills the item's chain, and the answer takes the item's text from there when it
      // is written, so this must come before write().
      item->render(answer.page_stream());
      EXPECT_TRUE(answer.add_item(item));
    }
    for (const auto& s : statements) EXPECT_TRUE(answer.add_script(s.first, s.second));
    answer.set_empty(empty);
    answer.write();
    // The answer object is still alive here, so write() itself must have put the complete page on
    // disk.
    return read_file(file);
  }

  TempFolder tmp_;
  FakeModule module_;
  FakeUser user_;
  int answers_ = 0;
};

// Each item gets its own lookup and null check, so one missing target does not stop the items
// after it. The lock is freed last, after all the updates. Angle brackets turn into \x3C and \x3E,
// so the HTML parser sees no tags inside the script.
TEST_F(SwapChannelTest, AnswerForTwoItems) {
  TextItem body(&module_, &user_, "sznBody", "a\"b\\c");
  TextItem top(&module_, &user_, "TOP1", "<b>x</b>");
  std::string text = write_answer({&body, &top});
  EXPECT_EQ(text,
            "<HTML>\r\n<HEAD>\r\n"
            "<META NAME=\"ROBOTS\" CONTENT=\"NOINDEX\">\r\n"
            "<meta http-equiv=\"pragma\" content=\"nocache\">\r\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
            "<link rel='stylesheet' href='brz://H/lib/brz9_1.css' type='text/css'>\r\n"
            "</HEAD>\r\n<BODY>\r\n<BASE HREF=\"brz://H\">\r\n"
            "<font size=-2>Go: 'sznBody'<br>TOP1'<br>"
            "<script language=\"javascript\">\r\n"
            "\r\nel = window.parent.document.getElementById('sznBody');"
            "\r\nif(el == null){document.write('Target is null: sznBody\\x3Cbr\\x3E');}else"
            "\r\n{el.innerHTML = \"a\\\"b\\\\c\";}"
            "\r\nel = window.parent.document.getElementById('TOP1');"
            "\r\nif(el == null){document.write('Target is null: TOP1\\x3Cbr\\x3E');}else"
            "\r\n{el.innerHTML = \"\\x3Cb\\x3Ex\\x3C/b\\x3E\";}"
            "\r\nwindow.parent.document.dtexcX17_lock.SWAP.value = '0'</script><br>complete!</font>"
            "\r\n</BODY>\r\n</HTML>\r\n");
}

// The stub parent page: named elements, the lock form, alert and document.write recorded.
const char kStubPage[] =
    "var alerts = []; function alert(t) { alerts.push(String(t)); }\n"
    "var els = {sznBody: {innerHTML: ''}, TOP1: {innerHTML: ''}};\n"
    "var lock = {SWAP: {value: '1'}};\n"
    "var written = [];\n"
    "var window = {parent: {document: {\n"
    "  getElementById: function(id) { return Object.prototype.hasOwnProperty.call(els, id) ? els[id] : null; },\n"
    "  dtexcX17_lock: lock}}};\n"
    "var document = {write: function(t) { written.push(t); }};\n";

// Feeds the answer a text with quotes and a backslash, a text that closes the script tag, and an
// id with a quote, then runs the block to see what the parent page really receives.
TEST_F(SwapChannelTest, AnswerDeliversTextsUnchangedAndRunsNothingInjected) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  const std::string quoted = "a\"b\\c";
  const std::string breakout = "</script><script>alert(1)</script>";
  TextItem body(&module_, &user_, "sznBody", quoted);
  TextItem top(&module_, &user_, "TOP1", breakout);
  // The stub has no element of this id, so the id ends up in the "Target is null" message, where a
  // raw quote would close the string and turn the rest into code.
  TextItem stray(&module_, &user_, "x');alert(2);//", "never shown");
  std::string text = write_answer({&body, &top, &stray});

  std::string lower = text;
  // HTML tag names ignore case, so the count is made on lower-case text. The cast is needed
  // because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(count_of(lower, "<script"), 1u);
  EXPECT_EQ(count_of(lower, "</script"), 1u);
  std::vector<std::string> blocks = page_fakes::script_blocks(text);
  // Must hold before the first block is used below.
  ASSERT_EQ(blocks.size(), 1u);

  std::string run = std::string(kStubPage) + blocks[0] +
                    "\nprocess.stdout.write(els.sznBody.innerHTML + '\\n--\\n' + els.TOP1.innerHTML +"
                    " '\\n--\\n' + lock.SWAP.value + '\\n--\\n' + alerts.length + '\\n--\\n' +"
                    " written.join('|'));\n";
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(tmp_, "answer_run", run, false, &printed), 0) << printed;
  // Both texts arrive character for character, the lock goes from 1 to 0, no alert has run, and
  // the odd id comes out only as written text.
  EXPECT_EQ(printed, quoted + "\n--\n" + breakout + "\n--\n0\n--\n0\n--\n" +
                         "Target is null: x');alert(2);//<br>");
}

// An answer with nothing to show must still free the lock, or the parent page would stay busy. One
// marked empty is different: it has no script and leaves the lock alone.
TEST_F(SwapChannelTest, AnswerWithoutItemsStillFreesTheLock) {
  std::string text = write_answer({});
  EXPECT_NE(text.find("<BODY>\r\n<BASE HREF=\"brz://H\">\r\n<font size=-2>Go: '"
                      "<script language=\"javascript\">\r\n"
                      "\r\nwindow.parent.document.dtexcX17_lock.SWAP.value = '0'</script>"
                      "<br>complete!</font>\r\n</BODY>"),
            std::string::npos);
  std::string empty = write_answer({}, {}, true);
  EXPECT_NE(empty.find("<BODY>\r\n<BASE HREF=\"brz://H\">\r\n\r\n</BODY>"), std::string::npos);
  EXPECT_EQ(empty.find("script"), std::string::npos);
}

TEST_F(SwapChannelTest, StatementsMakeTheOnLoadScript) {
  // The true flag puts "window.parent." before the statement, so zscroll() runs in the page and
  // not in the frame; x=1 is taken as it is. Both are closed with a semicolon inside one pair of
  // braces.
  std::string text = write_answer({}, {{"zscroll()", true}, {"x=1", false}});
  EXPECT_NE(text.find("<BODY onLoad=\"{window.parent.zscroll();x=1;}\">\r\n"), std::string::npos);

  htm_SWAP_ansver answer(tmp_.path("full.htm").c_str(), &module_, &user_);
  // With N for kScriptSize, the brace, N-5 characters and a semicolon make N-3. Adding "b;" and
  // the closing brace would bring the text to N characters, which is refused.
  std::string big(htm_SWAP_ansver::kScriptSize - 5, 'a');
  EXPECT_TRUE(answer.add_script(big.c_str(), false));  // "{" + text + ";" leaves room for "}"
  EXPECT_FALSE(answer.add_script("b", false));
}

// Follows an item from its unrendered state to its chain and its element, then fills an answer to
// its limit.
TEST_F(SwapChannelTest, ItemsRegisterFindAndRenderIntoTheirChains) {
  TextItem item(&module_, &user_, "sznBody", "one;");
  RecordingSink out;
  item.write_chain(&out);
  item.write_update_script(&out);
  EXPECT_EQ(out.text(), "");  // never rendered
  item.render(nullptr);
  // A second render adds to the chain instead of replacing it, so the text comes out twice.
  item.render(nullptr);
  item.write_chain(&out);
  EXPECT_EQ(out.text(), "one;one;");
  out.clear();
  item.write_open(&out);
  EXPECT_EQ(out.text(), "<DIV ID=\"sznBody\" STYLE=\"display:inline\">");
  out.clear();
  // The element holds a blank one-pixel picture and not the item's rendered text.
  item.write_element(&out);
  EXPECT_EQ(out.text(),
            "<DIV ID=\"sznBody\" STYLE=\"display:inline\">"
            "<IMG SRC=\"brz://H/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"1\" HEIGHT=\"1\"></DIV>");

  htm_SWAP_ansver answer(tmp_.path("a.htm").c_str(), &module_, &user_);
  // The answer is given the address of each item, so the items live on the heap: when the vector
  // grows, only the pointers move.
  std::vector<std::unique_ptr<TextItem>> items;
  for (int i = 0; i < htm_SWAP_ansver::kMaxItems; ++i) {
    items.push_back(std::make_unique<TextItem>(&module_, &user_, ("z" + std::to_string(i)).c_str(), ""));
    ASSERT_TRUE(answer.add_item(items.back().get()));
  }
  // The answer is full, so the item is refused, and find_item does not know it afterwards. The
  // lookup also tells "z7" from "Z7".
  EXPECT_FALSE(answer.add_item(&item));
  EXPECT_EQ(answer.find_item("z7"), items[7].get());
  EXPECT_EQ(answer.find_item("Z7"), nullptr);
  EXPECT_EQ(answer.find_item("sznBody"), nullptr);
}

// The id is shown as page text, so its angle brackets have to come out as entities.
TEST_F(SwapChannelTest, DebugItemShowsItsIdEscaped) {
  brz_htm_SWAP_item_DEBUG item(&module_, &user_, "<img src=x onerror=alert(1)>");
  RecordingSink out;
  item.write_item_content(nullptr, &out);
  EXPECT_EQ(out.text(),
            "<table border='1' width='100%'><tr><td>brz_htm_SWAP_item_DEBUG: <h1>"
            "&lt;img src=x onerror=alert(1)&gt;</h1></td></tr></table>");
}

// A form on the channel targets the swap frame and carries SSr and procX17; one without it has no
// target and only the last two fields. The form's name is "frm_" and its id, so "x" gives frm_x.
TEST_F(SwapChannelTest, FormStartWithAndWithoutTheChannel) {
  brz_htm_SWAP_FORM main_form(&module_, &user_);
  EXPECT_STREQ(main_form.form_name(), "frm_brz");
  RecordingSink out;
  main_form.write_form_start(&out);
  main_form.write_form_end(&out);
  EXPECT_EQ(out.text(),
            "<FORM target=\"dtexcX17\" NAME=\"frm_brz\" ID=\"frm_brz\" "
            "ACTION=\"brz://H/Scripts/brz9.exe\" METHOD=\"POST\" style=\"display:inline\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"SSr\" VALUE=\"\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"procX17\" VALUE=\"\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"fun_id\" VALUE=\"\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"usr_data\" VALUE=\"\"></FORM>");
  htm_SWAP_id id("x", 0);
  PlainForm plain(&module_, &user_, "lbl", &id, false, false);
  out.clear();
  plain.write_form_start(&out);
  EXPECT_EQ(out.text(),
            "<FORM NAME=\"frm_x\" ID=\"frm_x\" ACTION=\"brz://H/Scripts/brz9.exe\" METHOD=\"POST\" "
            "style=\"display:inline\"><INPUT TYPE=\"HIDDEN\" NAME=\"fun_id\" VALUE=\"\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"usr_data\" VALUE=\"\">");
}

// Shows the script for each combination of form and arguments. In the first case the item
// "sznBody" and the form's own id join into "sznBody|brz".
TEST_F(SwapChannelTest, SubmitScripts) {
  brz_htm_SWAP_FORM form(&module_, &user_);
  htm_SWAP_id id("x", 0);
  PlainForm plain(&module_, &user_, "lbl", &id, false, true);
  char buffer[1024];
  ASSERT_TRUE(form.submit_script(buffer, sizeof buffer, false, "sznBody", "VCo(1,2,3)", nullptr, false));
  EXPECT_STREQ(buffer, "{{;call_submit('frm_brz','brz','sznBody|brz','VCo(1,2,3)');}return false;}");
  // The first flag wraps the call in a confirm question. The last one empties the label and the
  // function id, so only the command is passed on.
  form.submit_script(buffer, sizeof buffer, true, "sznBody", "X", nullptr, true);
  EXPECT_STREQ(buffer, "{if (window.confirm('sure?')){;call_submit('frm_brz','','','X');}return false;}");
  // Without an item the function id is just the form's own "brz". The extra statement runs before
  // call_submit, so it can still change the form's target.
  form.submit_script(buffer, sizeof buffer, false, nullptr, "VCo",
                     "f=document.getElementById('frm_brz');f.target='_top'", false);
  EXPECT_STREQ(buffer,
               "{{f=document.getElementById('frm_brz');f.target='_top';call_submit('frm_brz','brz',"
               "'brz','VCo');}return false;}");
  // Quotes are escaped with a backslash and angle brackets as \x3C and \x3E, which keeps the text
  // whole both in the string literal and in the page around it.
  form.submit_script(buffer, sizeof buffer, false, "n'm", "SENDMAIL(o'brien@x.org,1,</script>)",
                     nullptr, false);
  EXPECT_STREQ(buffer,
               "{{;call_submit('frm_brz','brz','n\\'m|brz','SENDMAIL(o\\'brien@x.org,1,"
               "\\x3C/script\\x3E)');}return false;}");
  // This form does not go through call_submit: its script fills the two hidden fields itself and
  // submits the form.
  plain.submit_script(buffer, sizeof buffer, true, "n", "u'", nullptr, false);
  EXPECT_STREQ(buffer,
               "{frm=document.getElementById('frm_x');frm.fun_id.value='n|x';"
               "frm.usr_data.value='u\\'';frm.submit();return false;}");
  // The function id is cut to 63 characters, the same length an htm_SWAP_id allows for a part.
  plain.plain_submit_script(buffer, sizeof buffer, std::string(80, 'n').c_str(), "u");
  EXPECT_NE(std::string(buffer).find("frm.fun_id.value='" + std::string(63, 'n') + "'"),
            std::string::npos);
  // The command is put together in the browser from the user's answer: typing "a" gives
  // SAVELIST(a,by_mnu). Cancelling the prompt or leaving it empty returns before anything is sent.
  form.prompt_submit_script(buffer, sizeof buffer, "lst", "SAVELIST", "by_mnu", 2, "List's name",
                            "new", false);
  EXPECT_STREQ(buffer,
               "{{var txt = prompt('List\\'s name','new'); if (!txt) return false; "
               "var udata='SAVELIST(' + txt + ',by_mnu)';;call_submit('frm_brz','brz','lst|brz',udata);}"
               "return false;}");
  // When the script does not fit, the buffer is left empty rather than holding a cut piece of
  // script that would fail in the browser.
  char small[16];
  EXPECT_FALSE(form.submit_script(small, sizeof small, false, nullptr, "VCo", nullptr, false));
  EXPECT_STREQ(small, "");
}

TEST_F(SwapChannelTest, PromptTextsAreConvertedUnlessTheUserHasACharset) {
  LangManager converter;
  module_.converter = &converter;
  brz_htm_SWAP_FORM form(&module_, &user_);
  // In UTF-8 these three bytes become D0 98, D0 BC and D1 8F, which is what the first check looks
  // for.
  const char* caption = "\xC8\xEC\xFF";  // in Windows-1251
  char buffer[1024];
  form.prompt_submit_script(buffer, sizeof buffer, nullptr, "SAVELIST", "m", 18, caption, "", true);
  EXPECT_NE(std::string(buffer).find("prompt('\xD0\x98\xD0\xBC\xD1\x8F','')"), std::string::npos)
      << buffer;
  // With a charset of the user's own, the caption must keep its stored bytes, although the
  // language is still 18.
  user_.charset = "windows-1251";
  form.prompt_submit_script(buffer, sizeof buffer, nullptr, "SAVELIST", "m", 18, caption, "", true);
  EXPECT_NE(std::string(buffer).find(std::string("prompt('") + caption + "','')"), std::string::npos);
  EXPECT_NE(std::string(buffer).find("call_submit('frm_brz','','',udata)"), std::string::npos);
}

TEST_F(SwapChannelTest, SubmitScriptsAreValidScriptForAnyText) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  brz_htm_SWAP_FORM form(&module_, &user_);
  // Gathers what can break a script string: both quotes, a backslash, a line break, a closing
  // script tag and U+2028, which older script engines treat as a line end inside a literal.
  const char* nasty = "o'brien\"x\\y\r\n</script>\xE2\x80\xA8";
  char buffer[2048];
  std::string script;
  form.submit_script(buffer, sizeof buffer, true, nasty, nasty, nullptr, false);
  // The script is a block in braces that contains return, so it is valid only as the body of a
  // function.
  script += "function a() " + std::string(buffer) + "\n";
  form.prompt_submit_script(buffer, sizeof buffer, nasty, nasty, nasty, 2, nasty, nasty, false);
  script += "function b() " + std::string(buffer) + "\n";
  htm_SWAP_id id("x", 0);
  PlainForm plain(&module_, &user_, "lbl", &id, false, true);
  plain.plain_submit_script(buffer, sizeof buffer, "n", nasty);
  script += "function c() " + std::string(buffer) + "\n";
  std::string printed;
  EXPECT_EQ(page_fakes::run_node(tmp_, "submit_check", script, true, &printed), 0) << printed;
}

// The page name turns into the command view_SttPage(about,B), which is passed to the site once and
// then appears quoted in the finished script.
TEST_F(SwapChannelTest, StaticPageCommandScript) {
  page_fakes::FakeSite site(&module_, &user_);
  char buffer[512];
  ASSERT_TRUE(view_SttPage_script(&site, buffer, sizeof buffer, "about"));
  ASSERT_EQ(site.commands.size(), 1u);
  EXPECT_EQ(site.commands[0], "view_SttPage(about,B)");
  EXPECT_NE(std::string(buffer).find("'view_SttPage(about,B)'"), std::string::npos);
}

TEST(IframeFileTest, UniqueNamesSkipTakenFiles) {
  TempFolder tmp;
  // The day folder has to exist beforehand: make_unique_name() does not create it in this form of
  // the class, as the last case of the test shows.
  page_fakes::stdfs::create_directories(tmp.path("day/2024-01-02"));
  const uint32_t ticks = 1000;
  // With the tick count held still, names can differ only by the counter, which makes the next
  // ones predictable.
  SetFixedTickCount(&ticks);
  iframe_File first("brz://H/tmp", "2024-01-02", tmp.path("day").c_str());
  ASSERT_TRUE(first.make_unique_name());
  // Skips the four characters of "frm_" and reads the eight digits; with ".htm" that makes the 16
  // characters checked next.
  int number = std::stoi(std::string(first.file_name()).substr(4, 8));
  EXPECT_EQ(std::string(first.file_name()).size(), 16u);
  // Finding a name also creates its file, so the name is taken from then on.
  EXPECT_TRUE(page_fakes::stdfs::exists(first.path()));
  EXPECT_EQ(std::string(first.file_url()), "brz://H/tmp/2024-01-02/" + std::string(first.file_name()));

  // The next two names are taken: the counter moves on at every try.
  char name[32];
  for (int k = 1; k <= 2; ++k) {
    std::snprintf(name, sizeof name, "frm_%.8d.htm", number + k);
    page_fakes::write_file(tmp.path("day/2024-01-02/") + name, "taken");
  }
  iframe_File second("brz://H/tmp", "2024-01-02", tmp.path("day").c_str());
  // Tries number+1 and number+2, finds both files there, and settles on number+3.
  ASSERT_TRUE(second.make_unique_name());
  std::snprintf(name, sizeof name, "frm_%.8d.htm", number + 3);
  EXPECT_STREQ(second.file_name(), name);
  // The new file is empty, so neither of the files holding "taken" was reused.
  EXPECT_EQ(read_file(tmp.path("day/2024-01-02/frm_") + std::string(name).substr(4)), "");

  iframe_File nowhere("brz://H/tmp", "no-such-day", tmp.path("day").c_str());
  // On failure both the name and the path are empty, so no half-made path can be used by mistake.
  EXPECT_FALSE(nowhere.make_unique_name());
  EXPECT_STREQ(nowhere.file_name(), "");
  EXPECT_STREQ(nowhere.path(), "");
  // Lets the tests that follow run on the real clock again.
  SetFixedTickCount(nullptr);
}

// Past 2^31 ms the names go on counting up, and past 2^32 they start again from 0: never a sign.
TEST(IframeFileTest, NamesStayUnsignedWhenTheTickCountIsPastTwoToTheThirtyOne) {
  TempFolder tmp;
  page_fakes::stdfs::create_directories(tmp.path("day/d"));
  // The highest value that fits a signed int, one above it, and two so near 2^32 that adding the
  // counter can pass the end.
  for (const uint32_t ticks : {0x7FFFFFFFu, 0x80000001u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    SetFixedTickCount(&ticks);
    iframe_File file("brz://H/tmp", "d", tmp.path("day").c_str());
    ASSERT_TRUE(file.make_unique_name()) << ticks;
    const std::string name = file.file_name();
    ASSERT_EQ(name.substr(0, 4), "frm_") << name;
    ASSERT_EQ(name.substr(name.size() - 4), ".htm") << name;
    const std::string digits = name.substr(4, name.size() - 8);
    // Eight is the least width, reached by padding with zeros; numbers this large take up to ten
    // digits.
    EXPECT_GE(digits.size(), 8u) << name;
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
    // The tick count plus the counter (at most a few tries here), modulo 2^32.
    const uint32_t number = static_cast<uint32_t>(std::stoull(digits));
    // The unsigned difference stays right across the wrap: with ticks at 0xFFFFFFFF and a name
    // numbered 3, it is 4.
    EXPECT_LT(static_cast<uint32_t>(number - ticks), 64u) << name;
    EXPECT_TRUE(page_fakes::stdfs::is_regular_file(file.path())) << name;
  }
  SetFixedTickCount(nullptr);
}

TEST(IframeFileTest, ModuleAndSessionFilesGoIntoTodaysFolder) {
  TempFolder tmp;
  // The third field, 2, is the day of the week and the fourth, 15, the day of the month, so the
  // folder is 2008-01-15.
  const SystemTime day{2008, 1, 2, 15, 10, 0, 0, 0};
  SetFixedSystemTime(&day);
  const uint32_t ticks = 500;
  SetFixedTickCount(&ticks);
  page_fakes::FakeModule module;
  module.folder = tmp.path("home");
  struct SessionUser : page_fakes::FakeUser {
    using FakeUser::FakeUser;
    // Gives null for an empty session name, which is how the last case stands for a user without a
    // session folder.
    const char* tmp_folder() override { return session.empty() ? nullptr : session.c_str(); }
    std::string session;
  } user(tmp.path("pool"));
  user.session = tmp.path("session");
  // Only the parent folders are made here; the constructor has to add the day folder itself.
  page_fakes::stdfs::create_directories(module.folder + "/temp");
  page_fakes::stdfs::create_directories(user.session);

  // This constructor also picks the name and creates the file, so there is no call of
  // make_unique_name().
  iframe_File first(&module, &user, true);
  iframe_File second(&module, &user, true);
  ASSERT_STRNE(first.file_name(), "");
  EXPECT_STRNE(first.file_name(), second.file_name()) << "one tick, two names";
  EXPECT_EQ(std::string(first.path()), module.folder + "/temp/2008-01-15/" + first.file_name());
  EXPECT_TRUE(page_fakes::stdfs::is_regular_file(first.path()));
  EXPECT_EQ(std::string(first.file_url()), "brz://H/temp/2008-01-15/" + std::string(first.file_name()));

  // With false the file goes to the user's session folder, and its address is simply the path on
  // disk, not one under the site.
  iframe_File session(&module, &user, false);
  EXPECT_EQ(std::string(session.path()), user.session + "/2008-01-15/" + session.file_name());
  EXPECT_TRUE(page_fakes::stdfs::is_regular_file(session.path()));
  EXPECT_EQ(std::string(session.file_url()), std::string(session.path()));

  // A program folder without temp/ gets it made with the day folder; a user without a session
  // folder gets no file.
  page_fakes::stdfs::remove_all(module.folder + "/temp");
  iframe_File made(&module, &user, true);
  EXPECT_EQ(std::string(made.path()), module.folder + "/temp/2008-01-15/" + made.file_name());
  EXPECT_TRUE(page_fakes::stdfs::is_regular_file(made.path()));
  user.session.clear();
  iframe_File no_session(&module, &user, false);
  EXPECT_STREQ(no_session.file_name(), "");
  // Both clocks are put back, as the fixed time would otherwise reach into later tests.
  SetFixedTickCount(nullptr);
  SetFixedSystemTime(nullptr);
}

}  // namespace
