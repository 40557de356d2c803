// Tests of the hidden-field and anchor-text writers.
#include "html/field_writers.h"

#include <gtest/gtest.h>

#include "html/html_sream.h"
#include "html/tests/test_sinks.h"
#include "text/code_page_converter.h"

namespace {

TEST(FieldWritersTest, HiddenFieldWithAndWithoutValue) {
  RecordingSink sink;
  write_hidden_field(&sink, "SSr", "ab12");
  write_hidden_field(&sink, "fun_id", nullptr);
  write_hidden_field(&sink, "usr_data", "");
  EXPECT_EQ(sink.text(),
            "<INPUT TYPE=\"HIDDEN\" NAME=\"SSr\" VALUE=\"ab12\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"fun_id\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"usr_data\" VALUE=\"\">");
  LangManager converter;
  sink.clear();
  write_hidden_field_lang(&sink, "q", "\xC0", 18, &converter);
  write_hidden_field_lang(&sink, "q", "\xC0", 0, &converter);
  EXPECT_EQ(sink.text(),
            "<INPUT TYPE=\"HIDDEN\" NAME=\"q\" VALUE=\"\xD0\x90\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"q\" VALUE=\"\xC0\">");
}

TEST(FieldWritersTest, AnchorTextDefaultsAndClass) {
  RecordingSink sink;
  write_anchor_text(nullptr, &sink, nullptr, nullptr, 0, "Home", nullptr);
  EXPECT_EQ(sink.text(), "<A HREF=\"#\">Home</A>");
  sink.clear();
  write_anchor_text(nullptr, &sink, "/x", "go(1)", 0, "Home", "NONE");
  EXPECT_EQ(sink.text(), "<A HREF=\"/x\" onClick=\"go(1)\">Home</A>");
  sink.clear();
  write_anchor_text(nullptr, &sink, nullptr, nullptr, 0, nullptr, "FMb");
  EXPECT_EQ(sink.text(), "<A HREF=\"#\"><SPAN class='FMb'></SPAN></A>");

  LangManager converter;
  HTML_Sream context(&converter, "", "", "s.css", nullptr);
  sink.clear();
  write_anchor_text(&context, &sink, nullptr, nullptr, 18, "\xC0", "");
  EXPECT_EQ(sink.text(), "<A HREF=\"#\"><SPAN class=''>\xD0\x90</SPAN></A>");
}

}  // namespace
