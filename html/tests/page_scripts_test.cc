// Tests of the site page and its script contract: the body of a site page (main form, hidden
// fields, layout of zones, a missing zone, state fields, system hidden fields, swap frame and the
// empty answer in the swap file), the registration of the contract scripts, a node syntax check of
// every script block, and node runs of call_submit, call_swap, can_SWAP, randomX and the element
// helpers against a stub page.
#include "html/page_scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "html/java_manager.h"
#include "html/tests/page_fakes.h"
#include "html/tests/test_sinks.h"

namespace {

using page_fakes::count_of;
using page_fakes::FakeModule;
using page_fakes::FakeProject;
using page_fakes::FakeSite;
using page_fakes::FakeUser;
using page_fakes::read_file;
using page_fakes::TempFolder;

// A site page with its own fonts and one global variable, as the site's page class makes it.
class FontedPage : public brz_page_abs {
 public:
  // Adds the global variable before the page is written; a fonted page then carries the line "var
  // isFocusedSearchBox=false;", which EveryScriptBlockPassesNodeCheck looks for among its three
  // script blocks.
  FontedPage(const char* page_file, const char* swap_file, const char* swap_address,
             page_site_abs* site, htm_SWAP_project_abs* project)
      : brz_page_abs(page_file, swap_file, swap_address, site, project) {
    page_stream()->java_manager()->set_global_var("isFocusedSearchBox", "false", false);
  }
  bool has_fonts() override { return true; }
  // Fills four buffers owned by the caller: face and size are bounded by kFontTextSize, the two
  // lists by kFontListSize. The current size, 13px, is itself an entry of the size list, and each
  // size in that list ends with a semicolon, the last one too.
  bool get_fonts(char* face, char* size, char* sizes, char* elements) override {
    std::snprintf(face, kFontTextSize, "%s", "Verdana,Arial");
    std::snprintf(size, kFontTextSize, "%s", "13px");
    std::snprintf(sizes, kFontListSize, "%s", "9px;10px;13px;15px;17px;21px;25px;28px;32px;");
    std::snprintf(elements, kFontListSize, "%s", "td");
    return true;
  }
};

// One site page with its fakes, made anew for each test, so a test may change the token, the
// script address or the pool without touching the next one.
class PageScriptsTest : public ::testing::Test {
 protected:
  // Four zones get a text and FOOT gets none on purpose: SitePageBody expects the error text that
  // the page puts in place of a missing zone.
  PageScriptsTest() : user_(tmp_.pool()), site_(&module_, &user_), project_(&module_, &user_) {
    site_.add_text_item("TOP1", "<b>top</b>");
    site_.add_text_item("TOP2", "second");
    site_.add_text_item("VTBC", "side");
    site_.add_text_item("BODY", "main body");
  }

  // Writes a site page (fonted or plain) with its swap file; gives the page text.
  std::string write_page(bool fonted, const char* swap_address = "brz://H/pg/00000001.htm") {
    // The swap file has the same name as the end of the default swap address, so the frame's SRC
    // and the file on disk belong together.
    std::string page_file = tmp_.path("00000000.htm");
    std::string swap_file = tmp_.path("00000001.htm");
    if (fonted) {
      FontedPage page(page_file.c_str(), swap_file.c_str(), swap_address, &site_, &project_);
      page.write();
    } else {
      brz_page_abs page(page_file.c_str(), swap_file.c_str(), swap_address, &site_, &project_);
      page.write();
    }
    // The page object is already destroyed here, so the text read is what is left on disk after
    // both write() and the destructor.
    return read_file(page_file);
  }

  // The head script block of the contract, for node runs.
  std::string contract_script() {
    // A plain page has exactly one script block, so block 0 is the whole contract. Without any
    // block the result is an empty string, and the node runs then fail on their first call of a
    // contract function.
    std::vector<std::string> blocks = page_fakes::script_blocks(write_page(false));
    return blocks.empty() ? std::string() : blocks[0];
  }

  // The order of these members matters: user_ is built from the pool folder of tmp_, and site_ and
  // project_ are given the addresses of module_ and user_. Members are destroyed in reverse, so
  // the folder goes last.
  TempFolder tmp_;
  FakeModule module_;
  FakeUser user_;
  FakeSite site_;
  FakeProject project_;
};

// Compares the whole body byte for byte, then checks the side effects of one write: the hooks run
// for the zones, the state fields, the project's find and release, the swap file and the pool
// blocks.
TEST_F(PageScriptsTest, SitePageBody) {
  std::string text = write_page(false);
  // The four empty hidden fields are the ones call_submit fills in. The lock stands in a form of
  // its own after the main form, so it is not posted with it, and the frame bears the name that
  // the main form and the hidden anchor use as their target.
  const std::string body =
      "<BODY ID=\"BRZ_BODY\">\r\n<BASE HREF=\"brz://H\">\r\n<CENTER>\r\n"
      "<FORM target=\"dtexcX17\" NAME=\"frm_brz\" ID=\"frm_brz\" ACTION=\"brz://H/Scripts/brz9.exe\" "
      "METHOD=\"POST\" style=\"display:inline\">"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"SSr\" VALUE=\"\">"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"procX17\" VALUE=\"\">"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"fun_id\" VALUE=\"\">"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"usr_data\" VALUE=\"\">"
      "<DIV ID=\"TOP1\" STYLE=\"display:inline\"><b>top</b></DIV>"
      "<DIV ID=\"TOP2\" STYLE=\"display:inline\">second</DIV>"
      "<TABLE CLASS=\"tblmain\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\"><TR>"
      "<TD CLASS=\"tdvc\" ROWSPAN=\"2\"><DIV ID=\"VTBC\" STYLE=\"display:inline\">side</DIV></TD>"
      "<TD CLASS=\"tdbdy\"><DIV ID=\"BODY\" STYLE=\"display:inline\">main body</DIV></TD></TR>"
      "<TR><TD ID=\"tdft\"><DIV ID=\"FOOT\" STYLE=\"display:inline\">ERROR: FOOTuse on... function!"
      "</DIV></TD></TR></TABLE>"
      "<DIV ID=\"SSHN\" STYLE=\"display:inline\"><INPUT TYPE=\"HIDDEN\" NAME=\"ZONE\" VALUE=\"BODY\">"
      "</DIV></FORM>"
      "<FORM NAME=\"dtexcX17_lock\" METHOD=\"POST\" ACTION=\"brz://H/Scripts/brz9.exe\">"
      "<INPUT TYPE=\"HIDDEN\" NAME=\"SWAP\" VALUE=\"0\"></FORM>"
      "<DIV STYLE=\"display:none\"><A ID=\"a_dtexcX17\" target=\"dtexcX17\" HREF=\"#\">&nbsp;</A></DIV>"
      "<iframe ID=\"dtexcX17\" NAME=\"dtexcX17\" STYLE=\"border:0px;width:0px;height:0px;\" "
      "SRC=\"brz://H/pg/00000001.htm\"></iframe>"
      "\r\n</CENTER>\r\n</BODY>\r\n</HTML>\r\n";
  EXPECT_NE(text.find(body), std::string::npos) << text;
  // The log gives the order in which zones are visited; FOOT is there although it has no item, so
  // a missing zone still goes through its hook.
  EXPECT_EQ(site_.hooks, "<TOP1>TOP1<TOP2>TOP2<VTBC>VTBC<BODY>BODY<FOOT>FOOT");
  EXPECT_EQ(site_.state_fields_written, 1);
  EXPECT_EQ(project_.found, 1);
  // Each project found must be released; one write makes exactly one such pair.
  EXPECT_EQ(project_.released, 1);
  // The user's font, as the page has none of its own.
  EXPECT_NE(text.find("body { font-family:Verdana,Arial; font-size:13px; }"), std::string::npos);

  // The empty answer is in the swap file before the page is shown.
  std::string answer = read_file(tmp_.path("00000001.htm"));
  EXPECT_NE(answer.find("<BODY>\r\n<BASE HREF=\"brz://H\">\r\n\r\n</BODY>\r\n</HTML>\r\n"),
            std::string::npos)
      << answer;
  // With no script in it, the frame's first load can touch neither the lock nor a zone of the
  // parent page.
  EXPECT_EQ(answer.find("script"), std::string::npos);
  // The page and the answer hold no blocks once written: the only ones taken are the five zones'
  // chains, which stay with the site's items.
  int n = user_.pool.OcupateBlock();
  // The block was taken only to learn its number, so it goes straight back to the pool.
  user_.pool.FreeBlock(n);
  // Number 5 means that blocks 0 to 4 are in use, one for each zone, FOOT included. A block kept
  // by the page or by the answer would raise it.
  EXPECT_EQ(n, 5);
}

TEST_F(PageScriptsTest, PageCarriesEveryFunctionItsLinksCall) {
  std::string text = write_page(false);
  for (const char* function :
       {"function onEl(elId)", "function onElb(elId)", "function offEl(elId)", "function chkel(elId)",
        "function uchkel(elId)", "function randomX(range)", "function can_SWAP()",
        "function call_submit(frm_name,proc_label,fun_id,usr_data)", "function call_swap(cgi_cmd_line)",
        "function dspid(id,dsp)", "function clsid(id,cls)", "function zscroll()"}) {
    // Counted rather than just found, because a second definition of a function would silently
    // replace the first in the browser.
    EXPECT_EQ(count_of(text, function), 1u) << function;
  }
  EXPECT_EQ(count_of(text, "<FORM target=\"dtexcX17\" NAME=\"frm_brz\""), 1u);
  EXPECT_EQ(count_of(text, "<iframe ID=\"dtexcX17\""), 1u);
  // The busy alert is off on site pages: a busy channel is reset, not announced.
  EXPECT_NE(text.find("if (document.dtexcX17_lock.SWAP.value != '0') {"
                      "document.dtexcX17_lock.SWAP.value = '0';return false;}\r\n"),
            std::string::npos);
  // This alert text does appear when the accessories are made directly, as BusyAlertHoldsTheLock
  // does.
  EXPECT_EQ(text.find("channel busy"), std::string::npos);
}

// Covers both fallbacks of the frame source: the path of the swap file when there is no address,
// and an empty SRC when there is no swap file either.
TEST_F(PageScriptsTest, FrameSourceIsTheSwapFileWithoutAnAddress) {
  std::string text = write_page(false, nullptr);
  EXPECT_NE(text.find("SRC=\"" + tmp_.path("00000001.htm") + "\"></iframe>"), std::string::npos);

  RecordingSink out;
  brz_page_abs page(tmp_.path("p.htm").c_str(), nullptr, nullptr, &site_, &project_);
  // With no address to attach it to, the query text is dropped: SRC must be empty and not hold
  // "PgEmpty=yes".
  page.accessories()->write_frame(&out, nullptr, nullptr, "PgEmpty=yes");
  EXPECT_NE(out.text().find("SRC=\"\"></iframe>"), std::string::npos);
}

TEST_F(PageScriptsTest, EveryScriptBlockPassesNodeCheck) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  // Put raw into a single-quoted string, the apostrophe would end the literal, and the closing tag
  // would end the script block in the HTML parser. The page has to escape both for the block count
  // and the syntax check to hold.
  user_.token = "T0K'3N</script>";
  module_.script = "brz://H/Scripts/it's.exe";
  for (bool fonted : {false, true}) {
    std::string text = write_page(fonted);
    std::vector<std::string> blocks = page_fakes::script_blocks(text);
    // A fonted page has two blocks more than a plain one. A token that cut a block short would
    // also change what is extracted here.
    ASSERT_EQ(blocks.size(), fonted ? 3u : 1u) << text;
    for (size_t i = 0; i < blocks.size(); ++i) {
      std::string printed;
      // The true argument asks only for a syntax check, so the blocks need no document; the runs
      // further down pass false and read what the script prints.
      EXPECT_EQ(page_fakes::run_node(tmp_, "block" + std::to_string(i), blocks[i], true, &printed), 0)
          << printed << blocks[i];
    }
    if (fonted) {
      EXPECT_NE(text.find("var isFocusedSearchBox=false;"), std::string::npos);
      EXPECT_NE(text.find("function font_inc()"), std::string::npos);
    }
  }
}

// The stub page for the contract: the form frm_brz, the hidden anchor, the lock, recorded alerts.
const char kStubPage[] =
    "var alerts = []; function alert(t) { alerts.push(String(t)); }\n"
    "function field() { return {value: ''}; }\n"
    "var form = {SSr: field(), procX17: field(), fun_id: field(), usr_data: field(), sent: 0,\n"
    "            submit: function() { this.sent++; }};\n"
    "var anchor = {href: '#', clicks: 0, click: function() { this.clicks++; }};\n"
    "var box = {style: {display: ''}, className: '', checked: false};\n"
    "var document = {\n"
    "  dtexcX17_lock: {SWAP: {value: '0'}},\n"
    "  body: {scrollTop: 50},\n"
    "  getElementById: function(id) {\n"
    "    return id == 'frm_brz' ? form : id == 'a_dtexcX17' ? anchor : id == 'box' ? box : null; }};\n"
    "var lock = document.dtexcX17_lock.SWAP;\n"
    "function out(x) { process.stdout.write(String(x) + '\\n'); }\n";

// Runs four submits in a row against the stub: one with a free lock, one with a busy lock, a
// repeat of that one, and one for a form that does not exist.
TEST_F(PageScriptsTest, CallSubmitAndCanSwapInNode) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  // The apostrophe must come back unchanged in form.SSr, which shows that the escaping in the
  // script is undone by the script engine and does not reach the server.
  user_.token = "T0K'3N";
  std::string run = std::string(kStubPage) + contract_script() +
                    "\ncall_submit('frm_brz','brz','sznBody|brz','VCo(1,2,3)');\n"
                    "out([form.SSr.value, form.procX17.value, form.fun_id.value, form.usr_data.value,"
                    " form.sent, lock.value].join(' '));\n"
                    "lock.value = '1';\n"
                    "call_submit('frm_brz','','','HOME');\n"
                    "out(form.sent + ' ' + lock.value + ' ' + form.usr_data.value);\n"
                    "call_submit('frm_brz','','','HOME');\n"
                    "out(form.sent + ' ' + lock.value + ' ' + form.usr_data.value);\n"
                    "call_submit('nope','l','f','u');\n"
                    "out(alerts.join('/'));\n";
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(tmp_, "submit_run", run, false, &printed), 0) << printed;
  // The first call sends the form and leaves the lock at 0. With the lock set to 1, the second
  // call only resets it: sent stays 1 and usr_data still holds the old command. The third call
  // then goes through with HOME. For the unknown form nothing is sent, and the alert lists all
  // four arguments.
  EXPECT_EQ(printed,
            "T0K'3N brz sznBody|brz VCo(1,2,3) 1 0\n"
            "1 0 VCo(1,2,3)\n"
            "2 0 HOME\n"
            "call_submit ERROR!\nnope\nl\nf\nu\n");
}

// Two calls of call_swap show the lock at work: the first clicks the anchor and leaves the lock at
// 1, the second finds it busy, puts it back to 0 and does not click. The tmst value changes from
// run to run, so the address is matched by a pattern.
TEST_F(PageScriptsTest, CallSwapRandomAndHelpersInNode) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  std::string run = std::string(kStubPage) + contract_script() +
                    "\ncall_swap('&ZONE=LIST');\n"
                    "out(anchor.clicks + ' ' + lock.value + ' ' +"
                    " /^brz:\\/\\/H\\/Scripts\\/brz9\\.exe\\?SSr=T0K3N&tmst=\\d+&ZONE=LIST$/.test(anchor.href));\n"
                    "call_swap('&ZONE=LIST');\n"
                    "out(anchor.clicks + ' ' + lock.value);\n"
                    "seed = 12345; var r = [];\n"
                    "for (var i = 0; i < 3; ++i) r.push(randomX(1000) + ':' + seed);\n"
                    "out(r.join(' '));\n"
                    "dspid('box', 1); out(box.style.display); dspid('box', 0); out(box.style.display);\n"
                    "onEl('box'); out(box.style.display); chkel('box'); out(box.checked);\n"
                    "uchkel('box'); out(box.checked); clsid('box', 'FMb'); out(box.className);\n"
                    "offEl('missing'); zscroll(); out(document.body.scrollTop + ' ' + alerts.length);\n";
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(tmp_, "swap_run", run, false, &printed), 0) << printed;

  std::string randoms;
  int64_t seed = 12345;
  for (int i = 0; i < 3; ++i) {
    // Repeats the formula of randomX to get the expected values. From 12345 the first step gives
    // 6075134986, so randomX(1000) returns 986. That is past 32 bits, hence int64_t; the product
    // stays below about 2.3e12, which a script number still holds exactly.
    seed = ((seed % 4652353) * 492113) + 1;
    randoms += (i ? " " : "") + std::to_string(seed % 1000) + ":" + std::to_string(seed);
  }
  // After the random numbers come the display values for dspid 1, dspid 0 and onEl, the two states
  // of the check box and the class. The last line shows scrollTop moved from 50 to 0 and no alert,
  // so offEl ignores an unknown id.
  EXPECT_EQ(printed, "1 1 true\n1 0\n" + randoms + "\nblock\nnone\ninline\ntrue\nfalse\nFMb\n0 0\n");
}

TEST_F(PageScriptsTest, BusyAlertHoldsTheLock) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  brz_page_abs page(tmp_.path("p.htm").c_str(), nullptr, nullptr, &site_, &project_);
  // Made apart from the page's own accessories to get the settings that site pages do not use: a
  // visible frame and the busy alert.
  htm_SWAP_page_accessories accessories(&page, nullptr, &project_);
  EXPECT_STREQ(accessories.frame_style(), "border:1px;width:126px;height:92px;");
  RecordingSink script;
  accessories.write_head_script(&script);
  std::string run = std::string(kStubPage) + script.text() +
                    "\ncall_submit('frm_brz','brz','','A');\n"
                    "out(form.sent + ' ' + lock.value);\n"
                    "call_submit('frm_brz','brz','','B');\n"
                    "out(form.sent + ' ' + lock.value + ' ' + alerts.join('/'));\n";
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(tmp_, "busy_run", run, false, &printed), 0) << printed;
  // The first submit takes the lock and keeps it. The second is not sent, shows the alert and
  // leaves the lock at 1; in this mode it is the answer page's script that sets it back to 0.
  EXPECT_EQ(printed, "1 1\n1 1 channel busy\nwait please...\n");

  RecordingSink skipped;
  // Once the flag is set, the same object writes nothing at all, not even an empty script tag.
  accessories.set_skip_head_script(true);
  accessories.write_head_script(&skipped);
  EXPECT_EQ(skipped.text(), "");
}

}  // namespace
