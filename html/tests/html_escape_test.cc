// Tests of the escapers, and a table that puts markup, quotes and "</script>" into every writer that
// takes outside text and finds it escaped for where it lands.
#include "html/html_escape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "html/element_writers.h"
#include "html/field_writers.h"
#include "html/html_operator.h"
#include "html/selection_writer.h"
#include "html/tests/test_sinks.h"
#include "html/text_chain.h"
#include "storage/ex_db_set.h"

namespace {

namespace stdfs = std::filesystem;

TEST(HtmlEscapeTest, EachKindReplacesItsCharacters) {
  // U+202A (E2 80 AA) shares its first two bytes with U+2028 and has to stay, so a match needs all
  // three bytes. The letter after each \x escape must not be a hex digit, since a letter from a to
  // f there would be read as part of the escape.
  const char* input = "a&b<c>d\"e'f\\g\r\nh\xE2\x80\xA8i\xE2\x80\xA9j\xE2\x80\xAAk\xD0\x96";
  struct Case {
    HtmlEscape kind;
    const char* expected;
  } cases[] = {
      {HtmlEscape::kHtmlText,
       "a&amp;b&lt;c&gt;d\"e'f\\g\r\nh\xE2\x80\xA8i\xE2\x80\xA9j\xE2\x80\xAAk\xD0\x96"},
      {HtmlEscape::kHtmlAttr,
       "a&amp;b&lt;c&gt;d&#34;e&#39;f\\g\r\nh\xE2\x80\xA8i\xE2\x80\xA9j\xE2\x80\xAAk\xD0\x96"},
      {HtmlEscape::kJsString,
       "a\\x26b\\x3Cc\\x3Ed\\\"e\\'f\\\\g\\r\\nh\\u2028i\\u2029j\xE2\x80\xAAk\xD0\x96"},
      // The chain form drops CR and turns LF into a blank.
      {HtmlEscape::kJsChainString,
       "a\\x26b\\x3Cc\\x3Ed\\\"e\\'f\\\\g h\\u2028i\\u2029j\xE2\x80\xAAk\xD0\x96"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(html_escape(c.kind, input), c.expected) << static_cast<int>(c.kind);
  }
  // A null text counts as an empty one.
  EXPECT_EQ(html_escape(HtmlEscape::kHtmlText, nullptr), "");
  EXPECT_EQ(html_escape(HtmlEscape::kJsString, "\xE2\x80"), "\xE2\x80");  // a cut sequence stays
}

TEST(HtmlEscapeTest, PlainRunsAroundReplacementsAndTheQuickCheck) {
  // Replacements at the very start and end, side by side, and after plain runs longer than a short
  // string holds; a lone lead byte of U+2028 is plain.
  const std::string run(300, 'x');
  // These members are std::string because inputs and results are joined with run at run time; a
  // const char* would be left pointing into a destroyed temporary.
  struct Case {
    HtmlEscape kind;
    std::string input;
    std::string expected;
  } cases[] = {
      {HtmlEscape::kHtmlText, "<", "&lt;"},
      {HtmlEscape::kHtmlText, "<>&", "&lt;&gt;&amp;"},
      {HtmlEscape::kHtmlText, "&" + run + "&", "&amp;" + run + "&amp;"},
      {HtmlEscape::kHtmlText, run + "\"'", run + "\"'"},
      {HtmlEscape::kHtmlAttr, run + "\"" + run, run + "&#34;" + run},
      {HtmlEscape::kJsString, run + "\xE2\x80\xA9", run + "\\u2029"},
      {HtmlEscape::kJsString, "\xE2" + run, "\xE2" + run},
      {HtmlEscape::kJsChainString, "\r\n" + run + "\r", " " + run},
      {HtmlEscape::kJsChainString, run, run},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(html_escape(c.kind, c.input.c_str()), c.expected) << static_cast<int>(c.kind) << " " << c.input;
    // The quick check may say true for a text that then stays as it is, but it must not say false
    // for one that changes. So its answer is compared where the text changes, where it must be
    // true, and for the purely plain run, where it must be false. Quotes in kHtmlText and the lone
    // E2 in kJsString come out unchanged and are left open.
    if (c.input != c.expected || c.input == run) {
      EXPECT_EQ(html_escape_may_change(c.kind, c.input.data(), c.input.size()), c.input != c.expected)
          << static_cast<int>(c.kind) << " " << c.input;
    }
    // Appending must keep what the string already holds: "<" gives "keep:&lt;".
    std::string appended = "keep:";
    html_escape_append(&appended, c.kind, c.input.data(), c.input.size());
    EXPECT_EQ(appended, "keep:" + c.expected);
  }
  // Only `length` bytes count.
  EXPECT_FALSE(html_escape_may_change(HtmlEscape::kHtmlText, "ab<", 2));
  // A null pointer is allowed when the length is 0.
  EXPECT_FALSE(html_escape_may_change(HtmlEscape::kHtmlText, nullptr, 0));
}

TEST(HtmlEscapeTest, EverySpecialIsFoundAtEveryPlaceOfALongText) {
  // Long texts are scanned in blocks: each special, put at each place in and around the first
  // blocks, escapes as it does alone.
  const char* specials[] = {"&", "<", ">", "\"", "'", "\\", "\r", "\n", "\xE2\x80\xA8", "\xE2"};
  for (HtmlEscape kind : {HtmlEscape::kHtmlText, HtmlEscape::kHtmlAttr, HtmlEscape::kJsString,
                          HtmlEscape::kJsChainString}) {
    for (const char* special : specials) {
      // The short form serves as the reference for the long texts. For CR in the chain form it is
      // empty, so there the two plain runs must simply meet.
      const std::string alone = html_escape(kind, special);
      // At 0 the special opens the text and at 40 it ends it, with nothing behind it to complete a
      // lone E2. In between, the three bytes of U+2028 also fall across block borders: at 15 they
      // take offsets 15, 16 and 17.
      for (size_t at = 0; at <= 40; ++at) {
        const std::string text = std::string(at, 'x') + special + std::string(40 - at, 'y');
        EXPECT_EQ(html_escape(kind, text.c_str()), std::string(at, 'x') + alone + std::string(40 - at, 'y'))
            << static_cast<int>(kind) << " " << special << " at " << at;
      }
    }
  }
}

TEST(HtmlEscapeTest, BoundedFormsNeverCutAReplacement) {
  char buffer[8];
  // The room includes the closing zero byte: "a&lt;b" is 6 characters, 7 bytes with the zero, and
  // fits into 8.
  EXPECT_TRUE(html_escape_to(buffer, sizeof(buffer), HtmlEscape::kHtmlText, "a<b"));
  EXPECT_STREQ(buffer, "a&lt;b");
  // Two replacements need 8 characters and the zero, 9 bytes in all. On failure the buffer holds
  // an empty string, not the one replacement that would have fitted.
  EXPECT_FALSE(html_escape_to(buffer, sizeof(buffer), HtmlEscape::kHtmlText, "<<"));
  EXPECT_STREQ(buffer, "");

  // Escaping in parts gives the same output as escaping at once.
  const std::string input = "x<y\xE2\x80\xA8z&&";
  const std::string whole = html_escape(HtmlEscape::kJsString, input.c_str());
  std::string joined;
  size_t done = 0;
  while (done < input.size()) {
    const size_t used = html_escape_part(buffer, 7, HtmlEscape::kJsString, input.data() + done,
                                         input.size() - done);
    // A part that uses nothing would keep this loop running forever, so the test stops here.
    ASSERT_GT(used, 0u);
    EXPECT_LE(std::strlen(buffer), 6u);
    joined += buffer;
    done += used;
  }
  EXPECT_EQ(joined, whole);
  EXPECT_EQ(html_escape_part(buffer, 4, HtmlEscape::kJsString, "<", 1), 0u);  // "\x3C" needs 5
  EXPECT_STREQ(buffer, "");
}

// Every byte value, then long plain runs between special bytes, cut by every room from a few bytes
// up, in each kind: the parts join to the whole escape, each part fills its room as far as no
// replacement is cut.
TEST(HtmlEscapeTest, PartsOfLongTextsJoinToTheWhole) {
  std::string input;
  // Starts at 1 because html_escape takes a C string, and a zero byte would end the input there.
  for (int c = 1; c < 256; ++c) input += static_cast<char>(c);
  for (int i = 0; i < 40; ++i) {
    // 7 and 37 share no factor, so the first 37 rounds give every run length from 0 to 36 once, in
    // mixed order.
    input += std::string(static_cast<size_t>(i * 7 % 37), 'a' + i % 26);
    // Picks a single byte, so the bytes of a multibyte character land apart and must pass through
    // as plain ones.
    input += "<&>\"'\\\r\n\xE2\x80\xA9\xE2\x82\xAC"[i % 13];
  }
  input += "tail \xE2\x80\xA8";
  for (const HtmlEscape kind :
       {HtmlEscape::kHtmlText, HtmlEscape::kHtmlAttr, HtmlEscape::kJsString, HtmlEscape::kJsChainString}) {
    const std::string whole = html_escape(kind, input.c_str());
    // 7 is the smallest room that can hold any replacement with its zero byte; a smaller one could
    // stop at U+2028 without progress.
    for (const size_t room : {7u, 8u, 16u, 17u, 33u, 100u, 4096u}) {
      std::vector<char> buffer(room);
      std::string joined;
      size_t done = 0;
      while (done < input.size()) {
        size_t written = 0;
        const size_t used =
            html_escape_part(buffer.data(), room, kind, input.data() + done, input.size() - done, &written);
        ASSERT_GT(used, 0u) << "room " << room;
        const std::string part = buffer.data();
        ASSERT_LT(part.size(), room);
        EXPECT_EQ(written, part.size());
        // A part ends short of its room only where the next byte's form would not fit.
        if (done + used < input.size() && input[done + used] != '\xE2') {
          // With room 8 in kHtmlAttr, a part of 2 characters must still take a quote, as 2 + 5 + 1
          // is 8, while a part of 3 may stop before it. A CR in the chain form adds nothing, so
          // even a full part must take it in. E2 is left out above because by itself it escapes to
          // one byte, but as the start of U+2028 it may need six.
          EXPECT_GT(part.size() + html_escape(kind, input.substr(done + used, 1).c_str()).size() + 1, room)
              << "room " << room << " at " << done + used;
        }
        joined += part;
        done += used;
      }
      EXPECT_EQ(joined, whole) << "room " << room;
    }
  }
}

// Markup, both quotes, an ampersand and the end of a script, as outside text.
constexpr char kHostile[] = "<b>\"'&</script>";
// Both expected forms are spelled out by hand instead of being made with html_escape, so a mistake
// in the escaper cannot hide in them. Text between tags keeps its quotes.
constexpr char kAsText[] = "&lt;b&gt;\"'&amp;&lt;/script&gt;";
constexpr char kAsAttr[] = "&lt;b&gt;&#34;&#39;&amp;&lt;/script&gt;";

// Gives the table an ExDBSet on a fresh directory; the write_like_JS_strings row is the one that
// uses it.
class EscapedEverywhereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) / "escaped_everywhere";
    // Clears what an interrupted earlier run may have left behind.
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    pool_ = std::make_unique<ExDBSet>(root_.string().c_str());
  }
  void TearDown() override {
    // The set is destroyed before the directory it was opened on is removed.
    pool_.reset();
    stdfs::remove_all(root_);
  }
  stdfs::path root_;
  std::unique_ptr<ExDBSet> pool_;
};

TEST_F(EscapedEverywhereTest, EveryWriterEscapesOutsideText) {
  const std::string h = kHostile;
  const std::string t = kAsText;
  const std::string a = kAsAttr;
  struct Case {
    const char* writer;
    // A std::function, since the last row captures this and a plain function pointer could not
    // hold such a lambda.
    std::function<void(OutputSream*)> write;
    std::string expected;
  } cases[] = {
      {"html_Operator::set",
       [](OutputSream* out) {
         // The value is escaped when it is set and stored that way, so write_open must not escape
         // it a second time.
         html_Operator div("DIV");
         div.set("TITLE", kHostile);
         div.write_open(out);
       },
       "<DIV TITLE=\"" + a + "\">"},
      {"anchorEx_abs HREF",
       [](OutputSream* out) {
         // The empty write_content leaves just the two tags to compare.
         struct Link : anchorEx_abs {
           Link() : anchorEx_abs(kHostile, nullptr) {}
           void write_content(OutputSream*) override {}
         } link;
         link.write(out);
       },
       "<A HREF=\"" + a + "\"></A>"},
      {"inline style",
       [](OutputSream* out) {
         struct Cell : td_abs {
           Cell() : td_abs(nullptr) {}
           void write_content(OutputSream*) override {}
         } cell;
         // The colon and the semicolon come from the writer; the value between them is escaped for
         // the STYLE attribute around it.
         cell.add("font-family", kHostile);
         cell.write(out);
       },
       "<TD STYLE=\"font-family:" + a + ";\"></TD>"},
      {"gr_image",
       [](OutputSream* out) {
         // The first and last arguments come out as SRC and ALT. The null ones add no attribute,
         // while BORDER="0" is written anyway.
         gr_image image(kHostile, nullptr, nullptr, nullptr, nullptr, kHostile);
         image.write(out);
       },
       "<IMG SRC=\"" + a + "\" BORDER=\"0\" ALT=\"" + a + "\">"},
      {"write_hidden_field",
       [](OutputSream* out) { write_hidden_field(out, "n", kHostile); },
       "<INPUT TYPE=\"HIDDEN\" NAME=\"n\" VALUE=\"" + a + "\">"},
      {"op_selection",
       [](OutputSream* out) {
         op_selection select(nullptr, "s", 1, 1);
         // The same text lands in two places with different rules: quotes are replaced inside
         // VALUE and stay in the visible option text.
         select.add_option(kHostile, 0, kHostile, false);
         select.write(out);
       },
       "<SELECT NAME=\"s\" SIZE=\"1\"><OPTION VALUE=\"" + a + "\">" + t + "</OPTION></SELECT>"},
      {"write_anchor_text",
       [](OutputSream* out) { write_anchor_text(nullptr, out, kHostile, kHostile, 0, kHostile, kHostile); },
       "<A HREF=\"" + a + "\" onClick=\"" + a + "\"><SPAN class='" + a + "'>" + t + "</SPAN></A>"},
      {"html_txt", [](OutputSream* out) { html_txt(out, kHostile); }, t},
      {"html_attr", [](OutputSream* out) { html_attr(out, kHostile); }, a},
      {"html_js", [](OutputSream* out) { html_js(out, kHostile); },
       "\\x3Cb\\x3E\\\"\\'\\x26\\x3C/script\\x3E"},
      {"write_like_JS_strings",
       [this](OutputSream* out) {
         // The stream works on the chain of holder, so holder is declared first and is destroyed
         // last.
         text_chainB holder(pool_.get());
         text_chain_OutputSream chain(holder.chain());
         chain.write(kHostile, kPlainText);
         chain.write_like_JS_strings(out);
       },
       "\"\\x3Cb\\x3E\\\"\\'\\x26\\x3C/script\\x3E\""},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    c.write(&sink);
    EXPECT_EQ(sink.text(), c.expected) << c.writer;
    // These two checks do not depend on the expected column: even if a row expected the wrong
    // text, a script end or the raw input in the output would still fail.
    EXPECT_EQ(sink.text().find("</script"), std::string::npos) << c.writer;
    EXPECT_EQ(sink.text().find(h), std::string::npos) << c.writer;
  }
}

}  // namespace
