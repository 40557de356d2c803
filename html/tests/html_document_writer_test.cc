// Tests of the exported document writer, its break stream and the attribute writers.
#include "html/html_document_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace stdfs = std::filesystem;

// Gives each test its own folder under the test temp directory, named after the test, so documents
// of different tests never mix. The folder is emptied before the test as well as removed after it,
// because a run that was killed leaves its files behind. Tests write a document through the
// writer, end it, then compare the whole file byte for byte.
class HtmlDocumentWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("widgets_doc_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
  }
  void TearDown() override { stdfs::remove_all(root_); }

  std::string path(const char* name) const { return (root_ / name).string(); }
  // Binary mode keeps each CR LF as written. A file that can't be opened also gives "", so an
  // empty result alone doesn't prove that the file exists.
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Settings naming a file of the test folder.
  HtmlOutCreateStru settings_for(const char* name) const {
    HtmlOutCreateStru settings;
    // A path longer than the field is cut, not overrun.
    std::snprintf(settings.file_name, sizeof(settings.file_name), "%s", path(name).c_str());
    return settings;
  }

  stdfs::path root_;
};

// The start shared by pages with the default title. It stops after the Expires line because the
// optional head parts come between it and </HEAD>.
const char kHead[] =
    "<HTML>\r\n<HEAD>\r\n<TITLE>BRZ HTML file</TITLE>\r\n"
    "<META HTTP-EQUIV=\"Expires\" CONTENT=\"Tue, 02 Jan 1996 01:00:00 GMT\">\r\n";

TEST_F(HtmlDocumentWriterTest, OnlyAFileNameGivesAWhitePageWithTheDefaultTitle) {
  HtmlOutCreateStru settings = settings_for("a.htm");
  BrzHtmlOut out;
  ASSERT_EQ(out.StartDocA(kHtmlOutLocal, &settings), 1);
  // Print ends its text with CR LF, PrintOut adds nothing; the second CR LF in the expected page
  // belongs to the </BODY> part.
  out.Print("<P>x</P>");
  out.EndDoc();
  EXPECT_EQ(read(path("a.htm")), std::string(kHead) +
                                     "\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n<P>x</P>\r\n"
                                     "\r\n</BODY>\r\n</HTML>");
}

// The writer puts this callback's output inside a SCRIPT element of its own, while the output of
// head_extra goes into the head as it is.
void head_script(BrzHtmlOut* out) { out->PrintOut("var a = 1;"); }
void head_extra(BrzHtmlOut* out) { out->PrintOut("<LINK rel=\"x\">"); }

TEST_F(HtmlDocumentWriterTest, EverySettingInItsPlaceAndEscaped) {
  HtmlOutCreateStru settings = settings_for("b.htm");
  std::snprintf(settings.title, sizeof(settings.title), "%s", "A <b> & c");
  std::snprintf(settings.charset, sizeof(settings.charset), "%s", "utf-8");
  std::snprintf(settings.bgcolor, sizeof(settings.bgcolor), "%s", "#EEEEEE");
  std::snprintf(settings.topmargin, sizeof(settings.topmargin), "%s", "0");
  std::snprintf(settings.background, sizeof(settings.background), "%s", "bg\".gif");
  std::snprintf(settings.text, sizeof(settings.text), "%s", "#000000");
  std::memset(settings.vlink, 'v', sizeof(settings.vlink));  // no NUL: read to its size
  settings.head_script = head_script;
  settings.head_extra = head_extra;
  settings.apply_now = 1;
  BrzHtmlOut out;
  ASSERT_EQ(out.StartDocA(kHtmlOutLocal, &settings), 1);
  _PrnHiddenOut(&out, "q", "say \"hi\" & <go>");
  out.EndDoc();
  // Attributes come in the writer's own order, not the order of assignment: VLINK stands before
  // TEXT. A quote becomes &#34; in attribute values, and the title has its angle brackets and
  // ampersand escaped.
  EXPECT_EQ(read(path("b.htm")),
            "<HTML>\r\n<HEAD>\r\n<TITLE>A &lt;b&gt; &amp; c</TITLE>\r\n"
            "<META HTTP-EQUIV=\"Expires\" CONTENT=\"Tue, 02 Jan 1996 01:00:00 GMT\">\r\n"
            "\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"
            "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\nvar a = 1;\r\n</SCRIPT>"
            "\r\n<LINK rel=\"x\">\r\n"
            "\r\n<SCRIPT>\r\nfunction ApplyNow(frm)\r\n{ frm.submit(); }\r\n</SCRIPT>"
            "\r\n</HEAD>\r\n<BODY BGCOLOR=\"#EEEEEE\" TOPMARGIN=\"0\" BACKGROUND=\"bg&#34;.gif\" "
            "VLINK=\"" + std::string(32, 'v') + "\" TEXT=\"#000000\">\r\n"
            "<input type=\"hidden\" name=\"q\" value=\"say &#34;hi&#34; &amp; &lt;go&gt;\">"
            "\r\n</BODY>\r\n</HTML>");
}

TEST_F(HtmlDocumentWriterTest, WrapperAndBodyLeftOut) {
  HtmlOutCreateStru bare = settings_for("c.htm");
  // Drops the head as well as the body tags, so the file holds just what is printed.
  bare.no_html = 1;
  BrzHtmlOut out;
  ASSERT_EQ(out.StartDocA(kHtmlOutLocal, &bare), 1);
  out.PrintOut("only");
  out.EndDoc();
  EXPECT_EQ(read(path("c.htm")), "only");

  HtmlOutCreateStru headless = settings_for("d.htm");
  headless.no_body = 1;
  // The same writer object starts a second document once EndDoc has finished the first.
  ASSERT_EQ(out.StartDocA(kHtmlOutLocal, &headless), 1);
  out.EndDoc();
  EXPECT_EQ(read(path("d.htm")), std::string(kHead) + "\r\n</HEAD>\r\n</HTML>");
}

TEST_F(HtmlDocumentWriterTest, NothingModeWritesNothingAndFailuresGiveZero) {
  HtmlOutCreateStru settings = settings_for("none.htm");
  BrzHtmlOut out;
  ::testing::internal::CaptureStdout();
  // Success is reported here too, so callers can print as usual without checking the mode.
  ASSERT_EQ(out.StartDocA(kHtmlOutNothing, &settings), 1);
  out.Print("text");
  _PrnHiddenOut(&out, "n", "v");
  out.EndDoc();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(stdfs::exists(path("none.htm")));

  // The parent folders don't exist and the writer doesn't create them.
  HtmlOutCreateStru missing = settings_for("no/such/folder.htm");
  EXPECT_EQ(out.StartDocA(kHtmlOutLocal, &missing), 0);
  HtmlOutCreateStru unnamed;
  EXPECT_EQ(out.StartDocA(kHtmlOutLocal, &unnamed), 0);
  EXPECT_EQ(out.StartDocA(kHtmlOutLocal, nullptr), 0);
}

TEST_F(HtmlDocumentWriterTest, InternetModeWritesTheCgiAnswer) {
  HtmlOutCreateStru settings;
  settings.no_body = 1;
  BrzHtmlOut out;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(out.StartDocA(kHtmlOutInternet, &settings), 1);
  out.EndDoc();
  // The empty line after the content type ends the CGI headers; the page follows on standard
  // output, with no file name needed.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            std::string("Content-type: text/html\r\n\r\n") + kHead + "\r\n</HEAD>\r\n</HTML>");
}

void fill_mark(int32_t mark, char* buffer, void* context) {
  // For mark 7 and the context "ctx" this gives "[7:ctx]". The context must be a C string, never
  // null.
  std::snprintf(buffer, kBreakLineSize, "[%d:%s]", mark, static_cast<const char*>(context));
}

TEST_F(HtmlDocumentWriterTest, BreakStreamKeepsLinesAndWritesThemLater) {
  // Declared before the writer, so it is destroyed after it and the writer's pointer to it stays
  // valid.
  PrnOutBreakStream lines;
  EXPECT_EQ(lines.AddTextLine("not open"), 0);
  ASSERT_EQ(lines.Open(root_.string().c_str()), 1);

  HtmlOutCreateStru settings = settings_for("e.htm");
  settings.no_html = 1;
  BrzHtmlOut out;
  ASSERT_EQ(out.StartDocA(kHtmlOutLocal, &settings), 1);
  out.SetBreakStream(&lines);
  out.PrintOut("a");
  lines.AddMarkedLine(7);
  const std::string long_line(70000, 'x');
  out.Print(long_line.c_str());
  // Counted as 1 + 1 + 3 + 1: the CR LF that Print adds is kept as a line of its own.
  EXPECT_EQ(lines.LineCount(), 6);  // "a", the mark, the long line in three pieces, CR LF
  EXPECT_EQ(read(path("e.htm")), "");

  char context[] = "ctx";
  // Flash writes to the file although the stream is still attached, and neither empties the stream
  // nor adds the lines to it again. That is why a second Flash repeats the text; without a
  // callback the mark gives no output.
  lines.Flash(&out, context, fill_mark);
  lines.Flash(&out, nullptr, nullptr);
  EXPECT_EQ(out.BreakStream(), &lines);
  EXPECT_EQ(lines.LineCount(), 6);
  out.SetBreakStream(nullptr);
  out.EndDoc();
  EXPECT_EQ(read(path("e.htm")), "a[7:ctx]" + long_line + "\r\na" + long_line + "\r\n");
}

}  // namespace
